/*
 * Draws a dieline into the current Illustrator document as one undoable change. drawScene fixes
 * the order: document, modification scope, unlocked layers, spot colours, layer, artboard, paths,
 * then the optional backside, with the front and back records and a few members carrying results
 * from step to step. Cuts, folds and anchor markers first become one flat list of cubic segments
 * in document points; makePaths joins these into runs and addPath turns each run into a host path.
 * A failing host call throws a PluginException, and each step it passes through wraps it in a
 * runtime error bearing the step's name.
 */
#include "plugin/MakeLayoutHelper.h"

#include "plugin/Log.h"
#include "plugin/PluginException.h"
#include "plugin/api/Artboard.h"
#include "plugin/api/Document.h"
#include "plugin/api/LayerUnlocker.h"
#include "plugin/api/documentScale.h"
#include "plugin/api/makeModificationScope.h"
#include "plugin/api/raiseOnError.h"
#include "plugin/aux/MarkerSettings.h"
#include "plugin/aux/colors.h"
#include "plugin/glue/makeLogicInput.h"
#include "plugin/host/Suites.h"
#include "protocol/messages.pb.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace {

// Rounds to float precision and widens again, so 0.1 comes back as about 0.100000001. Artboard
// edges, frame edges and converted points all pass through it and therefore carry the same
// rounding.
double single(double value) { return double(float(value)); }

// Runs `step`; whatever escapes it comes out nested in a runtime error named `name`.
template <typename Step> void named(const char *name, Step step)
{
    // Steps nest, so one failure can collect several names: an error in addPath comes out under
    // makePaths, makeArt and makeScene as well. Catching everything matters because
    // PluginException does not derive from std::exception.
    try {
        step();
    } catch (...) {
        std::throw_with_nested(std::runtime_error(name));
    }
}

// Matches the exact lower-case spelling: "mm" gives millimetres, while "MM", "inch" or an empty
// string gives kUnknownUnits.
std::int32_t rulerUnitsOf(const std::string &units)
{
    if (units.size() != 2)
        return kUnknownUnits;
    if (units == "in")
        return kInchesUnits;
    if (units == "cm")
        return kCentimetersUnits;
    if (units == "pt")
        return kPointsUnits;
    if (units == "mm")
        return kMillimetersUnits;
    return kUnknownUnits;
}

// The look of each kind of path.
AIPathStyle styleOf(std::uint32_t kind, AICustomColorHandle cut, AICustomColorHandle crease)
{
    // These are the settings assigned last; handleMakeLayout assigns the request's markers before
    // it creates the helper.
    const aux::sMarkers &settings = aux::MarkerSettings::instance().markers();
    AIPathStyle style;
    style.fill.color.kind = kNoneColor;
    style.stroke.color.kind = kNoneColor;
    style.stroke.width = 0;
    style.stroke.miterLimit = 0;
    style.resolution = 800;
    if (kind == MakeLayoutHelper::Marker) {
        // Markers are filled with half-strength black and get no stroke settings. With
        // invisibleMarkers the fill is switched off, yet the path is still created and named.
        style.fillPaint = settings.invisibleMarkers ? kAIFalse : kAITrue;
        if (style.fillPaint) {
            style.fill.color.kind = kFourColor;
            style.fill.color.c.f = { 0, 0, 0, 0.5 };
        }
        return style;
    }
    const float thickness = float(settings.lineThickness);
    style.strokePaint = kAITrue;
    style.stroke.color.kind = kCustomColor;
    // Both handles come from drawScene, so the spot colours have to be found or created before a
    // cut or crease is styled.
    style.stroke.color.c.c = { kind == MakeLayoutHelper::Cut ? cut : crease, 0 };
    style.stroke.overprint = settings.overprintDielines ? kAITrue : kAIFalse;
    style.stroke.width = thickness;
    style.stroke.cap = kAIRoundCap;
    style.stroke.join = kAIRoundJoin;
    if (kind == MakeLayoutHelper::Crease) {
        // Dashes and gaps of equal length.
        style.stroke.dash.length = 1;
        // The single array entry serves as dash and as gap: a line thickness of 0.5 gives 4 on and
        // 4 off.
        style.stroke.dash.array[0] = float(8 * thickness);
    }
    return style;
}

} // namespace

// Only records the request and touches no document. The dieline is kept by reference, so it must
// outlive the helper; the name and units matter only if a document has to be created.
MakeLayoutHelper::MakeLayoutHelper(const quorvelProtocol::Dieline &dieline, const std::string &name,
    const std::string &units, bool makeBackside)
    : m_documentName(name)
    , m_rulerUnits(rulerUnitsOf(units))
    , m_makeBackside(makeBackside)
    , m_dieline(dieline)
{ }

MakeLayoutHelper::~MakeLayoutHelper() = default;

void MakeLayoutHelper::makeScene()
{
    named("MakeLayoutHelper::makeScene()", [this] { drawScene(); });
}

void MakeLayoutHelper::drawScene()
{
    plugin::log::info() << "MakeLayoutHelper: checking if a document exists";
    // Runs before the undoable scope opens, which is why a document created here stays when a
    // later step fails and the drawing is taken back.
    createNewDocument();

    // Released in reverse: the unlockers lock again inside the scope, then the scope closes
    // (and takes everything back when it was not committed).
    const auto scope = api::makeModificationScope(true);
    scope->setUndoText("Undo Quorvel Layout", "Redo Quorvel Layout");
    struct sReleaseUnlockers
    {
        // Holds a reference because m_unlockers is a member: without this guard the unlockers
        // would live until the helper is destroyed, after the scope has closed. Being declared
        // after the scope, the guard is destroyed first, also when a step throws.
        std::vector<std::shared_ptr<api::LayerUnlocker>> &unlockers;
        ~sReleaseUnlockers()
        {
            // Popping from the back undoes the unlocking in reverse order; a vector's own
            // destruction promises no order.
            while (!unlockers.empty())
                unlockers.pop_back();
        }
    } releaseUnlockers { m_unlockers };
    const auto document = std::make_shared<api::Document>();
    // Unlocks before the first edit, since Illustrator refuses changes to art on locked or hidden
    // layers.
    m_unlockers = unlockLayers(*document, true);
    // The steps below read names, bounds and an existing layer or artboard from front and back,
    // and nothing else in this method sets those before they are read. This call therefore has to
    // stay ahead of checkQuorvelLayer and checkArtboard.
    process(plugin::glue::makeLogicInput(document, &m_dieline));

    plugin::log::info() << "MakeLayoutHelper: init spot colors";
    const aux::sMarkers &settings = aux::MarkerSettings::instance().markers();
    m_cutColor = aux::findOrCreateSpotColor(settings.cutSpotColor, 0, 1, 1, 0);
    m_creaseColor = aux::findOrCreateSpotColor(settings.creaseSpotColor, 1, 0, 1, 0);

    plugin::log::info() << "MakeLayoutHelper: looking for the 'Quorvel' layer";
    checkQuorvelLayer();
    plugin::log::info() << "MakeLayoutHelper: making sure we have a nice artboard";
    checkArtboard();
    plugin::log::info() << "MakeLayoutHelper: creating paths";
    makeArt();
    if (m_makeBackside) {
        // The backside comes after makeArt so that the copy holds the finished paths, and its
        // artboard comes before duplicateArtwork, which needs the bounds of both artboards to
        // place that copy.
        checkOrCreateBacksideArtboard();
        plugin::log::info()
            << "MakeLayoutHelper: making a flipped copy of Quorvel layer to the backside one";
        duplicateArtwork();
        plugin::log::info() << "MakeLayoutHelper: Quorvel layer has been copied to backside";
    }
    plugin::log::info() << "MakeLayoutHelper: committing changes";
    // Has to stay the last step: a throw from any step above skips it and so leaves the scope
    // uncommitted.
    scope->commit();
}

std::vector<std::shared_ptr<api::LayerUnlocker>> MakeLayoutHelper::unlockLayers(
    const api::Document &document, bool makeVisible)
{
    std::vector<std::shared_ptr<api::LayerUnlocker>> unlockers;
    for (const plugin::logic::LayerPtr &entry : document.enumLayers(false)) {
        const auto layer = std::static_pointer_cast<api::Layer>(entry);
        // A layer that needs no change gets no unlocker, so nothing is done to it on release. With
        // makeVisible false, a layer that is hidden but not locked is left alone.
        if (layer->locked() || (makeVisible && !layer->visible()))
            unlockers.push_back(std::make_shared<api::LayerUnlocker>(layer, makeVisible));
    }
    return unlockers;
}

void MakeLayoutHelper::createNewDocument()
{
    const auto scope = api::makeModificationScope(false);
    AIDocumentHandle current = nullptr;
    // An open document is used as it is: its title, units and colour mode are not touched.
    if (sAIDocument->GetDocument(&current) == kNoErr && current)
        return;

    // Dieline lengths are divided by the document scale: at a scale of 10 a frame 7200 wide makes
    // a document 720 wide.
    const double s = 1 / api::documentScale();
    const auto &frame = m_dieline.frame();
    AINewDocumentPreset preset;
    preset.title = ai::UnicodeString::FromUTF8(m_documentName);
    preset.width = (single(frame.right()) - single(frame.left())) * s;
    preset.height = (single(frame.top()) - single(frame.bottom())) * s;
    preset.numArtboards = 1;
    preset.artboardLayout = 0;
    preset.artboardSpacing = 72;
    preset.artboardRowsOrCols = 1;
    preset.colorMode = kAICMYKColorModel;
    preset.units = m_rulerUnits;
    preset.rasterResolution = 0;
    preset.transparencyGrid = 2;
    preset.previewMode = 2;
    AIDocumentHandle made = nullptr;
    if (const AIErr error = sAIDocumentList->New(ai::UnicodeString(), &preset, kDialogOff, &made))
        throw PluginException(error, "Unable to create new document");
}

// Compares handles, not objects, because two api::Layer objects can stand for the same layer.
// Disarming comes before the deletion, so that an unlocker released at the end of drawScene does
// not act on a layer that is gone.
void MakeLayoutHelper::deleteLayer(api::Layer &layer)
{
    for (const auto &unlocker : m_unlockers) {
        if (unlocker->layer()->handle() == layer.handle())
            unlocker->disarm();
    }
    layer.deleteLayer();
}

// Replaces the layer instead of emptying it, so paths from an earlier push vanish with the old
// layer and makeArt starts on a fresh one.
void MakeLayoutHelper::checkQuorvelLayer()
{
    named("MakeLayoutHelper::checkQuorvelLayer()", [this] {
        const auto old = std::static_pointer_cast<api::Layer>(front.layer);
        // The old layer is handed over as the reference for the new one, so it must still exist
        // here and may be deleted only afterwards. Without an old layer, a Layer with a null
        // handle stands in.
        const auto made = api::Document().makeLayer(old ? *old : api::Layer(nullptr));
        made->setName(front.layerName);
        if (old)
            deleteLayer(*old);
        // The later steps take their layer handle from here; keeping the old object would leave
        // them with a deleted layer.
        front.layer = made;
    });
}

void MakeLayoutHelper::checkArtboard()
{
    named("MakeLayoutHelper::checkArtboard()", [this] {
        // An artboard already found is resized in place; a null pointer, or one that is not an
        // api::Artboard, leads to a new one.
        if (const auto board = std::dynamic_pointer_cast<api::Artboard>(front.artboard))
            board->setBounds(front.bounds, true);
        else
            front.artboard = api::Artboard::makeNew(front.artboardName, front.bounds);
    });
}

// Valid only once makeArt has set m_origin. With the origin at (100, 50), the dieline point (10,
// 20) becomes (110, 70) at scale 1 and (101, 52) at scale 10. The y axis is not flipped.
AIRealPoint MakeLayoutHelper::toDocument(double x, double y) const
{
    const double s = 1 / api::documentScale();
    return { single(m_origin.h + x * s), single(m_origin.v + y * s) };
}

// Half the side of a marker square, one hundredth of the frame's shorter side: a frame of 400 by
// 300 at scale 1 gives about 3, so the square is about 6 wide.
double MakeLayoutHelper::markerSize() const
{
    const double s = 1 / api::documentScale();
    const auto &frame = m_dieline.frame();
    const double width = (single(frame.right()) - single(frame.left())) * s;
    const double height = (single(frame.top()) - single(frame.bottom())) * s;
    return single(0.01) * std::min(width, height);
}

void MakeLayoutHelper::makeArt()
{
    named("MakeLayoutHelper::makeArt()", [this] {
        const auto layer = std::static_pointer_cast<api::Layer>(front.layer);
        if (const AIErr error = sAILayer->SetCurrentLayer(layer->handle()))
            throw PluginException(error, "Unable to make Quorvel layer current");
        const plugin::logic::Bounds board = front.artboard->bounds();
        m_origin = { single(board.left), single(board.bottom) };

        std::vector<sPathSegment> list;
        // The list's order is also the stacking order, since addPath puts each new path on top:
        // markers lie lowest, then cuts, then creases. An anchor missing from the dieline simply
        // gets no marker.
        if (m_dieline.has_bottompoint())
            addAnchorMarker(m_dieline.bottompoint(), aux::NamesTable::Bottom, list);
        if (m_dieline.has_toppoint())
            addAnchorMarker(m_dieline.toppoint(), aux::NamesTable::Top, list);
        if (m_dieline.has_frontpoint())
            addAnchorMarker(m_dieline.frontpoint(), aux::NamesTable::Front, list);
        if (m_dieline.has_backpoint())
            addAnchorMarker(m_dieline.backpoint(), aux::NamesTable::Back, list);

        // Flags only the first segment of each curve, so two curves that happen to touch remain
        // separate paths while the segments within one curve may join. A curve without segments
        // adds nothing.
        const auto addCurve
            = [&](const auto &segments, std::uint32_t kind, const ai::UnicodeString &name) {
                  bool first = true;
                  for (const quorvelProtocol::Segment &segment : segments) {
                      list.push_back({ { toDocument(segment.v0().x(), segment.v0().y()),
                                           toDocument(segment.v1().x(), segment.v1().y()),
                                           toDocument(segment.v2().x(), segment.v2().y()),
                                           toDocument(segment.v3().x(), segment.v3().y()) },
                          name, kind, first });
                      first = false;
                  }
              };
        for (const quorvelProtocol::Curve &cut : m_dieline.cuts())
            addCurve(cut.segments(), Cut, ai::UnicodeString());
        // The fold's name travels with each of its segments and ends up as the art name of the
        // crease path; cuts stay unnamed.
        for (const quorvelProtocol::Fold &fold : m_dieline.folds())
            addCurve(fold.segments(), Crease, ai::UnicodeString::FromUTF8(fold.name()));
        makePaths(list);
    });
}

void MakeLayoutHelper::addAnchorMarker(
    const quorvelProtocol::Anchor &anchor, int markerKind, std::vector<sPathSegment> &list) const
{
    const AIRealPoint centre = toDocument(anchor.point().x(), anchor.point().y());
    std::string name;
    // Takes the first alternative of the first entry of this kind that has any; without a match
    // the name stays empty.
    for (const auto &entry : aux::MarkerSettings::instance().namesTable()->entries()) {
        if (entry.kind == markerKind && !entry.alternatives.empty()) {
            name = entry.alternatives.front().as_UTF8();
            break;
        }
    }
    // The parameters follow after a space: the name "Top" with the parameters "5" gives "Top 5".
    if (!anchor.parameters().empty())
        name += " " + anchor.parameters();
    addMarkerSquare(centre, ai::UnicodeString::FromUTF8(name), markerSize(), list);
}

void MakeLayoutHelper::addMarkerSquare(const AIRealPoint &centre, const ai::UnicodeString &name,
    double r, std::vector<sPathSegment> &list) const
{
    // The fifth corner repeats the first, so the outline returns to its start. A centre of (100,
    // 100) with r = 3 runs through (97, 97), (103, 97), (103, 103), (97, 103) and back to (97,
    // 97).
    const AIRealPoint corners[5] = { { centre.h - r, centre.v - r }, { centre.h + r, centre.v - r },
        { centre.h + r, centre.v + r }, { centre.h - r, centre.v + r },
        { centre.h - r, centre.v - r } };
    // Control points that coincide with the ends make each side a straight line. No side is
    // flagged as a curve's start, so makePaths tells one marker from the next by name, kind or
    // position.
    for (int i = 0; i < 4; ++i)
        list.push_back(
            { { corners[i], corners[i], corners[i + 1], corners[i + 1] }, name, Marker, false });
}

// Walks the list once and gathers connected segments into a run of anchors, one more than the run
// has segments. A run ends at a flagged start, a change of kind or name, or a gap.
void MakeLayoutHelper::makePaths(const std::vector<sPathSegment> &list)
{
    named("MakeLayoutHelper::makePaths()", [&] {
        std::vector<AIPathSegment> anchors;
        std::uint32_t kind = 0;
        ai::UnicodeString name;
        for (const sPathSegment &segment : list) {
            if (!anchors.empty()) {
                const AIRealPoint &last = anchors.back().p;
                const AIRealPoint &start = segment.points[0];
                // Ends that differ by at most 0.0001 on each axis count as joined: 10 and 10.00005
                // meet, 10 and 10.001 do not. On a join the earlier anchor's position is kept and
                // the new start point is dropped.
                if (segment.startsCurve || segment.kind != kind || !(segment.name == name)
                    || std::abs(start.h - last.h) > 0.0001 || std::abs(start.v - last.v) > 0.0001) {
                    // Uses the kind and name remembered from the run's first segment, not those of
                    // the segment that ended it.
                    addPath(anchors, kind, name);
                    anchors.clear();
                }
            }
            if (anchors.empty()) {
                kind = segment.kind;
                name = segment.name;
                const AIRealPoint &start = segment.points[0];
                // The first anchor has no curve coming in, so its incoming handle sits on the
                // point itself.
                anchors.push_back({ start, start, start, kAIFalse });
            }
            // A segment's first control point belongs to the anchor before it and its second to
            // the anchor after it. The new anchor's outgoing handle rests on its own point until a
            // following segment replaces it.
            anchors.back().out = segment.points[1];
            anchors.push_back(
                { segment.points[3], segment.points[2], segment.points[3], kAIFalse });
        }
        // The last run has no successor to flush it. For an empty list the anchors are empty too,
        // and addPath returns at once.
        addPath(anchors, kind, name);
    });
}

void MakeLayoutHelper::addPath(
    const std::vector<AIPathSegment> &anchors, std::uint32_t kind, const ai::UnicodeString &name)
{
    if ((kind != Crease && kind != Cut && kind != Marker) || anchors.empty())
        return;
    named("MakeLayoutHelper::addPath()", [&] {
        plugin::log::info() << "MakeLayoutHelper: adding path '" << name.as_UTF8() << "' of type "
                            << kind;
        // The host would take the count as a wrapped 16-bit number and draw something else.
        if (anchors.size() > kMaxAnchors) {
            // Thrown before any art is created, so no empty path is left behind, and the cast to
            // short further down keeps the count's value. A run of 32766 segments has 32767
            // anchors and still fits.
            throw PluginException("A path of " + std::to_string(anchors.size())
                + " anchors cannot be drawn: Illustrator takes at most "
                + std::to_string(kMaxAnchors) + " anchors in one path");
        }
        const AIPathStyle style = styleOf(kind, m_cutColor, m_creaseColor);

        plugin::log::info() << " - creating new art object";
        const auto layer = std::static_pointer_cast<api::Layer>(front.layer);
        AIArtHandle group = nullptr;
        // The first art of a layer is the group that holds everything on it, so placing the path
        // inside that group puts it on the layer.
        if (const AIErr error = sAIArt->GetFirstArtOfLayer(layer->handle(), &group)) {
            throw PluginException(error,
                "AIArtSuite::GetFirstArtOfLayer() failed for the source layer in "
                "MakeLayoutHelper::addPath()");
        }
        AIArtHandle path = nullptr;
        if (const AIErr error = sAIArt->NewArt(kPathArt, kPlaceInsideOnTop, group, &path))
            throw PluginException(error, "Unable to create new path");

        plugin::log::info() << " - setting path style";
        if (const AIErr error = sAIPathStyle->SetPathStyle(path, &style))
            throw PluginException(error, "Unable to set style for the new path");
        if (!name.empty()) {
            plugin::log::info() << " - setting path name";
            if (const AIErr error = sAIArt->SetArtName(path, name))
                throw PluginException(error, "Unable to rename the new path");
        }
        plugin::log::info() << " - adding segments to path";
        if (const AIErr error
            = sAIPath->SetPathSegments(path, 0, short(anchors.size()), anchors.data()))
            throw PluginException(error, "Unable to set path segments");
        plugin::log::info() << " - path created";
    });
}

void MakeLayoutHelper::checkOrCreateBacksideArtboard()
{
    named("MakeLayoutHelper::checkOrCreateBacksideArtboard()", [this] {
        if (!std::dynamic_pointer_cast<api::Artboard>(front.artboard)) {
            throw PluginException(
                "MakeLayoutHelper::CheckOrCreateBacksideArtboard() has no main artboard");
        }
        // An existing backside artboard is only resized; everything below this block is for
        // creating one.
        if (const auto board = std::dynamic_pointer_cast<api::Artboard>(back.artboard)) {
            board->setBounds(back.bounds, true);
            return;
        }
        plugin::log::info() << "Quorvel backside artboard not found, will make a new one";
        back.artboard = api::Artboard::makeNew(back.artboardName, back.bounds);
        plugin::log::info() << "Quorvel backside artboard has been created";
        if (!back.artboard) {
            throw PluginException(
                "MakeLayoutHelper::CheckOrCreateBacksideArtboard() has no backside artboard");
        }
    });
}

void MakeLayoutHelper::duplicateArtwork()
{
    named("MakeLayoutHelper::duplicateArtwork()", [this] {
        // Same order as in checkQuorvelLayer: make the new layer beside the old one, then delete
        // the old, so repeated pushes do not pile up copies.
        const auto oldBack = std::static_pointer_cast<api::Layer>(back.layer);
        const auto newBack = api::Document().makeLayer(oldBack ? *oldBack : api::Layer(nullptr));
        if (oldBack)
            deleteLayer(*oldBack);
        newBack->setName(back.layerName);
        back.layer = newBack;

        const auto frontLayer = std::static_pointer_cast<api::Layer>(front.layer);
        // The lock state is remembered so that it can be put back after the copying.
        const bool wasLocked = frontLayer->locked();
        if (wasLocked)
            frontLayer->unlock();

        AIArtHandle source = nullptr;
        if (const AIErr error = sAIArt->GetFirstArtOfLayer(frontLayer->handle(), &source)) {
            throw PluginException(error,
                "AIArtSuite::GetFirstArtOfLayer() failed for the source layer in "
                "MakeLayoutHelper::DuplicateArtwork()");
        }
        AIArtHandle target = nullptr;
        if (const AIErr error = sAIArt->GetFirstArtOfLayer(newBack->handle(), &target)) {
            throw PluginException(error,
                "AIArtSuite::GetFirstArtOfLayer() failed for the backside layer in "
                "MakeLayoutHelper::DuplicateArtwork()");
        }
        AIArtHandle copy = nullptr;
        // The source is the layer's whole group, so this one call copies all its paths, and the
        // copy can be moved and mirrored as a single object.
        if (const AIErr error = sAIArt->DuplicateArt(source, kPlaceInsideOnTop, target, &copy)) {
            throw PluginException(
                error, "AIArtSuite::DuplicateArt() failed in MakeLayoutHelper::DuplicateArtwork()");
        }

        // To the backside artboard corner on corner, then mirrored about its vertical centre.
        const plugin::logic::Bounds f = front.artboard->bounds();
        const plugin::logic::Bounds b = back.artboard->bounds();
        // The centre of the backside artboard. Only cx affects the result: the vertical scale is
        // 1, so the two shifts by cy cancel out.
        const double cx = single(b.left) + (single(b.right) - single(b.left)) * 0.5;
        const double cy = single(b.bottom) + (single(b.top) - single(b.bottom)) * 0.5;
        AIRealMatrix matrix;
        // The steps apply in the order written: shift to the backside, move its centre to zero,
        // mirror x, move back. With the front's left at 0 and a backside from 500 to 900, x = 10
        // goes to 510, -190, 190 and finally 890, which is 10 from the right edge.
        sAIRealMath->AIRealMatrixSetTranslate(&matrix, b.left - f.left, b.top - f.top);
        sAIRealMath->AIRealMatrixConcatTranslate(&matrix, -cx, -cy);
        sAIRealMath->AIRealMatrixConcatScale(&matrix, -1, 1);
        sAIRealMath->AIRealMatrixConcatTranslate(&matrix, cx, cy);
        // The copy is a group, so the children have to be included for the paths inside to move;
        // the line scale of 1.0 leaves stroke widths unchanged.
        if (const AIErr error = sAITransformArt->TransformArt(
                copy, &matrix, 1.0, kTransformObjects | kTransformChildren)) {
            throw PluginException(error,
                "AITransformArtSuite::TransformArt() failed in "
                "MakeLayoutHelper::DuplicateArtwork()");
        }
        if (wasLocked)
            frontLayer->lock();
        // Locked only after the transformation, which needs the layer editable.
        newBack->lock();
    });
}
