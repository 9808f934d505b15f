// Hanging-edge peeling, outlines, faces and their nesting.

#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/InnerLoop.h"
#include "fold/quorvel4/LoopFinder.h"
#include "fold/quorvel4/Outline.h"
#include "fold/quorvel4/planarGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

namespace quorvel4 {

using quorvel::Point2;

// Works on the visit counts alone and removes no edge: a point is spent once its visits equal its
// number of neighbours. A chain is followed from its free end to the first point that does not
// have exactly two neighbours, and its edges go into m_hangingEdges in walking order.
void LoopFinder::collectHangingEdges()
{
    bool started = true;
    // Peeling can leave a junction with a single edge, and that junction may have a lower index
    // than the point just handled, hence another pass. With three neighbours and two peeled chains
    // its visits are 2, and 2 + 1 equals 3, so it starts a chain itself.
    while (started) {
        started = false;
        for (PointIndex index = 0; index < m_points.size(); ++index) {
            PointsList::Point &start = m_points.point(index);
            // One unconsumed edge left: a free end, or a junction whose other edges are peeled.
            if (start.visits + 1 != start.neighbours.size())
                continue;
            started = true;
            // The start is spent before the walk begins; otherwise the next point could pick it as
            // an open neighbour and lead straight back.
            start.visits = start.neighbours.size();
            PointIndex current = index;
            for (;;) {
                std::optional<PointIndex> next;
                for (PointIndex neighbour : m_points.point(current).neighbours) {
                    if (isOpen(neighbour)) {
                        next = neighbour;
                        break;
                    }
                }
                if (!next)
                    break;
                PointsList::Point &reached = m_points.point(*next);
                ++reached.visits;
                m_hangingEdges.emplace_back(current, *next);
                // A point with two neighbours is passed through and takes two visits, one for the
                // way in and one for the way out. At a junction only the peeled edge is counted,
                // and the outer loop decides whether it is now an end.
                if (reached.neighbours.size() != 2)
                    break;
                ++reached.visits;
                current = *next;
            }
        }
    }
}

// Returns the next outline, walked clockwise, or null once no open point is left. A walk that hits
// a dead end is returned as well, so callers must check closed. The start is stored once in
// points, while edges also holds the closing edge. The caller has to set m_mainOutline after the
// first call, since its absence selects the stricter walking rule.
std::shared_ptr<Outline> LoopFinder::makeOutline()
{
    for (;;) {
        // The left-most open point, the top-most of those; equal positions: the highest index.
        if (m_outlineStarts.size() != m_points.size()) {
            // The order is kept between calls and the cursor only moves forward, which works
            // because visits grow and a spent point does not open again. A changed number of
            // points starts it afresh.
            m_outlineStarts.resize(m_points.size());
            std::iota(m_outlineStarts.begin(), m_outlineStarts.end(), PointIndex(0));
            // Left to right matters for nesting: an outline inside another has its left-most point
            // further right, so the outer one is found first and its faces exist when
            // findContainer places the inner one.
            std::sort(
                m_outlineStarts.begin(), m_outlineStarts.end(), [this](PointIndex a, PointIndex b) {
                    const Point2 &p = m_points.position(a);
                    const Point2 &q = m_points.position(b);
                    if (p.x != q.x)
                        return p.x < q.x;
                    if (p.y != q.y)
                        return p.y > q.y;
                    return a > b;
                });
            m_outlineCursor = 0;
        }
        while (
            m_outlineCursor < m_outlineStarts.size() && !isOpen(m_outlineStarts[m_outlineCursor]))
            ++m_outlineCursor;
        if (m_outlineCursor == m_outlineStarts.size())
            return nullptr;
        const std::optional<PointIndex> start = m_outlineStarts[m_outlineCursor];

        // The first edge turns least clockwise from straight up.
        const Point2 &startPosition = m_points.position(*start);
        std::optional<PointIndex> first;
        double firstAngle = 0.0;
        for (PointIndex neighbour : m_points.point(*start).neighbours) {
            if (!isOpen(neighbour))
                continue;
            const Point2 offset = m_points.position(neighbour) - startPosition;
            // With x passed first, the angle is 0 straight up and grows clockwise: offset (1, 1)
            // gives 45 degrees and (1, 0) gives 90, so the first of these wins.
            const double angle = std::atan2(offset.x, offset.y);
            if (angle < 0.0)
                continue;
            if (!first || angle < firstAngle) {
                first = neighbour;
                firstAngle = angle;
            }
        }
        if (!first) {
            // Without this visit the loop would pick the same point forever; repeated visits spend
            // it and let the cursor move on.
            ++m_points.point(*start).visits;
            continue;
        }

        auto outline = std::make_shared<Outline>();
        // The main outline may not pass a point twice; later outlines may not walk an edge
        // twice in one direction.
        const bool isMain = !m_mainOutline;
        outline->points.push_back(*start);
        outline->pointSet.insert(*start);
        PointIndex from = *start;
        PointIndex at = *first;
        for (;;) {
            outline->points.push_back(at);
            outline->pointSet.insert(at);
            // Stored in walking direction, so a bridge walked out and back gives two different
            // entries.
            outline->edges.emplace(from, at);
            const Point2 direction = unitOrZero(m_points.position(at) - m_points.position(from));
            std::optional<PointIndex> next;
            double nextAngle = 0.0;
            for (PointIndex neighbour : m_points.point(at).neighbours) {
                if (neighbour == from || !isOpen(neighbour))
                    continue;
                if (isMain) {
                    // The start is exempt, since reaching it again is what closes the outline.
                    if (neighbour != *start && outline->pointSet.count(neighbour) != 0)
                        continue;
                } else if (outline->edges.count(EdgeKey { at, neighbour }) != 0) {
                    continue;
                }
                const double angle = turnAngle(
                    direction, unitOrZero(m_points.position(neighbour) - m_points.position(at)));
                // The left-most turn keeps the walk on the outer boundary.
                if (!next || angle > nextAngle) {
                    next = neighbour;
                    nextAngle = angle;
                }
            }
            if (next && *next == *start) {
                outline->edges.emplace(at, *start);
                outline->closed = true;
                break;
            }
            if (!next)
                break;
            from = at;
            at = *next;
        }

        // Counted after the walk, so that isOpen gives the same answers throughout it. The outline
        // uses one visit of a corner and the faces meeting there use the others: a square's corner
        // where a diagonal ends has three neighbours, spent by the outline and two faces.
        for (PointIndex index : outline->points)
            ++m_points.point(index).visits;
        fillLoop(*outline);
        if (outline->closed) {
            outline->creaseOnBoundary = hasCreaseOnBoundary(*outline);
            // Faces along the outline are traced from its edges that are not walked both ways.
            for (const EdgeKey &edge : outline->edges) {
                // A bridge has the outside on both sides, so it bounds no face. Other seeds keep
                // the outline's direction, because the faces lie to the right of a clockwise walk.
                if (outline->edges.count(EdgeKey { edge.second, edge.first }) == 0)
                    outline->seeds.push(Seed { edge.first, edge.second, false });
            }
        }
        return outline;
    }
}

// Needs a closed outline, as makeOutline fills the seeds only then. Closed faces add seeds for the
// far side of their inner edges, so the search spreads inwards from the boundary until the seeds
// run out.
void LoopFinder::findInnerLoops(const std::shared_ptr<Outline> &outline)
{
    while (const std::optional<Seed> seed = outline->seeds.takeFirst()) {
        if (!isOpen(seed->from) || !isOpen(seed->to))
            continue;
        auto face = std::make_shared<InnerLoop>();
        face->parent = outline;
        face->points.push_back(seed->from);
        PointIndex from = seed->from;
        PointIndex at = seed->to;
        for (;;) {
            face->points.push_back(at);
            face->edges.emplace(from, at);
            // The first point is not counted on departure but on return. A plain corner has one of
            // its two visits from the outline; counting it early would spend it, and the walk
            // could not step back onto it.
            ++m_points.point(at).visits;
            const Point2 direction = unitOrZero(m_points.position(at) - m_points.position(from));
            // Back at the start, only a turn sharper than the face's own first edge goes on.
            double limit = std::numeric_limits<double>::max();
            if (at == face->points.front()) {
                // A face can touch itself at its start and must then go on. On returning to a
                // square's corner the first edge is a quarter turn right; an edge straight ahead
                // has a larger angle, so the walk ends there.
                limit = turnAngle(direction,
                    unitOrZero(m_points.position(face->points[1]) - m_points.position(at)));
            }
            std::optional<PointIndex> next;
            double nextAngle = 0.0;
            for (PointIndex neighbour : m_points.point(at).neighbours) {
                if (neighbour == from || face->edges.count(EdgeKey { at, neighbour }) != 0
                    || !isOpen(neighbour))
                    continue;
                const double angle = turnAngle(
                    direction, unitOrZero(m_points.position(neighbour) - m_points.position(at)));
                // The right-most turn keeps the walk inside one face.
                if (angle < limit && (!next || angle < nextAngle)) {
                    next = neighbour;
                    nextAngle = angle;
                }
            }
            if (!next)
                break;
            from = at;
            at = *next;
        }

        if (face->points.back() == face->points.front()) {
            // The start is still repeated at the end of points, so the pairs include the closing
            // edge. A waiting seed in the same direction is dropped, as it would trace this face
            // again.
            for (std::size_t i = 0; i + 1 < face->points.size(); ++i) {
                const PointIndex p = face->points[i];
                const PointIndex q = face->points[i + 1];
                if (outline->seeds.remove(p, q))
                    continue;
                // The other side of an inner edge is a face still to be found.
                if (isOpen(p) && isOpen(q))
                    outline->seeds.push(Seed { q, p, true });
            }
            for (std::size_t i = 0; i + 1 < face->points.size(); ++i) {
                if (outline->edges.count(EdgeKey { face->points[i], face->points[i + 1] }) != 0) {
                    face->touchesOutline = true;
                    break;
                }
            }
            // Removed only after both loops have read the closing pair. From here the face holds
            // its start once, as outlines do, and isInside joins the last point to the first
            // itself.
            face->points.pop_back();
            fillLoop(*face);
            face->closed = true;
            face->creaseOnBoundary = hasCreaseOnBoundary(*face);
            outline->children.push_back(face);
            continue;
        }
        // An open walk from the other side of a face's edge is a dead end, not a face.
        if (seed->reversed)
            continue;
        // Kept among the children although it is no face: findLoops reports it and findContainer
        // passes over it.
        face->closed = false;
        fillLoop(*face);
        outline->children.push_back(face);
    }
}

// Counts the edges crossed by a ray from the point towards larger x; an odd count means inside.
// For a square from (0, 0) to (4, 4) and the point (1, 2), only the right side is crossed, at x =
// 4.
bool LoopFinder::insidePolygon(const Point2 &point, const LoopBase &loop) const
{
    bool inside = false;
    const std::size_t count = loop.points.size();
    for (std::size_t k = 0, previous = count - 1; k < count; previous = k++) {
        const Point2 &pi = m_points.position(loop.points[previous]);
        const Point2 &pj = m_points.position(loop.points[k]);
        // An end exactly at the point's height counts as below it, so a corner on the ray is not
        // counted twice. Horizontal edges are skipped too, which keeps the division from having a
        // zero divisor.
        if ((pi.y > point.y) == (pj.y > point.y))
            continue;
        const double crossing = (point.y - pj.y) * (pi.x - pj.x) / (pi.y - pj.y) + pj.x;
        if (point.x < crossing)
            inside = !inside;
    }
    return inside;
}

// Tells whether a lies within b. Once no edges meet, a is wholly inside or wholly outside, so
// testing its first point is enough. Both loops are taken as closed, the last point joined to the
// first.
bool LoopFinder::isInside(const LoopBase &a, const LoopBase &b) const
{
    if (a.points.empty() || b.points.empty() || !a.bounds.overlaps(b.bounds))
        return false;
    const auto edgeBox = [this](const LoopBase &loop, std::size_t i) {
        DrawingBounds box = DrawingBounds::empty();
        box.extend(m_points.position(loop.points[i]));
        box.extend(m_points.position(loop.points[(i + 1) % loop.points.size()]));
        return box;
    };
    // Only b's edges that reach into a's box can meet an edge of a; a small hole inside a long
    // outline then meets a handful of them instead of all.
    std::vector<std::size_t> nearEdges;
    for (std::size_t j = 0; j < b.points.size(); ++j) {
        if (edgeBox(b, j).overlaps(a.bounds))
            nearEdges.push_back(j);
    }
    const std::size_t bCount = b.points.size();
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        const Point2 &a1 = m_points.position(a.points[i]);
        const Point2 &a2 = m_points.position(a.points[(i + 1) % a.points.size()]);
        // An edge away from b's box cannot meet any of b's edges.
        if (!edgeBox(a, i).overlaps(b.bounds))
            continue;
        for (const std::size_t j : nearEdges) {
            const Point2 &b1 = m_points.position(b.points[j]);
            const Point2 &b2 = m_points.position(b.points[(j + 1) % bCount]);
            if (intersectSegments(a1, a2, b1, b2))
                return false;
        }
    }
    const Point2 &first = m_points.position(a.points.front());
    return b.bounds.contains(first) && insidePolygon(first, b);
}

// Returns the innermost closed face holding the outline, or null if there is none. When a nested
// outline in a face gives no deeper face, that face itself is the answer, so an outline beside a
// hole belongs to the face around both.
std::shared_ptr<InnerLoop> LoopFinder::findContainer(
    const std::shared_ptr<Outline> &loop, const Outline &outline) const
{
    if (!isInside(outline, *loop))
        return nullptr;
    for (const std::shared_ptr<InnerLoop> &face : loop->children) {
        if (!face->closed || !isInside(outline, *face))
            continue;
        // Only a nested outline whose box holds the outline's first point can hold it.
        for (const std::size_t child :
            face->nested.near(m_points.position(outline.points.front()))) {
            const std::shared_ptr<Outline> &nested = face->children[child];
            if (!nested->closed)
                continue;
            if (std::shared_ptr<InnerLoop> deeper = findContainer(nested, outline))
                return deeper;
        }
        return face;
    }
    return nullptr;
}

// The closed argument decides, not the loop's own flag: four points give three segments, plus a
// fourth back to the start when closed.
void LoopFinder::addLoopGeometry(quorvel::Problem &problem, const LoopBase &loop, bool closed) const
{
    const std::size_t count = loop.points.size();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const PointIndex p = loop.points[i];
        const PointIndex q = loop.points[i + 1];
        problem.addSegment(m_points.position(p), m_points.position(q));
        if (closed)
            continue;
        // Free ends of an open path.
        if (m_points.point(p).neighbours.size() == 1)
            problem.addPoint(m_points.position(p));
        if (m_points.point(q).neighbours.size() == 1)
            problem.addPoint(m_points.position(q));
    }
    if (closed && count > 0)
        problem.addSegment(
            m_points.position(loop.points.back()), m_points.position(loop.points.front()));
}

void LoopFinder::findLoops()
{
    bool mainOutlineShown = false;
    while (std::shared_ptr<Outline> outline = makeOutline()) {
        if (!m_mainOutline) {
            m_mainOutline = outline;
            outline->depth = 0;
            outline->detached = false;
        } else if (std::shared_ptr<InnerLoop> face = findContainer(m_mainOutline, *outline)) {
            // The face refers to its outline weakly; the lock succeeds because the outline is
            // reached from m_mainOutline through the owning children lists.
            const std::shared_ptr<Outline> owner = face->parent.lock();
            outline->parent = face;
            face->children.push_back(outline);
            // Must stay in step with children: the index numbers boxes in the order they are
            // added, and findContainer uses those numbers as positions in children.
            face->nested.add(outline->bounds);
            outline->owner = owner;
            outline->depth = owner->depth + 1;
            // Being detached passes down to whatever is nested deeper, even if a crease lies on
            // its boundary.
            outline->detached = owner->detached || !outline->creaseOnBoundary;
        } else {
            // No faces are traced here, so the second visit is added by hand; otherwise points
            // with two neighbours would stay open and yield the same outline again.
            for (PointIndex index : outline->points)
                ++m_points.point(index).visits;
            auto separate = quorvel::makeProblem(quorvel::codes::kSeparateElement);
            addLoopGeometry(*separate, *outline, outline->closed);
            appendProblem(separate);
            if (!mainOutlineShown) {
                mainOutlineShown = true;
                auto main = quorvel::makeProblem(quorvel::codes::kMainOutline);
                addLoopGeometry(*main, *m_mainOutline, m_mainOutline->closed);
                appendProblem(main);
            }
            continue;
        }

        if (outline->closed) {
            findInnerLoops(outline);
            for (const std::shared_ptr<InnerLoop> &face : outline->children) {
                if (face->closed)
                    continue;
                auto problem = quorvel::makeProblem(quorvel::codes::kUnexpectedError);
                addLoopGeometry(*problem, *face, false);
                appendProblem(problem);
            }
            continue;
        }
        auto open = quorvel::makeProblem(quorvel::codes::kPathNotClosed);
        addLoopGeometry(*open, *outline, false);
        appendProblem(open);
        // An open main outline ends the search: nothing can be placed inside it.
        if (outline == m_mainOutline)
            return;
    }
}

// Call once points is final, since neither the set nor the box follows later changes.
void LoopFinder::fillLoop(LoopBase &loop) const
{
    loop.pointSet.clear();
    loop.pointSet.insert(loop.points.begin(), loop.points.end());
    loop.bounds = DrawingBounds::empty();
    for (PointIndex index : loop.points)
        loop.bounds.extend(m_points.position(index));
}

bool LoopFinder::hasCreaseOnBoundary(const LoopBase &loop) const
{
    for (const EdgeKey &edge : loop.edges) {
        if (isCrease(edge.first, edge.second))
            return true;
    }
    return false;
}

} // namespace quorvel4
