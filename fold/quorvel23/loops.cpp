/*
 * Chains loose cut edges into loops by walking from edge to edge. buildLoops asks EdgePool for the
 * leftmost free point, firstEdge picks the edge to begin with, and walk extends the loop, taking
 * edges out of the pool and retracing its own trail at a dead end. Edges are joined by nearness,
 * not by equal coordinates, so neighbouring ends in a loop may differ slightly. Once no further
 * start is found, the leftover edges go back to the caller and the sign of signedArea decides
 * which loops are turned round.
 */
#include "fold/quorvel23/loops.h"

#include "fold/earlier/PointGrid.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel23/primitives.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>

namespace quorvel23 {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kSmallestOutline = 100.0; // square points

double squared(const Point2 &d) { return d.x * d.x + d.y * d.y; }

// The edges not yet taken, found by their ends (the chain disc and the same-point test both
// reach at most 0.1 mm) or as the leftmost point of all; ids are list positions, so sorted ids
// are list order.
class EdgePool
{
public:
    EdgePool(const Rules &rules, std::vector<CutEdge> &edges)
        : m_rules(rules)
        , m_edges(edges)
        , m_taken(edges.size(), false)
        , m_grid(kTolerance)
    {
        for (std::uint32_t i = 0; i < edges.size(); ++i) {
            m_grid.insert(edges[i].start, i);
            m_grid.insert(edges[i].end, i);
            // An edge whose ends coincide can still continue a loop through the grid, but it never
            // supplies a start point.
            if (!proper(i))
                continue;
            m_leftmost.emplace(edges[i].start.x, i, 0);
            m_leftmost.emplace(edges[i].end.x, i, 1);
        }
        m_left = edges.size();
    }

    bool empty() const { return m_left == 0; }
    // The ends must not change before take(), which looks up the grid and set entries by their
    // coordinates.
    CutEdge &operator[](std::uint32_t i) { return m_edges[i]; }

    // The first point of smallest x over the edges whose ends do not coincide, start before
    // end, in list order.
    bool leftmost(Point2 &point) const
    {
        // This can happen while empty() is still false, when only edges with coinciding ends are
        // left; buildLoops then stops and leaves them in the list.
        if (m_leftmost.empty())
            return false;
        const auto &[x, i, end] = *m_leftmost.begin();
        point = end ? m_edges[i].end : m_edges[i].start;
        return true;
    }

    // The edges with an end within 0.1 mm of point, in list order.
    std::vector<std::uint32_t> near(const Point2 &point) const
    {
        std::vector<std::uint32_t> ids = m_grid.near(point);
        ids.erase(
            std::remove_if(ids.begin(), ids.end(), [&](std::uint32_t i) { return m_taken[i]; }),
            ids.end());
        return ids;
    }

    void take(std::uint32_t i)
    {
        m_grid.remove(m_edges[i].start, i);
        m_grid.remove(m_edges[i].end, i);
        if (proper(i)) {
            m_leftmost.erase({ m_edges[i].start.x, i, 0 });
            m_leftmost.erase({ m_edges[i].end.x, i, 1 });
        }
        m_taken[i] = true;
        --m_left;
    }

    // Drops the taken edges from the list, keeping the order of the rest.
    void compact()
    {
        // The ids, m_taken and the grid keep referring to the old list, so this has to be the last
        // use of the pool.
        std::vector<CutEdge> left;
        for (std::size_t i = 0; i < m_edges.size(); ++i) {
            if (!m_taken[i])
                left.push_back(m_edges[i]);
        }
        m_edges = std::move(left);
    }

private:
    bool proper(std::uint32_t i) const
    {
        return !samePoint(m_rules, m_edges[i].start, m_edges[i].end, kTolerance);
    }

    Rules m_rules;
    std::vector<CutEdge> &m_edges;
    std::vector<bool> m_taken;
    quorvel::PointGrid m_grid;
    std::set<std::tuple<double, std::uint32_t, int>> m_leftmost;
    std::size_t m_left = 0;
};

CutEdge reversed(const CutEdge &edge) { return { edge.end, edge.start }; }

quorvel::ProblemPtr openPathProblem(const Loop &loop)
{
    auto problem = quorvel::makeProblem(quorvel::codes::kPathNotClosed);
    problem->addPoints(deadEnds(loop));
    for (const CutEdge &edge : loop)
        problem->addSegment(edge.start, edge.end);
    return problem;
}

// The edge that starts the next loop at the start point: exactly one end there, the smallest
// angle from +y towards +x that is not negative.
bool firstEdge(const Rules &rules, EdgePool &pool, const Point2 &start, std::uint32_t &chosen)
{
    double best = kTwoPi;
    bool found = false;
    for (std::uint32_t i : pool.near(start)) {
        const CutEdge &edge = pool[i];
        const bool atStart = samePoint(rules, edge.start, start, kTolerance);
        const bool atEnd = samePoint(rules, edge.end, start, kTolerance);
        // With both ends at the start point there is no clear direction to leave in; with neither,
        // the grid's find does not pass the point test of the rules.
        if (atStart == atEnd)
            continue;
        const Point2 d = atStart ? edge.end - edge.start : edge.start - edge.end;
        // Passing x first makes the angle 0 straight up, pi/2 to the right and pi straight down.
        const double angle = std::atan2(d.x, d.y);
        if (angle >= 0.0 && angle < best) {
            best = angle;
            chosen = i;
            found = true;
        }
    }
    return found;
}

// Walks on from the loop's last edge until it closes or nothing continues it; walks back along
// the trail where an open path ends.
void walk(const Rules &rules, EdgePool &pool, Loop &loop)
{
    // The trail holds the edges that have not been retraced; it grows with the loop and shrinks at
    // each step back.
    Loop trail = loop;
    for (;;) {
        const Point2 e = loop.back().end;
        const Point2 l = loop.back().end - loop.back().start;
        double best = std::numeric_limits<double>::max();
        std::uint32_t winner = 0;
        bool found = false, reverse = false;
        for (std::uint32_t i : pool.near(e)) {
            const CutEdge &edge = pool[i];
            // Joining goes by plain distance whatever rules.pointTest says, while the closing test
            // further down uses samePoint.
            if (squared(edge.start - e) < kToleranceSquared) {
                const double key = signedAngle(l, edge.end - edge.start);
                // Clockwise turns have negative angles, so the smallest key is the sharpest one:
                // -90 degrees beats 0, which beats 90. On a tie the edge earlier in the list wins,
                // and its start before its end.
                if (key < best) {
                    best = key;
                    winner = i;
                    found = true;
                    reverse = false;
                }
            }
            if (squared(edge.end - e) < kToleranceSquared) {
                const double key = signedAngle(l, edge.start - edge.end);
                if (key < best) {
                    best = key;
                    winner = i;
                    found = true;
                    reverse = true;
                }
            }
        }
        if (found) {
            const CutEdge edge = reverse ? reversed(pool[winner]) : pool[winner];
            pool.take(winner);
            loop.push_back(edge);
            trail.push_back(edge);
            continue;
        }
        // Closing is tested only when no free edge continues the loop, so the walk passes through
        // its own start point as long as edges are left there.
        if (samePoint(rules, loop.front().start, e, kTolerance) || trail.empty())
            return;
        double backBest = kTwoPi;
        std::size_t back = trail.size();
        for (std::size_t i = 0; i < trail.size(); ++i) {
            if (!samePoint(rules, trail[i].end, e, kTolerance))
                continue;
            const double key = signedAngle(l, trail[i].start - trail[i].end);
            if (key < backBest) {
                backBest = key;
                back = i;
            }
        }
        if (back == trail.size())
            return;
        loop.push_back(reversed(trail[back]));
        // Cutting the trail removes the retraced edge and whatever followed it, so no trail edge
        // is retraced twice and the walk must end. An open path A-B-C becomes AB, BC, CB, BA and
        // so closes at A.
        trail.resize(back);
    }
}

} // namespace

void reverseLoop(Loop &loop)
{
    // Order and ends both have to be turned, or the edges would no longer join end to start.
    std::reverse(loop.begin(), loop.end());
    for (CutEdge &edge : loop)
        edge = reversed(edge);
}

// Adds up the triangles between the first start point and each edge, the cross product giving only
// the sign. The unit square walked (0,0), (0,1), (1,1), (1,0) gives 0 + 0.5 + 0.5 + 0 = 1. The
// max() keeps a tiny negative rounding result out of the square root.
double signedArea(const Loop &loop)
{
    if (loop.empty())
        return 0.0;
    const Point2 q = loop.front().start;
    double area = 0.0;
    for (const CutEdge &edge : loop) {
        const Point2 a = edge.start - q;
        const Point2 b = edge.end - q;
        const double dot = glm::dot(a, b);
        const double term = 0.5 * std::sqrt(std::max(0.0, squared(a) * squared(b) - dot * dot));
        area += quorvel::cross(a, b) < 0.0 ? term : -term;
    }
    return area;
}

std::vector<Point2> deadEnds(const Loop &loop)
{
    if (loop.empty())
        return {};
    if (loop.size() == 1)
        return { loop.front().start, loop.front().end };
    std::vector<Point2> points;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const CutEdge &previous = loop[i == 0 ? loop.size() - 1 : i - 1];
        // Exact comparison works because reversed() copies the coordinates unchanged. For AB, BC,
        // CB, BA this finds A and C, A by comparing the first edge with the last.
        if (previous.end == loop[i].start && previous.start == loop[i].end)
            points.push_back(loop[i].start);
    }
    return points;
}

std::vector<Loop> buildLoops(
    const Rules &rules, std::vector<CutEdge> &edges, quorvel::Problems &problems)
{
    std::vector<Loop> loops;
    {
        EdgePool pool(rules, edges);
        while (!pool.empty()) {
            Point2 start;
            std::uint32_t chosen = 0;
            if (!pool.leftmost(start) || !firstEdge(rules, pool, start, chosen))
                break;
            CutEdge edge = pool[chosen];
            pool.take(chosen);
            const bool leaves = samePoint(rules, edge.start, start, kTolerance);
            // The opening edge of the first loop leaves the start point, that of a later loop
            // arrives there. An open loop that was dropped does not count as the first.
            if (loops.empty() ? !leaves : leaves)
                edge = reversed(edge);
            Loop loop { edge };
            walk(rules, pool, loop);
            const bool closed = samePoint(rules, loop.front().start, loop.back().end, kTolerance);
            // The edges of a dropped loop are already taken, so they do not return to the caller's
            // list.
            if (rules.dropOpenLoops && !closed) {
                problems.push_back(openPathProblem(loop));
                continue;
            }
            loops.push_back(std::move(loop));
        }
        pool.compact();
    }

    if (loops.empty()) {
        problems.push_back(quorvel::makeProblem(quorvel::codes::kPathNotClosed));
        return loops;
    }
    // A negative area counts as too small as well. The outline is reported but stays in the
    // result.
    if (loops.front().empty() || signedArea(loops.front()) < kSmallestOutline)
        problems.push_back(openPathProblem(loops.front()));
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const double area = signedArea(loops[i]);
        if (i == 0 ? area < 0.0 : area > 0.0)
            reverseLoop(loops[i]);
    }
    return loops;
}

} // namespace quorvel23
