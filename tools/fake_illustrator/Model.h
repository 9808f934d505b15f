#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// The stand-in host's documents: plain values, copied whole for undo snapshots. Coordinates
// are in points with y growing upward.
namespace fake_illustrator {

struct sPoint
{
    double x = 0;
    double y = 0;
};

// left, top, right, bottom.
struct sRect
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

struct sColor
{
    enum eKind { None, Gray, Rgb, Cmyk, Custom };
    eKind kind = None;
    std::vector<double> values; // 0..1: gray 1, RGB 3, CMYK 4
    std::string customName; // Custom: the custom colour
    double tint = 0; // Custom: 0 is the full colour
};

struct sStyle
{
    sColor fill;
    sColor stroke;
    double strokeWidth = 1;
    std::vector<double> dash; // empty: solid
    double dashOffset = 0;
    int cap = 0; // 0 butt, 1 round, 2 projecting
    int join = 0; // 0 miter, 1 round, 2 bevel
    double miterLimit = 4;
    bool fillOverprint = false;
    bool strokeOverprint = false;
};

struct sSegment
{
    sPoint p;
    sPoint in;
    sPoint out;
    bool corner = true;
};

struct sArt;
// Art in paint order, frontmost first. New art goes first, on top: a deque takes it there
// without moving the rest, and every other art keeps its address.
using ArtList = std::deque<sArt>;

struct sArt
{
    enum eType { Group, Path, CompoundPath, Raster, Text, Placed, Other };
    std::uint64_t id = 0; // stable across undo snapshots; not written to JSON
    eType type = Path;
    std::string name;
    bool hidden = false;
    bool locked = false;
    bool selected = false; // not written to JSON
    // Path.
    std::vector<sSegment> segments;
    bool closed = false;
    bool guide = false;
    sStyle style;
    // Raster, Text, Placed, Other.
    sRect bounds;
    std::string text;
    // Group, CompoundPath.
    ArtList children;
};

struct sLayer
{
    std::uint64_t id = 0;
    std::string name;
    bool visible = true;
    bool locked = false;
    bool printed = true;
    ArtList art; // first is frontmost
    std::vector<sLayer> sublayers;
};

struct sArtboard
{
    std::string name;
    sRect bounds;
};

// A colour of the document's own, found by name: a spot colour or a global process colour.
struct sCustomColor
{
    std::uint64_t id = 0; // stable across undo snapshots; not written to JSON
    std::string name;
    bool spot = true;
    sColor color; // Rgb or Cmyk
};

// The pixels of raster art the host made: one plane of width x height bytes per channel, named
// by its colourant ("Red", "Green", "Blue" or a spot colour's name).
struct sPixels
{
    int width = 0;
    int height = 0;
    int family = 0; // the colour space family of the SDK's numbering
    std::vector<std::string> colorants;
    std::vector<std::vector<std::uint8_t>> planes;
};

struct sSwatch
{
    std::uint64_t id = 0;
    std::string name;
    sColor color;
};

struct sBleeds
{
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

// What undo takes back: everything of a document but its identity and history.
struct sContent
{
    std::string units = "pt"; // ruler units: "in", "cm", "mm" or "pt"
    double scale = 1; // document scale of large canvases
    sBleeds bleeds;
    std::vector<sLayer> layers; // top-level layers, first is frontmost
    std::vector<sArtboard> artboards;
    int activeArtboard = 0; // not written to JSON
    std::uint64_t currentLayer = 0; // the layer new art goes to; 0: the first. Not in JSON
    std::vector<sCustomColor> customColors;
    std::vector<sSwatch> swatches;
};

// One undo step: the content before and after, and its menu texts.
struct sStep
{
    std::string undoText;
    std::string redoText;
    sContent before;
    sContent after;
};

// What a document made by the document-list suite was asked for.
struct sNewPreset
{
    std::string title;
    double width = 0;
    double height = 0;
    int artboards = 1;
    int artboardLayout = 0;
    double artboardSpacing = 0;
    int artboardRowsOrCols = 1;
    int colorMode = 1; // 0 gray, 1 RGB, 2 CMYK
    int units = 3; // the ruler-unit number
    double rasterResolution = 0;
    int transparencyGrid = 0;
    int previewMode = 0;
    sBleeds bleeds;
};

struct sDocument
{
    std::uint64_t id = 0;
    std::string name;
    std::string path; // empty for a document never saved
    bool cloud = false; // kept in the cloud: it has a name but no file
    bool modified = false;
    sContent content;
    std::optional<sNewPreset> preset; // for a document the plug-in made
    std::vector<sStep> undoSteps; // the last one is undone first
    std::vector<sStep> redoSteps;
};

} // namespace fake_illustrator
