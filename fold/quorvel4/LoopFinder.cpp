#include "fold/quorvel4/LoopFinder.h"

#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/InnerLoop.h"
#include "fold/quorvel4/Outline.h"
#include "fold/quorvel4/planarGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace quorvel4 {

namespace {

using quorvel::Point2;

// Squared distances below this are one place (0.01 pt).
constexpr double kSamePlace = PointsList::kSnapDistanceSquared;
constexpr double kProbeMargin = 0.05;
// A move of the hanging end this small is not worth a warning.
constexpr double kSilentMove = 0.0000010000000000000002;

// An empty drawing brings the inverted box, whose extent would overflow: use a point instead.
DrawingBounds usableBounds(const DrawingBounds &bounds)
{
    return bounds.isValid() ? bounds : DrawingBounds { 0.0, 0.0, 0.0, 0.0 };
}

void eraseAll(std::vector<PointIndex> &list, PointIndex value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

LoopFinder::LoopFinder(const DrawingBounds &bounds, quorvel::Problems &problems)
    : m_points(usableBounds(bounds))
    , m_edges(m_points, usableBounds(bounds))
    , m_problems(problems)
{ }

LoopFinder::~LoopFinder() = default;

bool LoopFinder::isOpen(PointIndex index) const
{
    const PointsList::Point &point = m_points.point(index);
    return point.visits < point.neighbours.size();
}

bool LoopFinder::areJoined(PointIndex a, PointIndex b) const
{
    const std::vector<PointIndex> &neighbours = m_points.point(a).neighbours;
    return std::find(neighbours.begin(), neighbours.end(), b) != neighbours.end();
}

void LoopFinder::join(PointIndex a, PointIndex b)
{
    m_points.point(a).neighbours.push_back(b);
    m_points.point(b).neighbours.push_back(a);
    m_edges.add(a, b);
}

void LoopFinder::appendProblem(const quorvel::ProblemPtr &problem)
{
    m_problems.push_back(problem);
}

bool LoopFinder::isCrease(PointIndex a, PointIndex b) const
{
    return m_creases.count(edgeKey(a, b)) != 0;
}

std::vector<EdgeKey> LoopFinder::edges() const
{
    std::vector<EdgeKey> result;
    for (PointIndex index = 0; index < m_points.size(); ++index) {
        for (PointIndex neighbour : m_points.point(index).neighbours) {
            if (index < neighbour)
                result.emplace_back(index, neighbour);
        }
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

void LoopFinder::addEdge(const Point2 &p, const Point2 &q, const quorvel::Fold *fold)
{
    const PointIndex a = m_points.findOrAdd(p);
    const PointIndex b = m_points.findOrAdd(q);
    if (a == b)
        return;
    m_adding = fold;
    if (areJoined(a, b)) {
        // A fold drawn over an existing edge does not change its kind.
        reportOverlap(p, q);
    } else {
        join(a, b);
        if (fold)
            m_creases[edgeKey(a, b)] = CreaseInfo { fold->angle, fold->name, fold->animation };
        resolveEdge(a, b);
    }
    m_adding = nullptr;
}

void LoopFinder::reportOverlap(const Point2 &start, const Point2 &end)
{
    if (m_adding && m_openRun.fold == m_adding
        && squaredDistance(start, m_openRun.end) < kSamePlace) {
        m_openRun.problem->addSegment(start, end);
        m_openRun.problem->points.back() = end;
        m_openRun.end = end;
        return;
    }
    auto problem = quorvel::makeProblem(quorvel::codes::kOverlappingElements);
    problem->addSegment(start, end);
    problem->addPoint(start);
    problem->addPoint(end);
    appendProblem(problem);
    m_openRun = OpenRun { problem, m_adding, end };
}

void LoopFinder::removeEdge(PointIndex a, PointIndex b)
{
    eraseAll(m_points.point(a).neighbours, b);
    eraseAll(m_points.point(b).neighbours, a);
    m_edges.remove(a, b);
    m_creases.erase(edgeKey(a, b));
}

void LoopFinder::splitEdge(PointIndex a, PointIndex b, PointIndex p)
{
    // Only a stored edge can be split; anything else would invent edges.
    if (p == a || p == b || !areJoined(a, b))
        return;
    std::optional<CreaseInfo> crease;
    const auto found = m_creases.find(edgeKey(a, b));
    if (found != m_creases.end())
        crease = found->second;

    if (areJoined(a, p))
        removeEdge(a, p);
    if (areJoined(b, p))
        removeEdge(b, p);
    std::vector<PointIndex> &aNeighbours = m_points.point(a).neighbours;
    std::vector<PointIndex> &bNeighbours = m_points.point(b).neighbours;
    eraseAll(aNeighbours, b);
    eraseAll(bNeighbours, a);
    eraseAll(aNeighbours, p);
    eraseAll(bNeighbours, p);
    m_edges.remove(a, p);
    m_edges.remove(p, b);

    aNeighbours.push_back(p);
    bNeighbours.push_back(p);
    std::vector<PointIndex> &pNeighbours = m_points.point(p).neighbours;
    pNeighbours.push_back(a);
    pNeighbours.push_back(b);
    m_edges.split(a, b, p);

    if (crease) {
        m_creases.erase(edgeKey(a, b));
        m_creases[edgeKey(a, p)] = *crease;
        m_creases[edgeKey(p, b)] = *crease;
    }
}

bool LoopFinder::fixHangingEnd(PointIndex a, PointIndex b)
{
    const Point2 aPosition = m_points.position(a);
    const Point2 bPosition = m_points.position(b);
    const Point2 probe = bPosition + kHangingProbe * unitOrZero(bPosition - aPosition);

    // The box includes the probe: with the hanging edge's box alone, an edge just past a
    // node boundary would be missed and the repair would depend on where the tree splits.
    DrawingBounds box = DrawingBounds::empty();
    box.extend(aPosition);
    box.extend(bPosition);
    box.extend(probe);

    bool found = false;
    EdgeKey crossed;
    Point2 crossing;
    double nearest = 0.0;
    // Only edges near the probe can cross it; the margin keeps those met within rounding.
    for (const EdgeKey &stored : m_edges.edgesNear(box, bPosition, probe, kProbeMargin)) {
        if (stored.first == a || stored.first == b || stored.second == a || stored.second == b)
            continue;
        const std::optional<Point2> x = intersectSegments(
            m_points.position(stored.first), m_points.position(stored.second), bPosition, probe);
        if (!x)
            continue;
        const double u = squaredDistance(*x, bPosition);
        if (!found || u < nearest) {
            found = true;
            crossed = stored;
            crossing = *x;
            nearest = u;
        }
    }
    if (!found)
        return false;
    const auto hangingCrease = m_creases.find(edgeKey(a, b));
    if (hangingCrease != m_creases.end() && isCrease(crossed.first, crossed.second))
        return false;

    const CreaseInfo *crease = hangingCrease != m_creases.end() ? &hangingCrease->second : nullptr;
    // The crossed edge may end in a free point just past the crossing: the other end of the
    // same gap, drawn a little too long. Splitting the edge there would leave that point on a
    // stub too short to find anything, so the two ends are joined instead.
    if (const std::optional<PointIndex> end = freeEndNear(crossed, crossing, b)) {
        const std::size_t reported = m_problems.size();
        bridge(b, *end, crease);
        resolveEdge(b, *end);
        if (m_points.point(b).neighbours.size() != 1)
            return true;
        // The join lay along an edge already there (b closer to its line than the snapping
        // distance, as where points crowd closer than that) and was merged into it, leaving b
        // as it was: b is joined to the crossed edge where the probe meets it instead.
        m_problems.erase(
            m_problems.begin() + static_cast<std::ptrdiff_t>(reported), m_problems.end());
        if (!areJoined(crossed.first, crossed.second))
            return false;
    }

    PointIndex joining = b;
    if (nearest < kSamePlace) {
        // The point tree keeps the old place: the move is shorter than the snapping distance.
        m_points.point(b).position = crossing;
        if (nearest > kSilentMove) {
            auto problem = quorvel::makeProblem(quorvel::codes::kHangingEndMoved);
            problem->addSegment(aPosition, bPosition);
            problem->addPoint(crossing);
            appendProblem(problem);
        }
    } else {
        joining = m_points.findOrAdd(crossing);
        bridge(b, joining, crease);
    }
    splitEdge(crossed.first, crossed.second, joining);
    return m_points.point(b).neighbours.size() != 1;
}

std::optional<PointIndex> LoopFinder::freeEndNear(
    const EdgeKey &edge, const Point2 &at, PointIndex hanging) const
{
    std::optional<PointIndex> nearest;
    double best = kHangingProbe * kHangingProbe;
    for (const PointIndex end : { edge.first, edge.second }) {
        const double distance = squaredDistance(m_points.position(end), at);
        if (end != hanging && m_points.point(end).neighbours.size() == 1 && distance <= best
            && !areJoined(end, hanging)) {
            nearest = end;
            best = distance;
        }
    }
    return nearest;
}

void LoopFinder::bridge(PointIndex from, PointIndex to, const CreaseInfo *crease)
{
    if (to != from && !areJoined(from, to)) {
        join(from, to);
        if (crease)
            m_creases[edgeKey(from, to)] = *crease;
    }
    auto problem = quorvel::makeProblem(quorvel::codes::kHangingEndExtended);
    problem->addSegment(m_points.position(from), m_points.position(to));
    problem->addPoint(m_points.position(to));
    appendProblem(problem);
}

void LoopFinder::joinHangingEndPairs()
{
    std::vector<PointIndex> ends;
    for (PointIndex index = 0; index < m_points.size(); ++index) {
        if (m_points.point(index).neighbours.size() == 1)
            ends.push_back(index);
    }
    // Sorted by x, the ends within reach of one follow it closely.
    std::sort(ends.begin(), ends.end(), [this](PointIndex l, PointIndex r) {
        const double lx = m_points.position(l).x;
        const double rx = m_points.position(r).x;
        return lx < rx || (lx == rx && l < r);
    });
    struct EndPair
    {
        double distance;
        PointIndex first;
        PointIndex second;
        bool operator<(const EndPair &o) const
        {
            return std::tie(distance, first, second) < std::tie(o.distance, o.first, o.second);
        }
    };
    std::vector<EndPair> pairs;
    const double reach = kHangingProbe * kHangingProbe;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const Point2 &from = m_points.position(ends[i]);
        for (std::size_t j = i + 1;
             j < ends.size() && m_points.position(ends[j]).x - from.x <= kHangingProbe; ++j) {
            const double distance = squaredDistance(from, m_points.position(ends[j]));
            if (distance <= reach)
                pairs.push_back(
                    { distance, std::min(ends[i], ends[j]), std::max(ends[i], ends[j]) });
        }
    }
    std::sort(pairs.begin(), pairs.end());

    const auto isHanging
        = [this](PointIndex index) { return m_points.point(index).neighbours.size() == 1; };
    const auto hangsOnCrease = [this](PointIndex index) {
        return isCrease(index, m_points.point(index).neighbours.front());
    };
    for (const EndPair &pair : pairs) {
        const PointIndex b = pair.first;
        const PointIndex c = pair.second;
        // Ends joined already, or by their own short edge, and two creases (as in
        // fixHangingEnd) stay as they are.
        if (!isHanging(b) || !isHanging(c) || areJoined(b, c)
            || (hangsOnCrease(b) && hangsOnCrease(c)))
            continue;
        bridge(b, c, nullptr);
        resolveEdge(b, c);
    }
}

quorvel::ProblemPtr LoopFinder::pointsTreeOverlay() const
{
    auto overlay = quorvel::makeNamedProblem("Points tree", "");
    std::vector<const PointsList::Node *> pending { m_points.root().get() };
    while (!pending.empty()) {
        const PointsList::Node *node = pending.back();
        pending.pop_back();
        if (node->isLeaf())
            continue;
        const DrawingBounds &b = node->bounds;
        if (node->axis == 0) {
            const double e = std::min(0.025 * (b.maxY - b.minY), 10.0);
            overlay->addSegment(
                Point2 { node->split, b.minY + e }, Point2 { node->split, b.maxY - e });
        } else {
            const double e = std::min(0.025 * (b.maxX - b.minX), 10.0);
            overlay->addSegment(
                Point2 { b.minX + e, node->split }, Point2 { b.maxX - e, node->split });
        }
        // Pre-order: the low subtree before the high one.
        pending.push_back(node->high.get());
        pending.push_back(node->low.get());
    }
    return overlay;
}

} // namespace quorvel4
