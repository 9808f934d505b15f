// Segment input and the drawing checks of LoopFinder.

#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/CurveFlattener.h"
#include "fold/quorvel4/LoopFinder.h"
#include "fold/quorvel4/planarGeometry.h"

#include <cmath>
#include <vector>

namespace quorvel4 {

namespace {

using quorvel::Point2;

// Curves are never split below a chord of 1 pt.
constexpr double kCutMinimumChord = 1.0;
// Flattened points closer than 0.01 pt to the last kept one are skipped.
constexpr double kSkipSquared = 0.0001;
// A crease is straight when both control points lie within 0.01 pt of their end points.
constexpr double kStraightControlSquared = 0.0001;
// Creases shorter than 10 pt are too short to judge their slope.
constexpr double kShortCreaseSquared = 100.0;
// Offsets below this count as exactly axis-aligned.
constexpr double kAxisAligned = 0.01;
constexpr double kHalfPi = 1.5707963267948966;
// A crease continues another when their lines are within 0.01 pt.
constexpr double kContinuesSquared = 0.0001;

} // namespace

// Turns the curve into a chain of straight cut edges; the null fold passed to addEdge is what
// tells them from creases. The flattener must yield at least one point, since both back() and
// size() - 1 rely on it.
void LoopFinder::addCutSegment(const quorvel::CubicSegment &segment, double lod)
{
    std::vector<Point2> flat;
    CurveFlattener(segment, lod, kCutMinimumChord).flatten(flat);
    // The segment's end point gets its index before any other point of the segment.
    m_points.findOrAdd(flat.back());
    const std::size_t last = flat.size() - 1;
    std::size_t kept = 0;
    for (std::size_t i = 1; i <= last; ++i) {
        // Distance is measured from the last kept point, not the previous one, so tiny steps add
        // up: with points at 0, 0.004, 0.008 and 0.012 the middle two are skipped and one edge
        // runs from 0 to 0.012. The last point is taken however close it is, otherwise the chain
        // would stop short of the segment's end and leave a gap.
        if (squaredDistance(flat[i], flat[kept]) >= kSkipSquared || i == last) {
            addEdge(flat[i], flat[kept], nullptr);
            kept = i;
        }
    }
}

void LoopFinder::addCreaseSegment(const quorvel::CubicSegment &segment, const quorvel::Fold &fold)
{
    const bool straight
        = squaredDistance(segment.control1, segment.start) <= kStraightControlSquared
        && squaredDistance(segment.end, segment.control2) <= kStraightControlSquared;
    if (straight) {
        addEdge(segment.start, segment.end, &fold);
        return;
    }
    // A crease that is not straight is only reported. It adds no edge, so the later checks and the
    // loop search work as if it had not been drawn.
    auto problem = quorvel::makeProblem(quorvel::codes::kCreaseNotStraight);
    problem->addCurve(segment);
    appendProblem(problem);
}

// Scans for the first cut edge and stops there. Without one the layout counts as empty, even if it
// holds creases; with one, the only thing left to report is that there are no creases at all.
void LoopFinder::checkContents()
{
    if (m_points.size() == 0) {
        appendProblem(quorvel::makeProblem(quorvel::codes::kLayoutIsEmpty));
        return;
    }
    for (PointIndex index = 0; index < m_points.size(); ++index) {
        for (PointIndex neighbour : m_points.point(index).neighbours) {
            if (isCrease(index, neighbour))
                continue;
            if (m_creases.empty())
                appendProblem(quorvel::makeProblem(quorvel::codes::kNoCreaseLines));
            return;
        }
    }
    // Reached when no point has a cut edge: the drawing has creases only, or points without edges.
    appendProblem(quorvel::makeProblem(quorvel::codes::kLayoutIsEmpty));
}

// Checks two rules of the neighbour lists: no point is its own neighbour, and no neighbour is
// listed twice. Each broken rule gives at most one problem, made and appended at the first find
// and then filled through the same pointer.
void LoopFinder::checkConsistency()
{
    quorvel::ProblemPtr selfJoined;
    quorvel::ProblemPtr joinedTwice;
    for (PointIndex index = 0; index < m_points.size(); ++index) {
        const PointsList::Point &point = m_points.point(index);
        const std::vector<PointIndex> &neighbours = point.neighbours;
        for (std::size_t k = 0; k < neighbours.size(); ++k) {
            if (neighbours[k] == index) {
                if (!selfJoined) {
                    selfJoined = quorvel::makeProblem(quorvel::codes::kUnexpectedError);
                    appendProblem(selfJoined);
                }
                selfJoined->addPoint(point.position);
            }
            // Compares every pair of entries once. A neighbour listed three times gives three
            // equal pairs (0-1, 0-2, 1-2), so its segment is added three times from this end.
            for (std::size_t j = k + 1; j < neighbours.size(); ++j) {
                if (neighbours[j] != neighbours[k])
                    continue;
                if (!joinedTwice) {
                    joinedTwice = quorvel::makeProblem(quorvel::codes::kUnexpectedError);
                    appendProblem(joinedTwice);
                }
                const Point2 &other = m_points.position(neighbours[k]);
                joinedTwice->addSegment(point.position, other);
                joinedTwice->addPoint(point.position);
                joinedTwice->addPoint(other);
            }
        }
    }
}

// Measures only points joined by an edge; two close points without an edge between them are not
// reported here. All finds share one problem, which is appended only if it received a segment.
void LoopFinder::checkClosePoints()
{
    auto problem = quorvel::makeProblem(quorvel::codes::kPointsTooClose);
    for (PointIndex index = 0; index < m_points.size(); ++index) {
        const Point2 &position = m_points.position(index);
        for (PointIndex neighbour : m_points.point(index).neighbours) {
            // An edge is stored at both its ends, so it is measured only from the lower index.
            if (neighbour < index)
                continue;
            const Point2 &other = m_points.position(neighbour);
            if (squaredDistance(position, other) <= kTooCloseSquared) {
                problem->addSegment(position, other);
                problem->addPoint(position);
                problem->addPoint(other);
            }
        }
    }
    if (!problem->segments.empty())
        appendProblem(problem);
}

// Judges each stored crease edge by itself, so a crease that was split at crossings is measured
// piece by piece, and pieces under 10 pt are passed over.
void LoopFinder::checkAlmostAxisAligned()
{
    for (const auto &crease : m_creases) {
        const Point2 &s = m_points.position(crease.first.first);
        const Point2 &e = m_points.position(crease.first.second);
        if (squaredDistance(s, e) < kShortCreaseSquared)
            continue;
        // Absolute offsets fold every direction into the range from 0 to 90 degrees, so one
        // comparison near each end of that range covers creases drawn either way round.
        const double dx = std::fabs(s.x - e.x);
        const double dy = std::fabs(s.y - e.y);
        if (dx < kAxisAligned || dy < kAxisAligned)
            continue;
        // For example, a crease with dx 100 and dy 1 has an angle of about 0.57 degrees and is
        // almost horizontal; with dy 2 it is about 1.15 degrees and passes as a deliberate slope.
        const double alpha = std::atan2(dy, dx);
        std::int32_t code = 0;
        if (std::fabs(alpha - kHalfPi) < kOneDegree)
            code = quorvel::codes::kAlmostVertical;
        else if (alpha < kOneDegree)
            code = quorvel::codes::kAlmostHorizontal;
        if (code == 0)
            continue;
        auto problem = quorvel::makeProblem(code);
        problem->addSegment(s, e);
        appendProblem(problem);
    }
}

// Tells whether the crease from `other` stops at `end` among creases that all leave at an angle. A
// dangling end, a point with five or more edges, a point touched by any cut, and a point where
// some crease carries the line on are all accepted.
bool LoopFinder::creaseEndIsInvalid(PointIndex end, PointIndex other) const
{
    const std::vector<PointIndex> &neighbours = m_points.point(end).neighbours;
    if (neighbours.size() < 2 || neighbours.size() > 4)
        return false;
    for (PointIndex neighbour : neighbours) {
        if (!isCrease(end, neighbour))
            return false;
    }
    const Point2 &p = m_points.position(end);
    const Point2 &q = m_points.position(other);
    const double creaseLength = squaredDistance(p, q);
    for (PointIndex neighbour : neighbours) {
        if (neighbour == other)
            continue;
        const Point2 &o = m_points.position(neighbour);
        // Measure the shorter edge's far end against the longer edge's line.
        const double offset = creaseLength > squaredDistance(p, o)
            ? squaredDistanceFromLine(p, q, o)
            : squaredDistanceFromLine(p, o, q);
        // Measuring the shorter edge gives the smaller offset for the same angle. At 0.005 radians
        // between edges of 1 and 100 pt, the short end is 0.005 pt off the line and continues it,
        // while the long end would be 0.5 pt off and fail.
        if (offset < kContinuesSquared)
            return false;
    }
    return true;
}

void LoopFinder::checkCreaseEnds()
{
    // If three creases meet at equal angles, all three are invalid. Removing them during the scan
    // would leave the last one alone at the point, where a single neighbour is accepted, so the
    // result would depend on the order.
    std::vector<EdgeKey> invalid;
    for (const auto &crease : m_creases) {
        const PointIndex s = crease.first.first;
        const PointIndex e = crease.first.second;
        const bool startInvalid = creaseEndIsInvalid(s, e);
        const bool endInvalid = creaseEndIsInvalid(e, s);
        if (!startInvalid && !endInvalid)
            continue;
        auto problem = quorvel::makeProblem(quorvel::codes::kInvalidCreaseLine);
        problem->addSegment(m_points.position(s), m_points.position(e));
        if (startInvalid)
            problem->addPoint(m_points.position(s));
        if (endInvalid)
            problem->addPoint(m_points.position(e));
        appendProblem(problem);
        invalid.push_back(crease.first);
    }
    // Removed only after the scan, so that later creases are still tested against these.
    for (const EdgeKey &key : invalid)
        removeEdge(key.first, key.second);
}

void LoopFinder::fixHangingEnds()
{
    bool repaired = true;
    // A repair can add an edge that an end visited earlier in the same pass can now reach, so the
    // passes repeat until one changes nothing.
    while (repaired) {
        repaired = false;
        // The count is re-read on every step: repairs may add points.
        for (PointIndex index = 0; index < points().size(); ++index) {
            // The reference is taken afresh for each point and not used after the call, because a
            // repair that adds points may move the vector's storage. The neighbour's index is
            // passed by value.
            const auto &neighbours = points()[index].neighbours;
            if (neighbours.size() == 1 && fixHangingEnd(neighbours.front(), index))
                repaired = true;
        }
    }
    // Joining two ends leaves no new one behind: one round is enough.
    joinHangingEndPairs();
}

} // namespace quorvel4
