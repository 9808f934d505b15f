/*
 * Reads the current document into members and then copies them into a protocol response.
 * fetchScene drives the reading: document name, scene, markers, paths, layout, then the rendered
 * front and, if wanted, back. A stage that finds nothing to work on ends the fetch quietly, and
 * fillResponse later tells from the members which status to send. Call fetchScene before
 * fillResponse, and fillResponse once per fetch, because it moves the layout out. The object also
 * holds the document's modified flag from construction and puts it back on destruction.
 */
#include "plugin/FetchDocumentHelper.h"

#include "plugin/Log.h"
#include "plugin/api/Artboard.h"
#include "plugin/api/Document.h"
#include "plugin/api/PathArt.h"
#include "plugin/api/documentNameWithoutFile.h"
#include "plugin/api/documentScale.h"
#include "plugin/api/makeModificationScope.h"
#include "plugin/api/raiseOnError.h"
#include "plugin/aux/MarkerSettings.h"
#include "plugin/aux/text.h"
#include "plugin/glue/makeLogicInput.h"
#include "plugin/host/Suites.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace {

// Key of the foil mask, used both when asking the rasterizer for it and when looking it up in the
// result, so the two must stay equal.
constexpr const char *kFoil = "foil";

// Points that differ only from the 13th significant digit on are the same point.
bool same(double a, double b)
{
    // The tolerance is relative to the smaller magnitude, so a zero coordinate matches only
    // another zero.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}
bool samePoint(const AIRealPoint &p, const AIRealPoint &q)
{
    return same(p.h, q.h) && same(p.v, q.v);
}

bool degenerate(const AIRealBezier &b)
{
    // All four control points must coincide. A curve that merely ends where it starts, with
    // handles elsewhere, still encloses something and is kept.
    return samePoint(b.p0, b.p1) && samePoint(b.p0, b.p2) && samePoint(b.p0, b.p3);
}

// Rounds to single precision while keeping the type double, so the value fits the host's rectangle
// fields without a narrowing error in a braced list.
double single(double v) { return double(float(v)); }

void setBitmap(quorvelProtocol::Bitmap &out, const api::rendering::sBitmap &bitmap)
{
    out.set_width(std::uint32_t(bitmap.width));
    out.set_height(std::uint32_t(bitmap.height));
    out.set_channels(std::uint32_t(bitmap.channels));
    out.set_data(bitmap.pixels.data(), bitmap.pixels.size());
}

bool hasPixels(const std::shared_ptr<api::rendering::sBitmap> &bitmap)
{
    // Covers a null pointer as well as an image with an empty side, so callers may dereference the
    // bitmap after a true result.
    return bitmap && bitmap->width != 0 && bitmap->height != 0;
}

std::shared_ptr<api::rendering::sMask> foilOf(const api::rendering::sRenderResult &result)
{
    // Uses find because the result is const and a missing mask is an ordinary case, answered with
    // null.
    const auto found = result.masks.find(kFoil);
    return found == result.masks.end() ? nullptr : found->second;
}

// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128. Values slightly outside
// the range, such as 1.2, end at the nearer limit.
std::uint32_t colorByte(double c) { return std::uint32_t(std::clamp(int(c * 255 + 0.5), 0, 255)); }

} // namespace

FetchDocumentHelper::FetchDocumentHelper(
    const quorvelProtocol::RenderParams &render, bool needBackside)
    : m_render(render)
    , m_needBackside(needBackside)
{
    AIBoolean modified = kAIFalse;
    // If the host cannot tell the flag, m_savedModified stays unset and the destructor leaves the
    // document's flag alone.
    if (sAIDocument->GetDocumentModified(&modified) == kNoErr)
        m_savedModified = modified != kAIFalse;
}

FetchDocumentHelper::~FetchDocumentHelper()
{
    // A failure is only logged, since a destructor must not throw. The host call returns zero on
    // success, so the log line is reached only on an error.
    if (m_savedModified && sAIDocument->SetDocumentModified(*m_savedModified ? kAITrue : kAIFalse))
        plugin::log::error() << "Cannot give the document its modified flag back";
}

AIErr FetchDocumentHelper::readDocumentParams()
{
    // Silent scope: it makes the plug-in's context current and leaves no undo step.
    const auto scope = api::makeModificationScope(false);
    // Cleared first and set only once a name is known, so that an early return or an exception
    // leaves the document marked as absent.
    m_documentPresent = false;
    AIDocumentHandle document = nullptr;
    const AIErr error = sAIDocument->GetDocument(&document);
    // Having no open document is an expected answer and is returned to the caller; any other error
    // is raised.
    if (error == kNoDocumentErr)
        return error;
    api::raiseOnError(error,
        "AIDocumentSuite::GetDocument() failed in FetchDocumentHelper::readDocumentParams()");

    ai::FilePath file;
    // When the host gives no file for the document, a substitute name stands in for the path. Only
    // if the path is still empty does the read fail.
    const AIErr pathError = sAIDocument->GetDocumentFileSpecification(file);
    if (pathError != kNoErr)
        file = ai::FilePath(api::documentNameWithoutFile());
    if (file.IsEmpty())
        throw PluginException(pathError, "Failed to get filename of the AIDocumentSuite.");
    m_documentPresent = true;
    m_name = file.GetFileName(true).as_UTF8();
    m_fullname = file.GetFullPath(false).as_UTF8();
    return kNoErr;
}

void FetchDocumentHelper::fetchScene()
{
    // The return value can be ignored because m_documentPresent carries the same answer, and
    // fillResponse uses it too.
    readDocumentParams();
    if (!m_documentPresent)
        return;
    // The scope inside readDocumentParams ended with that call, so the scene work needs its own.
    // It lasts until rendering is finished.
    const auto scope = api::makeModificationScope(false);
    try {
        const plugin::logic::Input input
            = plugin::glue::makeLogicInput(std::make_shared<api::Document>(), nullptr);
        // No dieline layer or no usable path: nothing is laid out or rendered, and fillResponse
        // works out which of the two it was.
        if (!readScene(input))
            return;
        const plugin::logic::Bounds &f = m_scene.front.bounds;
        // The front bounds become the layout's frame; their lower left corner is the origin of the
        // coordinates sent.
        generateLayout({ single(f.left), single(f.top), single(f.right), single(f.bottom) });
        renderArt(m_scene.front.artboard, m_front);
        // The back is rendered only if it was asked for and both its layer and its artboard exist.
        // Otherwise the old result is cleared, so no image from an earlier fetch is sent.
        if (m_scene.back.layer && m_scene.back.artboard && m_needBackside)
            renderArt(m_scene.back.artboard, m_back);
        else
            m_back = {};
    } catch (...) {
        // Wraps the original exception instead of replacing it, so each level adds its name and
        // the root cause stays reachable.
        std::throw_with_nested(std::runtime_error("FetchDocumentHelper::fetchScene()"));
    }
}

bool FetchDocumentHelper::readScene(const plugin::logic::Input &input)
{
    try {
        m_scene.process(input);
        if (!m_scene.front.layer)
            return false;
        // Must come before extractPaths, which leaves out the art recorded here as markers.
        findMarkers();
        return extractPaths();
    } catch (...) {
        std::throw_with_nested(std::runtime_error("FetchDocumentHelper::readScene()"));
    }
}

void FetchDocumentHelper::findMarkers()
{
    const auto table = aux::MarkerSettings::instance().namesTable();
    const auto layer = std::dynamic_pointer_cast<api::Layer>(m_scene.front.layer);
    const api::ArtSet art(*layer);
    std::size_t found = 0;
    // The walk can stop at four because generateLayout knows four marker kinds and each kind is
    // counted once.
    for (std::size_t i = 0; i < art.count() && found < 4; ++i) {
        const api::ArtAny item = art.getItem(i);
        if (item.isHidden() || item.type() == kGroupArt)
            continue;
        const ai::UnicodeString text = item.name();
        for (const aux::NamesTable::sEntry &entry : table->entries()) {
            const auto match = std::find_if(entry.alternatives.begin(), entry.alternatives.end(),
                [&](const ai::UnicodeString &name) { return text.caseFind(name) == 0; });
            if (match == entry.alternatives.end())
                continue;
            sMarker &marker = m_markers[entry.kind];
            // The first art found for a kind wins; later ones neither replace it nor raise the
            // count.
            if (!marker.found) {
                const AIRealRect b = item.bounds();
                // What follows the matched prefix, less the surrounding spaces, becomes the
                // anchor's parameters. With an alternative "front", the name "Front X 90" would
                // leave "X 90". The anchor point is the centre of the art's bounds.
                const ai::UnicodeString rest(text.as_UTF16().substr(match->length()));
                marker = { true, (b.left + b.right) / 2, (b.top + b.bottom) / 2,
                    aux::trim(rest, ai::UnicodeString(u" ")).as_UTF8(), item.handle() };
                ++found;
            }
            // The first matching entry settles the item, even if its kind was already taken, so
            // one art never serves two kinds.
            break;
        }
    }
}

bool FetchDocumentHelper::extractPaths()
{
    try {
        // Paths are appended below, so a repeated fetch would otherwise send the earlier ones
        // again.
        m_paths.clear();
        const auto layer = std::dynamic_pointer_cast<api::Layer>(m_scene.front.layer);
        // Compares handles rather than names, so only the art chosen as a marker is left out; a
        // second art with a marker's name still counts as a path.
        const auto isMarker = [&](const api::ArtAny &art) {
            return std::any_of(std::begin(m_markers), std::end(m_markers),
                [&](const sMarker &m) { return m.found && m.art == art.handle(); });
        };
        const api::ArtSet selected = api::ArtSet::filteredArtFromRoot(
            layer->firstArt(), [](const api::ArtAny &art) { return !art.isHidden(); },
            [&](const api::ArtAny &art) {
                // The type is tested first, so the path wrapper is built only around path art.
                // Guides and markers are not part of the die.
                return art.type() == kPathArt && !art.hasAttributes(kArtHidden)
                    && !api::PathArt(art.handle()).isGuide() && !isMarker(art);
            },
            true);
        for (std::size_t i = 0; i < selected.count(); ++i) {
            const api::PathArt path(selected.getItem(i).handle());
            sPath record;
            // The dash decides the kind: a dashed path goes out as a fold under its label name,
            // while any other keeps the record's initial isCut value and gets no name.
            if (path.isDashed()) {
                record.isCut = false;
                record.name = path.labelName().as_UTF8();
            }
            const short count = path.segmentCount();
            for (short s = 0; s < count; ++s) {
                const AIRealBezier bezier = path.segmentAt(s);
                // Segments shrunk to a point are dropped, and a path left with none is dropped
                // below, so each record has at least one real segment.
                if (!degenerate(bezier))
                    record.segments.push_back(bezier);
            }
            if (!record.segments.empty())
                m_paths.push_back(std::move(record));
        }
        // False here ends the fetch, and the empty list makes fillResponse answer NoLayout.
        return !m_paths.empty();
    } catch (...) {
        std::throw_with_nested(std::runtime_error("FetchDocumentHelper::extractPaths()"));
    }
}

void FetchDocumentHelper::generateLayout(const AIRealRect &frame)
{
    try {
        const double s = api::documentScale();
        // Moves the frame's lower left corner to (0,0), then scales. With left 100, right 300 and
        // scale 2, an x of 150 becomes (150 - 100) * 2 = 100 and the frame's right side becomes
        // 400. The y axis keeps its direction.
        const float dx = -float(frame.left);
        const float dy = -float(frame.bottom);
        const auto x = [&](double v) { return (v + dx) * api::documentScale(); };
        const auto y = [&](double v) { return (v + dy) * api::documentScale(); };
        quorvelProtocol::Dieline dieline;
        auto *rect = dieline.mutable_frame();
        rect->set_left(0);
        rect->set_bottom(0);
        rect->set_top((frame.top - frame.bottom) * s);
        rect->set_right((frame.right - frame.left) * s);

        // Pairs each marker kind with the accessor that creates its field. The accessor is called
        // only for a marker that was found, so an absent anchor stays unset in the message.
        const std::pair<int, quorvelProtocol::Anchor *(quorvelProtocol::Dieline::*)()> anchors[]
            = { { aux::NamesTable::Bottom, &quorvelProtocol::Dieline::mutable_bottompoint },
                  { aux::NamesTable::Top, &quorvelProtocol::Dieline::mutable_toppoint },
                  { aux::NamesTable::Front, &quorvelProtocol::Dieline::mutable_frontpoint },
                  { aux::NamesTable::Back, &quorvelProtocol::Dieline::mutable_backpoint } };
        for (const auto &[kind, field] : anchors) {
            const sMarker &marker = m_markers[kind];
            if (!marker.found)
                continue;
            quorvelProtocol::Anchor *anchor = (dieline.*field)();
            anchor->mutable_point()->set_x(x(marker.x));
            anchor->mutable_point()->set_y(y(marker.y));
            anchor->set_parameters(marker.parameters);
        }
        for (const sPath &path : m_paths) {
            // Cuts and folds are different messages with the same kind of segment list; the
            // pointer lets one loop fill either.
            google::protobuf::RepeatedPtrField<quorvelProtocol::Segment> *segments = nullptr;
            if (path.isCut) {
                segments = dieline.add_cuts()->mutable_segments();
            } else {
                auto *fold = dieline.add_folds();
                fold->set_name(path.name);
                segments = fold->mutable_segments();
            }
            for (const AIRealBezier &b : path.segments) {
                // All four control points go out in curve order, v0 and v3 being the ends, so
                // straight segments are sent as curves too.
                auto *segment = segments->Add();
                const auto set = [&](quorvelProtocol::Vec2f *v, const AIRealPoint &p) {
                    v->set_x(x(p.h));
                    v->set_y(y(p.v));
                };
                set(segment->mutable_v0(), b.p0);
                set(segment->mutable_v1(), b.p1);
                set(segment->mutable_v2(), b.p2);
                set(segment->mutable_v3(), b.p3);
            }
        }
        // Stored only when complete: an exception while building leaves the member as it was.
        m_dieline = std::move(dieline);
    } catch (...) {
        std::throw_with_nested(std::runtime_error("FetchDocumentHelper::generateLayout()"));
    }
}

void FetchDocumentHelper::renderArt(
    const plugin::logic::ArtboardPtr &artboard, api::rendering::sRenderResult &result)
{
    // Reset first, so every early return below leaves an empty result rather than the previous
    // image.
    result = {};
    const auto board = std::dynamic_pointer_cast<api::Artboard>(artboard);
    if (!board)
        return;
    api::ArtSet art = board->artObjectsInBoard();
    // Art whose top-most parent lies on the dieline or backside layer is not artwork.
    const auto onSideLayer = [&](const api::ArtAny &item) {
        AIArtHandle top = item.handle();
        // Climbs until the host reports no parent; top then holds the last art reached, whose
        // layer is compared with the two side layers.
        for (AIArtHandle parent = top; parent;) {
            top = parent;
            api::raiseOnError(
                sAIArt->GetArtParent(top, &parent), "Failed to get parent for the art.");
        }
        AILayerHandle layer = nullptr;
        api::raiseOnError(sAIArt->GetLayerOfArt(top, &layer), "Failed to get layer for the art.");
        for (const auto &side : { m_scene.front.layer, m_scene.back.layer }) {
            const auto wrapper = std::dynamic_pointer_cast<api::Layer>(side);
            if (wrapper && wrapper->handle() == layer)
                return true;
        }
        return false;
    };
    // Items to drop are gathered first and removed afterwards, so the set does not change while it
    // is walked by index.
    std::vector<api::ArtAny> leaving;
    for (std::size_t i = 0; i < art.count(); ++i) {
        api::ArtAny item = art.getItem(i);
        if (onSideLayer(item))
            leaving.push_back(item);
    }
    for (const api::ArtAny &item : leaving)
        art.remove(item);
    if (art.count() == 0)
        return;
    const plugin::logic::Bounds b = board->bounds();
    // Asks for one extra mask, made from the spot colour that the settings name as foil.
    const std::map<std::string, ai::UnicodeString> masks { { kFoil,
        aux::MarkerSettings::instance().markers().foilSpotColor } };
    result = api::rendering::Rasterizer().render(
        art, m_render, masks, { single(b.left), single(b.top), single(b.right), single(b.bottom) });
}

void FetchDocumentHelper::fillResponse(quorvelProtocol::ResponseItemData &response)
{
    // Set before the checks, so the names go out with every status.
    response.set_name(m_name);
    response.set_fullname(m_fullname);
    // The checks follow the order in which the fetch can stop, so the earliest obstacle is the one
    // reported. If none applies, no status is set here.
    if (!m_documentPresent) {
        response.set_status(quorvelProtocol::NoDocument);
        return;
    }
    if (!m_scene.front.layer) {
        response.set_status(quorvelProtocol::NoLayer);
        return;
    }
    if (m_paths.empty()) {
        response.set_status(quorvelProtocol::NoLayout);
        return;
    }
    // Moved, not copied, as the layout may be large; the member's content must not be used after
    // this.
    if (m_dieline)
        *response.mutable_dieline() = std::move(*m_dieline);
    if (hasPixels(m_front.rgb))
        setBitmap(*response.mutable_frontrgb(), *m_front.rgb);
    // The foil is tested for presence only, unlike the colour images, which also need a non-zero
    // size.
    if (const auto foil = foilOf(m_front))
        setBitmap(*response.mutable_frontfoil(), *foil);
    if (hasPixels(m_back.rgb))
        setBitmap(*response.mutable_backrgb(), *m_back.rgb);
    if (const auto foil = foilOf(m_back))
        setBitmap(*response.mutable_backfoil(), *foil);
    // The response has room for one tint: the back's foil mask is preferred, and the front's is
    // used only when the back has none.
    std::shared_ptr<api::rendering::sMask> last = foilOf(m_back);
    if (!last)
        last = foilOf(m_front);
    // A foil mask may come without a tint; the field then stays unset. If the back's mask lacks
    // one, the front's is not consulted.
    if (last && last->tint) {
        auto *tint = response.mutable_foiltint();
        tint->set_x(colorByte(last->tint->red));
        tint->set_y(colorByte(last->tint->green));
        tint->set_z(colorByte(last->tint->blue));
    }
}
