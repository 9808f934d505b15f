#pragma once

#include "plugin/logic/Scene.h"
#include "plugin/sdk/AICustomColor.h"
#include "plugin/sdk/AIPath.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvelProtocol {
class Anchor;
class Dieline;
} // namespace quorvelProtocol

namespace api {
class Document;
class Layer;
class LayerUnlocker;
} // namespace api

// One push: draws a dieline into the current document (made when none is open) as the
// dieline layer on an artboard of the dieline's size, with its cuts, creases and anchor
// markers as paths stroked with the request's spot colours, and on request a locked mirrored
// copy on a backside artboard. The whole drawing is one undo step, taken back when a step
// fails. Lives for one request on the main thread; borrows the dieline.
class MakeLayoutHelper : public plugin::logic::Scene
{
public:
    enum ePathKind : std::uint32_t { Crease = 1, Cut = 2, Marker = 3 };

    // One cubic segment in document points: start, two control points, end.
    struct sPathSegment
    {
        std::array<AIRealPoint, 4> points;
        ai::UnicodeString name;
        std::uint32_t kind = 0;
        bool startsCurve = false; // true for the first segment of a cut or crease
    };

    // The most anchors the host takes in one path: its count is a signed 16-bit number.
    static constexpr std::size_t kMaxAnchors = 32767;

    // `units` is "in", "cm", "pt" or "mm"; anything else leaves the host's choice.
    MakeLayoutHelper(const quorvelProtocol::Dieline &dieline, const std::string &name,
        const std::string &units, bool makeBackside);
    ~MakeLayoutHelper();
    MakeLayoutHelper(const MakeLayoutHelper &) = delete;
    MakeLayoutHelper &operator=(const MakeLayoutHelper &) = delete;

    // The whole push; throws a runtime error "MakeLayoutHelper::makeScene()" with the cause
    // nested, the document then as it was (but for a new document, which stays).
    void makeScene();

    // Unlocks every locked top-level layer, and shows every hidden one when `makeVisible`,
    // for as long as the returned unlockers live.
    static std::vector<std::shared_ptr<api::LayerUnlocker>> unlockLayers(
        const api::Document &document, bool makeVisible);

    // The steps of makeScene, in its order; each throws a runtime error named after it.
    void createNewDocument();
    void checkQuorvelLayer();
    void checkArtboard();
    void makeArt();
    void checkOrCreateBacksideArtboard();
    void duplicateArtwork();

    std::int32_t rulerUnits() const { return m_rulerUnits; }

private:
    void drawScene();
    void addAnchorMarker(const quorvelProtocol::Anchor &anchor, int markerKind,
        std::vector<sPathSegment> &list) const;
    void addMarkerSquare(const AIRealPoint &centre, const ai::UnicodeString &name, double r,
        std::vector<sPathSegment> &list) const;
    void makePaths(const std::vector<sPathSegment> &list);
    void addPath(const std::vector<AIPathSegment> &anchors, std::uint32_t kind,
        const ai::UnicodeString &name);
    // Deleting a layer: its unlocker, if any, must not touch it afterwards.
    void deleteLayer(api::Layer &layer);
    // A dieline point in document points on the dieline artboard.
    AIRealPoint toDocument(double x, double y) const;
    double markerSize() const;

    std::string m_documentName;
    AICustomColorHandle m_cutColor = nullptr;
    AICustomColorHandle m_creaseColor = nullptr;
    std::int32_t m_rulerUnits = 0;
    bool m_makeBackside;
    const quorvelProtocol::Dieline &m_dieline;
    AIRealPoint m_origin; // the dieline artboard's left and bottom
    std::vector<std::shared_ptr<api::LayerUnlocker>> m_unlockers;
};
