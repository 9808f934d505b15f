/*
 * Folds a drawing into an engine and its snapshot, either on the calling thread with foldNow() or
 * in a pool job that FoldAhead's constructor starts. take() compares the new request with the
 * begun one through the same() overloads, which build up from doubles to whole requests. On a
 * match it waits for the job and hands the result over; on a mismatch it returns an empty result
 * at once.
 */
#include "app/model/geometry/FoldAhead.h"

#include "app/model/QuorvelElement.h"
#include "fold/engine/DieDrawing.h"
#include "toolbox/error/exception.h"
#include "toolbox/physical/units.h"

#include <cstring>

namespace app::model {

namespace {

// Bit for bit: 0.0 and -0.0 fold differently where an angle's sign is read, and NaN must
// match itself.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

bool same(const quorvel::Point2 &a, const quorvel::Point2 &b)
{
    return same(a.x, b.x) && same(a.y, b.y);
}

bool same(const quorvel::Path &a, const quorvel::Path &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i].start, b[i].start) || !same(a[i].control1, b[i].control1)
            || !same(a[i].control2, b[i].control2) || !same(a[i].end, b[i].end))
            return false;
    }
    return true;
}

bool same(const quorvel::Fold &a, const quorvel::Fold &b)
{
    return same(a.angle, b.angle) && a.name == b.name && a.animation == b.animation
        && same(a.segments, b.segments);
}

// Two absent anchors match; an absent and a present one do not.
bool same(const std::optional<quorvel::Anchor> &a, const std::optional<quorvel::Anchor> &b)
{
    if (!a || !b)
        return !a && !b;
    return same(a->point, b->point) && a->parameters == b->parameters;
}

// The overloads for the element types must be declared above this template: they lie outside the
// elements' own namespace, so argument-dependent lookup would not find later ones. Order counts,
// so the same folds listed differently do not match.
template <typename T> bool same(const std::vector<T> &a, const std::vector<T> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i]))
            return false;
    }
    return true;
}

bool same(const quorvel::DieDrawing &a, const quorvel::DieDrawing &b)
{
    return same(a.width, b.width) && same(a.height, b.height) && same(a.bottom, b.bottom)
        && same(a.top, b.top) && same(a.front, b.front) && same(a.back, b.back)
        && same(a.folds, b.folds) && same(a.cuts, b.cuts);
}

// A request without a drawing matches nothing, not even another such request. Drawings are
// compared by content, so an equal copy at another address still matches.
bool same(const sFoldRequest &a, const sFoldRequest &b)
{
    if (!a.drawing || !b.drawing)
        return false;
    return a.engine == b.engine && same(a.parameters.lod, b.parameters.lod)
        && same(a.parameters.thickness, b.parameters.thickness)
        && a.parameters.flute == b.parameters.flute && same(a.animation, b.animation)
        && same(*a.drawing, *b.drawing);
}

} // namespace

sFoldRequest foldRequestOf(
    const QuorvelElement &element, std::shared_ptr<const quorvel::DieDrawing> drawing)
{
    using toolbox::physical::units::Centimeters;
    sFoldRequest request;
    request.drawing = std::move(drawing);
    request.engine = element.get_engine();
    request.parameters.lod = element.get_lod();
    // The early fold and the element's own requests both get their thickness from this expression.
    // They are compared bit for bit, so a different rounding in one of them would waste the early
    // fold.
    request.parameters.thickness = double(element.get_thickness().valueIn(Centimeters))
        * toolbox::physical::units::kPointsPerCentimeter;
    request.parameters.flute = element.get_flute();
    request.animation = element.get_animation();
    return request;
}

sFolded foldNow(const EngineFactory &engineFactory, const sFoldRequest &request)
{
    sFolded folded;
    // An empty factory and one that returns null end in the same exception.
    folded.engine = engineFactory
        ? engineFactory(request.engine, request.drawing, request.parameters)
        : nullptr;
    if (!folded.engine)
        throw toolbox::error::exception("No fold engine for this element.");
    folded.snapshot = std::make_shared<ElementSnapshot>(*folded.engine, request.animation);
    return folded;
}

FoldAhead::FoldAhead(EngineFactory engineFactory, sFoldRequest request)
    : m_engineFactory(std::move(engineFactory))
    , m_request(std::move(request))
{
    m_job.start([this] {
        try {
            // Assigned only once foldNow() returns, so a failed fold leaves the snapshot null.
            m_folded = foldNow(m_engineFactory, m_request);
        } catch (...) {
            // The element's own rebuild folds again and reports the failure.
        }
    });
}

FoldAhead::~FoldAhead() = default;

sFolded FoldAhead::take(const sFoldRequest &request)
{
    // Checked before waiting; the job never writes m_request, so reading it meanwhile needs no
    // lock.
    if (!same(request, m_request))
        return {};
    m_job.waitForAll();
    return std::move(m_folded);
}

} // namespace app::model
