// Classification of the loop tree and the hanging groups.

#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/InnerLoop.h"
#include "fold/quorvel4/LoopFinder.h"
#include "fold/quorvel4/Outline.h"

#include <algorithm>

namespace quorvel4 {

namespace {

// Whether a face joined to the rest of the main outline only by creases lying on the outline,
// or a crease-free face along the outline that is not the whole outline, stands on its own.
bool isSeparateFace(
    const InnerLoop &face, const Outline &main, const std::map<EdgeKey, CreaseInfo> &creases)
{
    // With a crease on its boundary, a face can stand alone only if the main outline has creases
    // too and is not this very face. One crease off the outline is enough to tie it to a
    // neighbouring face.
    if (face.creaseOnBoundary) {
        if (!main.creaseOnBoundary || face.edges == main.edges)
            return false;
        return std::all_of(face.edges.begin(), face.edges.end(), [&](const EdgeKey &edge) {
            return creases.count(edgeKey(edge.first, edge.second)) == 0
                || main.edges.count(edge) != 0;
        });
    }
    // A crease-free face that holds every edge of the main outline is the whole sheet. If even one
    // outline edge is missing from it, a cut divides it from the rest.
    return std::any_of(main.edges.begin(), main.edges.end(),
        [&](const EdgeKey &edge) { return face.edges.count(edge) == 0; });
}

} // namespace

// Walks the loop tree from the main outline down, through faces to the outlines nested in them.
// Crease and separate-face findings are made only for the main outline, the nesting finding only
// for the others. It reads m_creases, so it has to run before attachHangingElements erases the
// hanging creases.
void LoopFinder::classifyLoops(const std::shared_ptr<Outline> &outline)
{
    const bool isMain = !outline || outline == m_mainOutline;
    const std::shared_ptr<Outline> &loop = isMain ? m_mainOutline : outline;
    if (!loop)
        return;

    if (isMain) {
        if (loop->creaseOnBoundary) {
            auto problem = quorvel::makeProblem(quorvel::codes::kCreaseInMainOutline);
            const std::size_t count = loop->points.size();
            for (std::size_t i = 0; i < count; ++i) {
                // The loop is closed, so the first point pairs with the last: with four points the
                // pairs are 3-0, 0-1, 1-2 and 2-3.
                const PointIndex earlier = loop->points[(i + count - 1) % count];
                const PointIndex later = loop->points[i];
                if (isCrease(earlier, later))
                    problem->addSegment(m_points.position(later), m_points.position(earlier));
            }
            appendProblem(problem);
        }
        for (const std::shared_ptr<InnerLoop> &face : loop->children) {
            if (!face->touchesOutline || !isSeparateFace(*face, *loop, m_creases))
                continue;
            auto problem = quorvel::makeProblem(quorvel::codes::kSeparateElement);
            addLoopGeometry(*problem, *face, face->closed);
            appendProblem(problem);
        }
    } else {
        // The owner is held weakly and may be empty. A detached loop is reported only when its
        // owner is detached as well; one level of detachment is accepted.
        const std::shared_ptr<Outline> owner = loop->owner.lock();
        if (loop->detached && owner && owner->detached) {
            auto problem = quorvel::makeProblem(quorvel::codes::kNestedElement);
            addLoopGeometry(*problem, *loop, loop->closed);
            addLoopGeometry(*problem, *owner, owner->closed);
            appendProblem(problem);
        }
    }

    for (const std::shared_ptr<InnerLoop> &face : loop->children) {
        // Nested outlines must not be empty pointers: an empty one would stand for the main
        // outline and start the walk again from the top.
        for (const std::shared_ptr<Outline> &nested : face->children)
            classifyLoops(nested);
    }
}

void LoopFinder::collectLoopPoints(const Outline &outline, std::set<PointIndex> &points) const
{
    points.insert(outline.points.begin(), outline.points.end());
    for (const std::shared_ptr<InnerLoop> &face : outline.children) {
        points.insert(face->points.begin(), face->points.end());
        for (const std::shared_ptr<Outline> &nested : face->children)
            collectLoopPoints(*nested, points);
    }
}

// Collects hanging edges that share points into groups, with the points of all loops as barriers.
// Two tails from the same loop corner stay two groups, because the shared corner does not join
// them.
void LoopFinder::groupHangingEdges()
{
    if (!m_mainOutline)
        return;
    std::set<PointIndex> loopPoints;
    collectLoopPoints(*m_mainOutline, loopPoints);

    // Returns the index of the first group holding the point, or the number of groups when there
    // is none. Passing that number as `skip` leaves no group out.
    const auto groupHolding = [this](PointIndex point, std::size_t skip) {
        for (std::size_t g = 0; g < m_hangingGroups.size(); ++g) {
            if (g != skip && m_hangingGroups[g].pointSet.count(point) != 0)
                return g;
        }
        return m_hangingGroups.size();
    };

    for (const EdgeKey &edge : m_hangingEdges) {
        // Turns the edge so that a loop point at its first end becomes b. The group is then looked
        // up by the other end: with 1 on a loop, edge 1-5 starts group {5, 1}, and edge 5-6 joins
        // it through 5.
        const bool reversed = loopPoints.count(edge.first) != 0;
        const PointIndex a = reversed ? edge.second : edge.first;
        const PointIndex b = reversed ? edge.first : edge.second;
        std::size_t group = groupHolding(a, m_hangingGroups.size());
        if (group == m_hangingGroups.size())
            m_hangingGroups.push_back(HangingGroup { { a }, {} });
        m_hangingGroups[group].pointSet.insert(b);
        m_hangingGroups[group].edges.emplace_back(a, b);
        // Reaching a loop point never merges two groups.
        if (loopPoints.count(b) != 0)
            continue;
        // b has just been put into this edge's own group, so that group is skipped. Edges 5-6, 7-8
        // and then 6-7 first make two groups; the third edge finds 7 in the other one and merges
        // both into {5, 6, 7, 8}.
        const std::size_t other = groupHolding(b, group);
        if (other == m_hangingGroups.size())
            continue;
        HangingGroup &into = m_hangingGroups[group];
        HangingGroup &from = m_hangingGroups[other];
        into.pointSet.insert(from.pointSet.begin(), from.pointSet.end());
        into.edges.insert(into.edges.end(), from.edges.begin(), from.edges.end());
        // Erased last, since it shifts the later groups and makes both references unusable.
        // Neither they nor the `group` index are used after this.
        m_hangingGroups.erase(m_hangingGroups.begin() + static_cast<std::ptrdiff_t>(other));
    }
    m_hangingEdges.clear();
}

// Finds the deepest outline that holds every point of the group, or none when a single point lies
// outside. Only points are tested, not the edges between them.
std::shared_ptr<Outline> LoopFinder::findOutlineForGroup(
    const HangingGroup &group, const std::shared_ptr<Outline> &outline) const
{
    for (PointIndex index : group.pointSet) {
        // A point on the outline itself counts as held, so the result does not hang on how the
        // polygon test treats its own boundary.
        if (outline->pointSet.count(index) != 0)
            continue;
        const quorvel::Point2 &position = m_points.position(index);
        if (!outline->bounds.contains(position) || !insidePolygon(position, *outline))
            return nullptr;
    }
    for (const std::shared_ptr<InnerLoop> &face : outline->children) {
        for (const std::shared_ptr<Outline> &nested : face->children) {
            if (std::shared_ptr<Outline> deeper = findOutlineForGroup(group, nested))
                return deeper;
        }
    }
    return outline;
}

// Picks one finding per group from where it lies: outside the main outline, in a detached outline,
// or on the sheet with creases in it. A group on the sheet made only of cuts is not reported.
void LoopFinder::attachHangingElements()
{
    if (!m_mainOutline)
        return;
    bool mainOutlineShown = false;
    for (const HangingGroup &group : m_hangingGroups) {
        bool holdsCreases = false;
        for (const EdgeKey &edge : group.edges) {
            // Erases every crease of the group, reported or not, so the loop must not stop at the
            // first one found. Afterwards isCrease and creases() no longer know these edges.
            if (m_creases.erase(edgeKey(edge.first, edge.second)) != 0)
                holdsCreases = true;
        }
        const std::shared_ptr<Outline> home = findOutlineForGroup(group, m_mainOutline);
        std::int32_t code = 0;
        if (!home) {
            code = quorvel::codes::kHangingOutside;
        } else if (home->detached) {
            const std::shared_ptr<Outline> owner = home->owner.lock();
            // Inside a hole; deeper inside a loose piece nobody folds, so nothing to say.
            if (!owner || !owner->detached)
                code = quorvel::codes::kHangingInHole;
        } else if (holdsCreases) {
            code = quorvel::codes::kHangingWithCreases;
        }
        if (code != 0) {
            auto problem = quorvel::makeProblem(code);
            for (const EdgeKey &edge : group.edges)
                problem->addSegment(m_points.position(edge.first), m_points.position(edge.second));
            for (PointIndex index : group.pointSet) {
                if (m_points.point(index).neighbours.size() == 1)
                    problem->addPoint(m_points.position(index));
            }
            appendProblem(problem);
        }
        // The main outline is added once, after the first group found outside it, however many
        // more follow.
        if (!home && !mainOutlineShown) {
            mainOutlineShown = true;
            auto main = quorvel::makeProblem(quorvel::codes::kMainOutline);
            addLoopGeometry(*main, *m_mainOutline, m_mainOutline->closed);
            appendProblem(main);
        }
    }
}

} // namespace quorvel4
