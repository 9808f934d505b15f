/*
 * Finds straight pieces that lie on top of each other and cuts the shared stretch out of the later
 * one. splitOverlaps works through a queue that can grow while it runs: accepted pieces go into a
 * grid for lookup, and what remains of an overlapping item is queued to be tested again.
 * checkForOverlapping runs the same sweep over cuts and creases together, only for the problems it
 * reports.
 */
#include "fold/quorvel23/overlaps.h"

#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/SegmentIndex.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace quorvel23 {

namespace {

constexpr double kOffLine = 0.008726646259971648;
constexpr double kAlong = 0.01;
constexpr double kShortStretch = 10.0;

} // namespace

quorvel::ProblemPtr makeOverlapProblem()
{
    return quorvel::makeProblem(quorvel::codes::kOverlappingElements);
}

template <class Segment>
std::vector<Segment> splitOverlaps(
    std::vector<Segment> queue, quorvel::Problems &problems, const ProblemFactory &makeProblem)
{
    std::vector<Segment> accepted;
    // The bounds of the starting queue are enough, as pieces queued later are stretches of items
    // already in it.
    quorvel4::SegmentIndex grid(quorvel4::SegmentIndex::boundsOf(queue));
    auto accept = [&](const Segment &item) {
        // The id has to be the index the item is about to get in accepted, so this comes before
        // the push_back.
        grid.insert(std::uint32_t(accepted.size()), item.start, item.end);
        accepted.push_back(item);
    };
    for (std::size_t c = 0; c < queue.size(); ++c) {
        // This is a copy because the push_back calls below may move the queue's storage.
        const Segment item = queue[c];
        const Point2 s = item.start;
        const Point2 e = item.end;
        const double f = glm::length(e - s);
        // Without length an item has no line that anything could lie along.
        if (accepted.empty() || !(f > 0.0)) {
            accept(item);
            continue;
        }
        const Point2 u = (e - s) / f;
        bool overlaps = false;
        double lo = 0.0, hi = 0.0;
        for (std::uint32_t id : grid.nearInOrder(s, e, kAlong)) {
            const Point2 a = accepted[id].start - s;
            const Point2 b = accepted[id].end - s;
            if (std::abs(quorvel::cross(u, a)) > kOffLine
                || std::abs(quorvel::cross(u, b)) > kOffLine)
                continue;
            const double t0 = glm::dot(a, u);
            const double t1 = glm::dot(b, u);
            hi = std::max(t0, t1);
            lo = std::min(t0, t1);
            // For an item from 0 to 100 and an accepted piece from 30 to 50, lo is 30 and hi is
            // 50, leaving 0 to 30 and 50 to 100. Those only touch the piece, and the 0.01 margin
            // lets them pass when their turn comes.
            if (hi >= kAlong && lo <= f - kAlong) {
                overlaps = true;
                break;
            }
        }
        if (!overlaps) {
            accept(item);
            continue;
        }
        auto problem = makeProblem();
        // The accepted piece may reach past the item, so the reported stretch is clamped to the
        // item's own length.
        const Point2 p = s + u * std::max(lo, 0.0);
        const Point2 q = s + u * std::min(f, hi);
        problem->addSegment(p, q);
        if (glm::length(q - p) < kShortStretch)
            problem->addPoint(p);
        problems.push_back(problem);
        if (lo > kAlong) {
            Segment before = item;
            before.end = s + u * lo;
            queue.push_back(before);
        }
        if (hi < f - kAlong) {
            Segment after = item;
            after.start = s + u * hi;
            queue.push_back(after);
        }
    }
    return accepted;
}

// The template's body is in this file, so a further segment type needs its own instantiation here.
template std::vector<CutEdge> splitOverlaps(
    std::vector<CutEdge>, quorvel::Problems &, const ProblemFactory &);
template std::vector<sFoldEdge> splitOverlaps(
    std::vector<sFoldEdge>, quorvel::Problems &, const ProblemFactory &);

void checkForOverlapping(const std::vector<CutEdge> &cuts, const std::vector<sFoldEdge> &creases,
    quorvel::Problems &problems)
{
    // Cuts go first so that they are accepted before the creases; where the two overlap, the
    // crease is reported.
    std::vector<CutEdge> queue = cuts;
    for (const sFoldEdge &crease : creases) {
        if (glm::length(crease.end - crease.start) >= kTolerance)
            queue.push_back({ crease.start, crease.end });
    }
    splitOverlaps(std::move(queue), problems, makeOverlapProblem);
}

} // namespace quorvel23
