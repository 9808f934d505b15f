/*
 * Turns documents into JSON and back, and compares two contents by the fields the JSON would hold.
 * Writers and readers come in pairs that walk the same tree: content to layers to art to segments
 * and styles, with layers and art calling themselves for nested ones. Readers fill in defaults for
 * absent keys and throw on malformed values; documentFromJson turns those exceptions into one
 * type, and readDocumentFile puts the path in front. A new field needs its place in the writer,
 * the reader and the matching comparison, or it is lost on a round trip or its changes go
 * unnoticed.
 */
#include "tools/fake_illustrator/ModelJson.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace fake_illustrator {

using nlohmann::json;

namespace {

// Indexed by sArt::eType, so the order must follow that enum. artFrom turns a position back into
// the enum value: "compound" is at index 2, which is CompoundPath.
const char *const kArtTypes[]
    = { "group", "path", "compound", "raster", "text", "placed", "other" };

json rectJson(const sRect &r) { return json::array({ r.left, r.top, r.right, r.bottom }); }

sRect rectFrom(const json &j)
{
    // An object with four keys also has size 4, so the array test is needed before the items are
    // read by index.
    if (!j.is_array() || j.size() != 4)
        throw std::runtime_error("a rectangle is [left, top, right, bottom]");
    return { j[0].get<double>(), j[1].get<double>(), j[2].get<double>(), j[3].get<double>() };
}

json pointJson(const sPoint &p) { return json::array({ p.x, p.y }); }

sPoint pointFrom(const json &j)
{
    if (!j.is_array() || j.size() != 2)
        throw std::runtime_error("a point is [x, y]");
    return { j[0].get<double>(), j[1].get<double>() };
}

// No paint becomes null, which colorFrom reads back as None. Only the fields that belong to the
// kind are written.
json colorJson(const sColor &c)
{
    switch (c.kind) {
    case sColor::Gray:
        // nlohmann::json makes an object of a braced list of pairs that start with strings, giving
        // {"gray": 0.5}. With one pair of braces less it would be the array ["gray", 0.5]. at()
        // throws on an empty list rather than reading past its end.
        return { { "gray", c.values.at(0) } };
    case sColor::Rgb:
        return { { "rgb", c.values } };
    case sColor::Cmyk:
        return { { "cmyk", c.values } };
    case sColor::Custom:
        return { { "custom", c.customName }, { "tint", c.tint } };
    case sColor::None:
        break;
    }
    return nullptr;
}

// The keys are tried in a fixed order and the first one present decides the kind, so an object
// with both "gray" and "rgb" is read as gray.
sColor colorFrom(const json &j)
{
    sColor c;
    if (j.is_null())
        return c;
    // Demands the exact number of channels, so a colour read here has the length its kind implies.
    // An "rgb" of two numbers throws: "rgb" takes 3 values.
    const auto values = [&](const char *key, std::size_t count) {
        const auto v = j.at(key).get<std::vector<double>>();
        if (v.size() != count)
            throw std::runtime_error(
                std::string("\"") + key + "\" takes " + std::to_string(count) + " values");
        return v;
    };
    if (j.contains("gray")) {
        c.kind = sColor::Gray;
        c.values = { j.at("gray").get<double>() };
    } else if (j.contains("rgb")) {
        c.kind = sColor::Rgb;
        c.values = values("rgb", 3);
    } else if (j.contains("cmyk")) {
        c.kind = sColor::Cmyk;
        c.values = values("cmyk", 4);
    } else if (j.contains("custom")) {
        c.kind = sColor::Custom;
        c.customName = j.at("custom").get<std::string>();
        c.tint = j.value("tint", 0.0);
    } else {
        throw std::runtime_error(
            "a colour is null or has \"gray\", \"rgb\", \"cmyk\" or \"custom\"");
    }
    return c;
}

json styleJson(const sStyle &s)
{
    return { { "fill", colorJson(s.fill) }, { "stroke", colorJson(s.stroke) },
        { "strokeWidth", s.strokeWidth }, { "dash", s.dash }, { "dashOffset", s.dashOffset },
        { "cap", s.cap }, { "join", s.join }, { "miterLimit", s.miterLimit },
        { "fillOverprint", s.fillOverprint }, { "strokeOverprint", s.strokeOverprint } };
}

sStyle styleFrom(const json &j)
{
    sStyle s;
    // A missing key yields a null json, so leaving out "fill" and writing it as null both give no
    // paint.
    s.fill = colorFrom(j.value("fill", json()));
    s.stroke = colorFrom(j.value("stroke", json()));
    // These defaults repeat the member initialisers of sStyle. Change both together, or a style
    // built in code and one read from an empty object will differ.
    s.strokeWidth = j.value("strokeWidth", 1.0);
    s.dash = j.value("dash", std::vector<double>());
    s.dashOffset = j.value("dashOffset", 0.0);
    s.cap = j.value("cap", 0);
    s.join = j.value("join", 0);
    s.miterLimit = j.value("miterLimit", 4.0);
    s.fillOverprint = j.value("fillOverprint", false);
    s.strokeOverprint = j.value("strokeOverprint", false);
    return s;
}

json segmentJson(const sSegment &s)
{
    // The short form [x, y] is used only when reading it back gives the same segment: a corner
    // with both handles exactly on the point. A smooth point without handles keeps the long form,
    // since the short one would make it a corner.
    const bool plain
        = s.corner && s.in.x == s.p.x && s.in.y == s.p.y && s.out.x == s.p.x && s.out.y == s.p.y;
    if (plain)
        return pointJson(s.p);
    return { { "p", pointJson(s.p) }, { "in", pointJson(s.in) }, { "out", pointJson(s.out) },
        { "corner", s.corner } };
}

sSegment segmentFrom(const json &j)
{
    sSegment s;
    if (j.is_array()) {
        // The corner flag keeps its initial value, true, which is what the short form stands for.
        s.p = s.in = s.out = pointFrom(j);
        return s;
    }
    s.p = pointFrom(j.at("p"));
    // A handle left out lies on its point, which means no curve on that side.
    s.in = j.contains("in") ? pointFrom(j.at("in")) : s.p;
    s.out = j.contains("out") ? pointFrom(j.at("out")) : s.p;
    s.corner = j.value("corner", true);
    return s;
}

json artJson(const sArt &a)
{
    json j { { "type", kArtTypes[a.type] }, { "name", a.name }, { "hidden", a.hidden },
        { "locked", a.locked } };
    // Each type gets only its own keys: a group has children but no bounds, a path has segments
    // but no text. sameArt branches the same way and has to be kept in step.
    switch (a.type) {
    case sArt::Path: {
        json segments = json::array();
        for (const sSegment &s : a.segments)
            segments.push_back(segmentJson(s));
        j["segments"] = segments;
        j["closed"] = a.closed;
        j["guide"] = a.guide;
        j["style"] = styleJson(a.style);
        break;
    }
    case sArt::Group:
    case sArt::CompoundPath: {
        json children = json::array();
        for (const sArt &child : a.children)
            children.push_back(artJson(child));
        j["children"] = children;
        break;
    }
    case sArt::Text:
        j["text"] = a.text;
        j["bounds"] = rectJson(a.bounds);
        break;
    default:
        j["bounds"] = rectJson(a.bounds);
        break;
    }
    return j;
}

// Unlike artJson, this reads all keys whatever the type. Segments given for a raster are kept in
// memory, but writing that art again drops them. An absent type means a path; an unknown one
// throws.
sArt artFrom(const json &j)
{
    sArt a;
    const std::string type = j.value("type", std::string("path"));
    const auto found = std::find(std::begin(kArtTypes), std::end(kArtTypes), type);
    if (found == std::end(kArtTypes))
        throw std::runtime_error("unknown art type \"" + type + "\"");
    a.type = sArt::eType(found - std::begin(kArtTypes));
    a.name = j.value("name", std::string());
    a.hidden = j.value("hidden", false);
    a.locked = j.value("locked", false);
    // value() returns a copy, and the range-for keeps that temporary alive until the loop ends. An
    // absent key gives an empty array, hence no segments.
    for (const json &s : j.value("segments", json::array()))
        a.segments.push_back(segmentFrom(s));
    a.closed = j.value("closed", false);
    a.guide = j.value("guide", false);
    a.style = styleFrom(j.value("style", json::object()));
    if (j.contains("bounds"))
        a.bounds = rectFrom(j.at("bounds"));
    a.text = j.value("text", std::string());
    // Appending keeps the order of the array, so the first child stays the frontmost.
    for (const json &child : j.value("children", json::array()))
        a.children.push_back(artFrom(child));
    return a;
}

json layerJson(const sLayer &l)
{
    json art = json::array();
    for (const sArt &a : l.art)
        art.push_back(artJson(a));
    json j { { "name", l.name }, { "visible", l.visible }, { "locked", l.locked },
        { "printed", l.printed }, { "art", art } };
    // Nested layers go under "layers", the same key the document uses for its top level. It is
    // left out when there are none, and layerFrom reads its absence as an empty list.
    if (!l.sublayers.empty()) {
        json sublayers = json::array();
        for (const sLayer &sub : l.sublayers)
            sublayers.push_back(layerJson(sub));
        j["layers"] = sublayers;
    }
    return j;
}

sLayer layerFrom(const json &j)
{
    sLayer l;
    l.name = j.value("name", std::string());
    l.visible = j.value("visible", true);
    l.locked = j.value("locked", false);
    l.printed = j.value("printed", true);
    for (const json &a : j.value("art", json::array()))
        l.art.push_back(artFrom(a));
    for (const json &sub : j.value("layers", json::array()))
        l.sublayers.push_back(layerFrom(sub));
    return l;
}

// Only the menu texts are taken, not the content before and after each step. The order is kept, so
// the last text belongs to the step that is undone or redone next.
json textsJson(const std::vector<sStep> &steps, bool undo)
{
    json texts = json::array();
    for (const sStep &step : steps)
        texts.push_back(undo ? step.undoText : step.redoText);
    return texts;
}

// Looks only at what colorJson writes for the kind, so leftovers in other fields do not count: two
// None colours with different tints are the same. Numbers are compared exactly, without tolerance.
bool sameColor(const sColor &a, const sColor &b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case sColor::Gray:
        return a.values.at(0) == b.values.at(0);
    case sColor::Rgb:
    case sColor::Cmyk:
        return a.values == b.values;
    case sColor::Custom:
        return a.customName == b.customName && a.tint == b.tint;
    case sColor::None:
        break;
    }
    return true;
}

bool sameStyle(const sStyle &a, const sStyle &b)
{
    return sameColor(a.fill, b.fill) && sameColor(a.stroke, b.stroke)
        && a.strokeWidth == b.strokeWidth && a.dash == b.dash && a.dashOffset == b.dashOffset
        && a.cap == b.cap && a.join == b.join && a.miterLimit == b.miterLimit
        && a.fillOverprint == b.fillOverprint && a.strokeOverprint == b.strokeOverprint;
}

bool samePoint(const sPoint &a, const sPoint &b) { return a.x == b.x && a.y == b.y; }

bool sameRect(const sRect &a, const sRect &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

template <typename List, typename Same> bool sameList(const List &a, const List &b, Same same)
{
    // The sizes must be compared first: this form of std::equal takes no end for the second list
    // and would read past it if that list were shorter.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

// What artJson writes of each kind of art, compared.
bool sameArt(const sArt &a, const sArt &b)
{
    if (a.type != b.type || a.name != b.name || a.hidden != b.hidden || a.locked != b.locked)
        return false;
    switch (a.type) {
    case sArt::Path:
        return sameList(a.segments, b.segments,
                   [](const sSegment &x, const sSegment &y) {
                       return samePoint(x.p, y.p) && samePoint(x.in, y.in)
                           && samePoint(x.out, y.out) && x.corner == y.corner;
                   })
            && a.closed == b.closed && a.guide == b.guide && sameStyle(a.style, b.style);
    case sArt::Group:
    case sArt::CompoundPath:
        // The function passes itself on, so whole subtrees are compared. Position matters: the
        // same two children in swapped order are a different paint order, and so not the same art.
        return sameList(a.children, b.children, sameArt);
    case sArt::Text:
        return a.text == b.text && sameRect(a.bounds, b.bounds);
    default:
        return sameRect(a.bounds, b.bounds);
    }
}

bool sameLayer(const sLayer &a, const sLayer &b)
{
    return a.name == b.name && a.visible == b.visible && a.locked == b.locked
        && a.printed == b.printed && sameList(a.art, b.art, sameArt)
        && sameList(a.sublayers, b.sublayers, sameLayer);
}

} // namespace

// Ids, the active artboard and the current layer take no part, so two contents that differ only in
// those count as the same. The layer tree comes last: a difference in any other part ends the
// comparison before that walk.
bool sameContent(const sContent &a, const sContent &b)
{
    return a.units == b.units && a.scale == b.scale && a.bleeds.top == b.bleeds.top
        && a.bleeds.left == b.bleeds.left && a.bleeds.bottom == b.bleeds.bottom
        && a.bleeds.right == b.bleeds.right
        && sameList(a.artboards, b.artboards,
            [](const sArtboard &x, const sArtboard &y) {
                return x.name == y.name && sameRect(x.bounds, y.bounds);
            })
        && sameList(a.customColors, b.customColors,
            [](const sCustomColor &x, const sCustomColor &y) {
                return x.name == y.name && x.spot == y.spot && sameColor(x.color, y.color);
            })
        && sameList(a.swatches, b.swatches,
            [](const sSwatch &x, const sSwatch &y) {
                return x.name == y.name && sameColor(x.color, y.color);
            })
        && sameList(a.layers, b.layers, sameLayer);
}

json toJson(const sContent &content)
{
    json layers = json::array();
    for (const sLayer &l : content.layers)
        layers.push_back(layerJson(l));
    json artboards = json::array();
    for (const sArtboard &a : content.artboards)
        artboards.push_back({ { "name", a.name }, { "bounds", rectJson(a.bounds) } });
    json customColors = json::array();
    for (const sCustomColor &c : content.customColors) {
        customColors.push_back(
            { { "name", c.name }, { "spot", c.spot }, { "color", colorJson(c.color) } });
    }
    json swatches = json::array();
    for (const sSwatch &s : content.swatches)
        swatches.push_back({ { "name", s.name }, { "color", colorJson(s.color) } });
    const sBleeds &b = content.bleeds;
    return { { "units", content.units }, { "scale", content.scale },
        { "bleeds",
            { { "top", b.top }, { "left", b.left }, { "bottom", b.bottom },
                { "right", b.right } } },
        { "artboards", artboards }, { "customColors", customColors }, { "swatches", swatches },
        { "layers", layers } };
}

json toJson(const sDocument &document)
{
    // The document's own keys are added to the object that holds its content, so the two sets of
    // names share one level and must not clash; a repeated name would overwrite the content's
    // value.
    json j = toJson(document.content);
    j["name"] = document.name;
    j["path"] = document.path;
    j["cloud"] = document.cloud;
    j["modified"] = document.modified;
    j["undo"] = textsJson(document.undoSteps, true);
    j["redo"] = textsJson(document.redoSteps, false);
    // The key is present only for a document that has a preset. documentFromJson reads neither
    // this nor the undo and redo texts, so a document read back starts without them.
    if (const auto &p = document.preset) {
        j["preset"] = { { "title", p->title }, { "width", p->width }, { "height", p->height },
            { "artboards", p->artboards }, { "artboardLayout", p->artboardLayout },
            { "artboardSpacing", p->artboardSpacing },
            { "artboardRowsOrCols", p->artboardRowsOrCols }, { "colorMode", p->colorMode },
            { "units", p->units }, { "rasterResolution", p->rasterResolution },
            { "transparencyGrid", p->transparencyGrid }, { "previewMode", p->previewMode },
            { "bleeds",
                { { "top", p->bleeds.top }, { "left", p->bleeds.left },
                    { "bottom", p->bleeds.bottom }, { "right", p->bleeds.right } } } };
    }
    return j;
}

// Ids stay 0 in the result. "layers" is the one key required at the top, but entries have needs of
// their own: an artboard must have bounds, a swatch or custom colour must have a name and a
// colour.
sDocument documentFromJson(const json &j)
{
    try {
        if (!j.is_object() || !j.contains("layers"))
            throw std::runtime_error("a document is an object with \"layers\"");
        sDocument d;
        d.name = j.value("name", std::string("Untitled-1"));
        d.path = j.value("path", std::string());
        d.cloud = j.value("cloud", false);
        d.modified = j.value("modified", false);
        sContent &c = d.content;
        c.units = j.value("units", std::string("pt"));
        c.scale = j.value("scale", 1.0);
        const json bleeds = j.value("bleeds", json::object());
        // Filled by position, so the values must stand in the order sBleeds declares them: top,
        // left, bottom, right.
        c.bleeds = { bleeds.value("top", 0.0), bleeds.value("left", 0.0),
            bleeds.value("bottom", 0.0), bleeds.value("right", 0.0) };
        for (const json &l : j.at("layers"))
            c.layers.push_back(layerFrom(l));
        for (const json &a : j.value("artboards", json::array()))
            c.artboards.push_back({ a.value("name", std::string()), rectFrom(a.at("bounds")) });
        for (const json &cc : j.value("customColors", json::array())) {
            c.customColors.push_back({ 0, cc.at("name").get<std::string>(), cc.value("spot", true),
                colorFrom(cc.at("color")) });
        }
        for (const json &s : j.value("swatches", json::array()))
            c.swatches.push_back({ 0, s.at("name").get<std::string>(), colorFrom(s.at("color")) });
        return d;
    } catch (const json::exception &e) {
        // The library's exceptions do not derive from std::runtime_error, so they need a handler
        // of their own for callers to see a single type.
        throw std::runtime_error(std::string("Not a document: ") + e.what());
    } catch (const std::runtime_error &e) {
        throw std::runtime_error(std::string("Not a document: ") + e.what());
    }
}

// Each level adds its prefix, so a bad point in a.json reports "a.json: Not a document: a point is
// [x, y]". A syntax error comes from the parser before documentFromJson runs, and so gets the path
// alone.
sDocument readDocumentFile(const std::string &path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("Cannot open " + path);
    try {
        return documentFromJson(json::parse(file));
    } catch (const std::exception &e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

} // namespace fake_illustrator
