/*
 * Turns a drawing's cut curves into closed loops of straight edges. The curves are scaled and
 * flattened, then the edges are split at their crossings, traced into loops and given a direction.
 * The order matters: tracing joins edges only at their ends, so it cannot see a crossing that has
 * not been split. The edge list is a pool from which tracing removes each edge it takes.
 */
#include "fold/quorvel1/cutEdges.h"

#include "fold/earlier/planarPredicates.h"
#include "fold/earlier/splitCrossings.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace quorvel1 {

namespace {

constexpr double kShortestSegment = 1e-5; // cm
constexpr double kFlatteningTolerance = 0.02; // angle times chord, cm
constexpr double kTwoPi = 6.283185307179586;
constexpr double kSmallestOutline = 0.10000000149011612; // cm2
constexpr double kTinyOutlineDiagonal = 0.2; // cm

bool coincide(const Point2 &a, const Point2 &b) { return quorvel::coincide(a, b, kTolerance); }

Edge reversed(const Edge &edge) { return straightEdge(edge.end, edge.start); }

// Signed area, positive when the loop runs counter-clockwise with y up. Measuring from the loop's
// first point instead of the origin keeps the products small, so a loop far from the origin loses
// less precision.
double shoelace(const Loop &loop)
{
    if (loop.empty())
        return 0.0;
    const Point2 q = loop.front().start;
    double sum = 0.0;
    for (const Edge &edge : loop)
        sum += quorvel::cross(edge.start - q, edge.end - q);
    return 0.5 * sum;
}

} // namespace

Edge straightEdge(const Point2 &start, const Point2 &end) { return { start, start, end, end }; }

void prepareCurve(std::vector<quorvel::CubicSegment> &segments)
{
    for (quorvel::CubicSegment &segment : segments) {
        segment.start *= kControlPointToCm;
        segment.control1 *= kControlPointToCm;
        segment.control2 *= kControlPointToCm;
        segment.end *= kControlPointToCm;
    }
    // The limit is in cm, so this has to follow the scaling. It measures the chord from start to
    // end, not the length along the curve.
    segments.erase(std::remove_if(segments.begin(), segments.end(),
                       [](const quorvel::CubicSegment &segment) {
                           return glm::length(segment.end - segment.start) < kShortestSegment;
                       }),
        segments.end());
}

void flattenCurve(
    const quorvel::CubicSegment &segment, std::vector<quorvel4::PolylinePoint> &points)
{
    quorvel4::CurveFlattener flattener(
        segment, quorvel4::CurveFlattener::Tolerance { kFlatteningTolerance });
    flattener.flattenWithNormals(points);
}

bool buildCutEdges(const quorvel::DieDrawing &drawing, std::vector<Edge> &edges)
{
    std::vector<quorvel4::PolylinePoint> polyline;
    for (const quorvel::Path &cut : drawing.cuts) {
        std::vector<quorvel::CubicSegment> segments = cut;
        prepareCurve(segments);
        polyline.clear();
        for (const quorvel::CubicSegment &segment : segments)
            flattenCurve(segment, polyline);
        if (polyline.size() < 2)
            continue;
        // Tells below whether this curve added an edge; without it, a curve that collapses to
        // nothing would move the end of the previous curve's last edge.
        const std::size_t before = edges.size();
        // Moves on only when an edge is emitted, so a run of very close points still yields an
        // edge once it has drifted far enough from here.
        Point2 last = polyline.front().position;
        for (std::size_t i = 1; i < polyline.size(); ++i) {
            const Point2 &point = polyline[i].position;
            if (coincide(point, last))
                continue;
            edges.push_back(straightEdge(last, point));
            last = point;
        }
        // A curve that returns to its start closes exactly, even after a last piece shorter
        // than the tolerance.
        if (edges.size() > before) {
            edges.back().end = polyline.back().position;
            edges.back().control2 = polyline.back().position;
        }
    }
    return !edges.empty();
}

void splitCrossingEdges(std::vector<Edge> &edges)
{
    quorvel::splitCrossings(edges, kTolerance, quorvel::ePointTest::PerAxis,
        [](const Edge &, const Point2 &a, const Point2 &b) { return straightEdge(a, b); });
}

std::optional<std::pair<std::size_t, bool>> nextLoopEdge(
    const Edge &lastEdge, const Point2 &point, const std::vector<Edge> &edges)
{
    const Point2 u = lastEdge.end - lastEdge.start;
    std::optional<std::pair<std::size_t, bool>> best;
    double bestAngle = 0.0;
    // `v` points away from `point` in both calls, and the smallest signed angle from the last
    // edge's direction wins. The strict comparison keeps the earlier edge on a tie.
    auto consider = [&](std::size_t index, const Point2 &v, bool reverse) {
        const auto angle = quorvel::signedAngle(u, v);
        if (angle && (!best || *angle < bestAngle)) {
            best = std::make_pair(index, reverse);
            bestAngle = *angle;
        }
    };
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (coincide(edges[i].start, point))
            consider(i, edges[i].end - edges[i].start, false);
        if (coincide(edges[i].end, point))
            consider(i, edges[i].start - edges[i].end, true);
    }
    return best;
}

bool buildLoops(std::vector<Loop> &loops, std::vector<Edge> &edges,
    std::vector<Point2> &highlightPoints, std::vector<Point2> &highlightSegments)
{
    while (!edges.empty()) {
        bool found = false;
        Point2 leftmost(0.0);
        for (const Edge &edge : edges) {
            if (coincide(edge.start, edge.end))
                continue;
            for (const Point2 &point : { edge.start, edge.end }) {
                if (!found || point.x < leftmost.x) {
                    leftmost = point;
                    found = true;
                }
            }
        }
        std::optional<std::size_t> start;
        double startAngle = kTwoPi;
        if (found) {
            for (std::size_t i = 0; i < edges.size(); ++i) {
                const bool atStart = coincide(edges[i].start, leftmost);
                const bool atEnd = coincide(edges[i].end, leftmost);
                if (atStart == atEnd)
                    continue;
                const Point2 d
                    = atStart ? edges[i].end - edges[i].start : edges[i].start - edges[i].end;
                // With x and y swapped, atan2 measures clockwise from straight up: up gives 0,
                // right about 1.57, down about 3.14. The smallest angle therefore picks the
                // uppermost edge at the leftmost point.
                const double angle = std::atan2(d.x, d.y);
                if (angle >= 0.0 && angle < startAngle) {
                    start = i;
                    startAngle = angle;
                }
            }
        }
        if (!start)
            break;

        Edge first = edges[*start];
        const bool leaves = coincide(first.start, leftmost);
        // The first loop leaves the leftmost point by its uppermost edge and so sets out
        // clockwise; a later loop arrives by that edge and so runs counter-clockwise.
        if (loops.empty() ? !leaves : leaves)
            first = reversed(first);
        edges.erase(edges.begin() + std::ptrdiff_t(*start));
        Loop loop { first };
        std::vector<Edge> walked { first };
        for (;;) {
            const Point2 point = loop.back().end;
            // The pool is asked before the closing test, so a loop that passes its own start goes
            // on while an edge still continues from there.
            if (const auto next = nextLoopEdge(loop.back(), point, edges)) {
                // Copied out first, because the erase shifts the later edges.
                const Edge edge = next->second ? reversed(edges[next->first]) : edges[next->first];
                edges.erase(edges.begin() + std::ptrdiff_t(next->first));
                loop.push_back(edge);
                walked.push_back(edge);
                continue;
            }
            if (coincide(point, loop.front().start))
                break;
            // Walk back along a slit: the walked edge ending here with the sharpest turn.
            const Point2 u = loop.back().end - loop.back().start;
            std::optional<std::size_t> back;
            double backAngle = 0.0;
            for (std::size_t i = 0; i < walked.size(); ++i) {
                if (!coincide(walked[i].end, point))
                    continue;
                const auto angle = quorvel::signedAngle(u, walked[i].start - walked[i].end);
                if (angle && (!back || *angle < backAngle)) {
                    back = i;
                    backAngle = *angle;
                }
            }
            if (back) {
                // The loop keeps the slit in both directions. `walked` drops this edge and those
                // after it, so none of them is walked back twice and the tracing must end.
                loop.push_back(reversed(walked[*back]));
                walked.resize(*back);
                continue;
            }
            highlightPoints.push_back(loop.front().start);
            highlightPoints.push_back(point);
            for (const Edge &edge : loop) {
                highlightSegments.push_back(edge.start);
                highlightSegments.push_back(edge.end);
            }
            return false;
        }
        loops.push_back(std::move(loop));
    }

    if (loops.empty())
        return false;
    const Loop &outer = loops.front();
    if (std::abs(-shoelace(outer)) >= kSmallestOutline)
        return true;
    // Edge starts are enough for the box, since each edge ends where the next one starts. An
    // outline of 0.3 by 0.3 cm has 0.09 cm2 and a diagonal of 0.42, so only its edges are
    // highlighted; at 0.1 by 0.1 cm the diagonal is 0.14 and a point is added.
    Point2 low = outer.front().start;
    Point2 high = low;
    for (const Edge &edge : outer) {
        low = glm::min(low, edge.start);
        high = glm::max(high, edge.start);
    }
    if (glm::length(high - low) < kTinyOutlineDiagonal)
        highlightPoints.push_back(outer.front().start);
    for (const Edge &edge : outer) {
        highlightSegments.push_back(edge.start);
        highlightSegments.push_back(edge.end);
    }
    return false;
}

void orientLoops(std::vector<Loop> &loops)
{
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const double s = shoelace(loops[i]);
        // Reversing the list alone would leave edges that no longer join end to start, so each
        // edge is turned round as well. A loop of zero area stays as it is.
        if (i == 0 ? s > 0.0 : s < 0.0) {
            Loop &loop = loops[i];
            std::reverse(loop.begin(), loop.end());
            for (Edge &edge : loop)
                edge = reversed(edge);
        }
    }
}

} // namespace quorvel1
