/*
 * Finds the loops of a dieline that cannot stay, loop 0 being the outline they are measured
 * against. checkHoles builds a LoopIndex for each loop, tests a hole against the outline first and
 * then against the loops after it, and collects the failing ones in a list. prepare erases the
 * loops named there and runs the check again on the rest.
 */
#include "fold/quorvel23/holes.h"

#include "fold/engine/problemCodes.h"
#include "fold/quorvel23/LoopIndex.h"

#include <memory>

namespace quorvel23 {

namespace {

// Boxes further apart than this hold loops that neither cross nor contain each other.
constexpr double kBoxSlack = 0.02;

void report(std::int32_t code, const std::vector<Point2> &loop, quorvel::Problems &problems)
{
    auto problem = quorvel::makeProblem(code);
    for (std::size_t k = 0; k < loop.size(); ++k)
        problem->addSegment(loop[k], loop[(k + 1) % loop.size()]);
    problems.push_back(problem);
}

// With the slack, a box ending at x = 10 and one starting at x = 10.015 still go on to the full
// test, while a start at x = 10.03 counts as apart.
bool boxesApart(const LoopIndex &a, const LoopIndex &b)
{
    return a.boxMax().x + kBoxSlack < b.boxMin().x || b.boxMax().x + kBoxSlack < a.boxMin().x
        || a.boxMax().y + kBoxSlack < b.boxMin().y || b.boxMax().y + kBoxSlack < a.boxMin().y;
}

} // namespace

std::vector<std::size_t> checkHoles(
    const Rules &rules, const std::vector<std::vector<Point2>> &loops, quorvel::Problems &problems)
{
    std::vector<std::size_t> drop;
    const std::size_t n = loops.size();
    if (n <= 1)
        return drop;
    // Empty loops get an index too, so that index[i] and loops[i] stay the same loop.
    std::vector<std::unique_ptr<LoopIndex>> index;
    for (const auto &loop : loops)
        index.push_back(std::make_unique<LoopIndex>(loop));
    std::vector<bool> dropped(n, false);
    auto dropLoop = [&](std::size_t i) {
        drop.push_back(i);
        dropped[i] = true;
    };

    for (std::size_t i = 1; i < n; ++i) {
        if (dropped[i])
            continue;
        if (loops[i].empty()) {
            dropLoop(i);
            continue;
        }
        // Both tests are needed: around a notch in the outline, all corners of a hole can lie
        // inside while one of its edges crosses out.
        if (!index[0]->contains(loops[i]) || index[0]->crossedBy(rules, loops[i])) {
            report(quorvel::codes::kOutsideHoleOrCut, loops[i], problems);
            dropLoop(i);
            continue;
        }
        for (std::size_t d = i + 1; d < n; ++d) {
            if (dropped[d])
                continue;
            if (loops[d].empty()) {
                dropLoop(d);
                continue;
            }
            if (boxesApart(*index[i], *index[d]))
                continue;
            // A crossing pair loses the later loop, a nested pair the inner one.
            if (index[d]->crossedBy(rules, loops[i])) {
                report(quorvel::codes::kIntersectingHoles, loops[d], problems);
                dropLoop(d);
            } else if (index[d]->contains(loops[i])) {
                report(quorvel::codes::kIntersectingHoles, loops[i], problems);
                dropLoop(i);
            } else if (index[i]->contains(loops[d])) {
                report(quorvel::codes::kIntersectingHoles, loops[d], problems);
                dropLoop(d);
            }
        }
    }
    return drop;
}

} // namespace quorvel23

namespace quorvel {

bool loopInsideLoop(const std::vector<Point2> &p, const std::vector<Point2> &q)
{
    return quorvel23::LoopIndex(q).contains(p);
}

} // namespace quorvel
