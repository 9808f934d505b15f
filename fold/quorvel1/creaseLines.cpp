/*
 * Reduces the folds of a drawing to straight crease lines and ties them to the outline.
 * buildCreaseLines rejects crooked segments, then joins aligned segments into lines, using up its
 * own copies of the folds. Each line splits the outline edges it crosses, and once all lines exist
 * their mutual crossings become single-vertex entries in the same edge list. Only then are the
 * ends and spans of the lines checked, since both checks rely on the vertices added before. New
 * vertices go into info.vertices and info.positions together, so one index fits both.
 */
#include "fold/quorvel1/creaseLines.h"

#include "fold/earlier/planarPredicates.h"
#include "fold/quorvel1/cutEdges.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace quorvel1 {

namespace {

constexpr double kMergeCosine = 0.9999619230641713; // cos 0.5 degree
constexpr double kContinueCosine = 0.9998476951563913; // cos 1 degree
// Fractions of an edge's length, not centimetres: a crossing nearer to an edge end than this does
// not split the edge.
constexpr double kEdgeStart = 1e-5;
constexpr double kEdgeEnd = 0.99999;

bool coincide(const Point2 &a, const Point2 &b) { return quorvel::coincide(a, b, kTolerance); }

bool onLine(const Point2 &p, const CreaseLine &line)
{
    return quorvel::onSegment(p, line.start, line.end, kTolerance);
}

// A zero-length vector gives zero instead of a division by zero, so its cosine with anything is 0
// and it fails the alignment tests below.
Point2 unit(const Point2 &v)
{
    const double length = glm::length(v);
    return length > 0.0 ? v / length : Point2(0.0);
}

// The first crooked segment of the folds, or none.
bool findCrookedSegment(
    const std::vector<std::vector<quorvel::CubicSegment>> &folds, GenerationInfo &info)
{
    for (const auto &segments : folds) {
        for (const quorvel::CubicSegment &s : segments) {
            const Point2 u = unit(s.end - s.start);
            const double length = glm::length(s.end - s.start);
            // A control point is off when it lies more than the tolerance beside the chord or
            // beyond either of its ends. For a chord from (0, 0) to (10, 0), (3, 0.005) passes
            // while (3, 0.02) and (10.02, 0) do not.
            auto off = [&](const Point2 &control) {
                const double along = glm::dot(control - s.start, u);
                return std::abs(quorvel::cross(control - s.start, u)) > kTolerance
                    || along < -kTolerance || along > length + kTolerance;
            };
            if (off(s.control1) || off(s.control2)) {
                info.highlightSegments.push_back(s.start);
                info.highlightSegments.push_back(s.end);
                info.highlightPoints.push_back(s.control1);
                info.highlightPoints.push_back(s.control2);
                return true;
            }
        }
    }
    return false;
}

bool touchesLine(const Point2 &p, const std::vector<CreaseLine> &lines)
{
    for (const CreaseLine &line : lines)
        if (coincide(p, line.start) || coincide(p, line.end))
            return true;
    return false;
}

// Appends the point at fraction t of the edge and returns its index. Position, normals and uv are
// blended from both ends, but flatEdgeNormal is taken from the `to` end. The new vertex is
// completed before push_back, which may reallocate the array and leave `from` and `to` dangling.
std::uint32_t addVertexOnEdge(
    GenerationInfo &info, const sEdge &edge, double t, const Point2 &a, const Point2 &b)
{
    const quorvel::sVertex &from = info.vertices[edge.from];
    const quorvel::sVertex &to = info.vertices[edge.to];
    // Opposite normals can cancel out halfway; the result is then zero rather than NaN.
    auto unitOrZero = [](const glm::vec3 &v) {
        const float length = glm::length(v);
        return length > 0.0f ? v / length : glm::vec3(0.0f);
    };
    const auto s = float(1.0 - t);
    const auto f = float(t);
    quorvel::sVertex vertex;
    vertex.position = from.position * s + to.position * f;
    vertex.normal = unitOrZero(from.normal * s + to.normal * f);
    vertex.edgeNormal = unitOrZero(from.edgeNormal * s + to.edgeNormal * f);
    vertex.uv = from.uv * s + to.uv * f;
    vertex.flatEdgeNormal = to.flatEdgeNormal;
    info.vertices.push_back(vertex);
    info.positions.push_back(a * (1.0 - t) + b * t);
    return std::uint32_t(info.vertices.size() - 1);
}

// With realOnly set, the entries with from == to are passed over, so a crease crossing does not
// count as outline.
bool isOutlineVertexPosition(const Point2 &p, const GenerationInfo &info,
    const std::vector<sEdge> &outlineEdges, bool realOnly)
{
    for (const sEdge &edge : outlineEdges) {
        if (realOnly && edge.from == edge.to)
            continue;
        if (coincide(p, info.positions[edge.from]) || coincide(p, info.positions[edge.to]))
            return true;
    }
    return false;
}

// Whether crease end `p` of line `c` rests on the outline, on a continuing crease or at a
// junction of enough others.
bool endSettled(const Point2 &p, std::size_t c, const std::vector<CreaseLine> &lines,
    const GenerationInfo &info, const std::vector<sEdge> &outlineEdges)
{
    if (isOutlineVertexPosition(p, info, outlineEdges, true))
        return true;
    const Point2 direction = unit(lines[c].end - lines[c].start);
    int count = 0;
    for (std::size_t q = 0; q < lines.size(); ++q) {
        if (q == c)
            continue;
        const CreaseLine &other = lines[q];
        if (coincide(p, other.start) || coincide(p, other.end)) {
            // A line drawn the other way round continues this one only if its angle has the
            // opposite sign: for angle 90 along (1, 0), a neighbour along (-1, 0) must have -90.
            const double cosine = glm::dot(direction, unit(other.end - other.start));
            const bool continues = (other.angle == lines[c].angle && cosine > kContinueCosine)
                || (other.angle == -lines[c].angle && cosine < -kContinueCosine);
            if (continues)
                return true;
            count += 1;
        } else if (onLine(p, other)) {
            // A line passing through p leaves it on both sides and so counts as two arms, a line
            // ending there as one. One passing line gives 2 and is not enough; a passing line plus
            // one end gives 3 and settles p.
            count += 2;
        }
    }
    return count > 2;
}

} // namespace

// Moves `start` backwards over segments taken from the back of the list and tells whether it
// moved. A segment joins only if it ends exactly at `start`, without tolerance, and runs within
// half a degree of the line. The direction is measured anew over the whole line gathered so far,
// not against the last segment alone. With a line from (5, 0) to (10, 0), a last segment from (0,
// 0) to (5, 0) moves `start` to (0, 0).
bool extendCreaseStart(
    Point2 &start, const Point2 &end, std::vector<quorvel::CubicSegment> &segments)
{
    bool moved = false;
    while (!segments.empty()) {
        const quorvel::CubicSegment &s = segments.back();
        if (!(s.end == start)
            || !(glm::dot(unit(s.end - s.start), unit(end - start)) > kMergeCosine))
            break;
        // Copy first, then pop: `s` refers into the list.
        start = s.start;
        segments.pop_back();
        moved = true;
    }
    return moved;
}

// Mirror of extendCreaseStart: takes segments from the front of the list, each of which must begin
// exactly at `end`.
bool extendCreaseEnd(const Point2 &start, Point2 &end, std::vector<quorvel::CubicSegment> &segments)
{
    bool moved = false;
    while (!segments.empty()) {
        const quorvel::CubicSegment &s = segments.front();
        if (!(s.start == end)
            || !(glm::dot(unit(s.end - s.start), unit(end - start)) > kMergeCosine))
            break;
        end = s.end;
        segments.erase(segments.begin());
        moved = true;
    }
    return moved;
}

// Tells whether crease c-d cuts edge a-b in its interior, with t as the fraction from a to b. For
// an edge from (0, 0) to (10, 0) and a crease from (4, -3) to (4, 2), t is 20 / 50 = 0.4. Use t
// only when the result is true: it may be left unset or hold a rejected value.
bool creaseCrossesEdge(
    const Point2 &a, const Point2 &b, const Point2 &c, const Point2 &d, double &t)
{
    if (std::min(a.x, b.x) > std::max(c.x, d.x) + kTolerance
        || std::max(a.x, b.x) < std::min(c.x, d.x) - kTolerance
        || std::min(a.y, b.y) > std::max(c.y, d.y) + kTolerance
        || std::max(a.y, b.y) < std::min(c.y, d.y) - kTolerance)
        return false;
    // When two ends already meet there is a vertex at that place, so no split is wanted.
    if (coincide(a, c) || coincide(a, d) || coincide(b, c) || coincide(b, d))
        return false;
    const double det = (b.y - a.y) * (c.x - d.x) + (b.x - a.x) * (d.y - c.y);
    if (det == 0.0)
        return false;
    t = ((c.x - d.x) * (c.y - a.y) + (c.x - a.x) * (d.y - c.y)) / det;
    if (t <= 0.0 || t >= 1.0)
        return false;
    const Point2 x = a * (1.0 - t) + b * t;
    // The product is negative while x lies between c and d and grows once it passes an end.
    // Scaling the tolerance by the crease length lets the crease stop about 0.01 cm short of the
    // edge.
    if (glm::dot(x - d, x - c) > kTolerance * glm::length(d - c))
        return false;
    return t >= kEdgeStart && t <= kEdgeEnd;
}

// Requires at least two vertices at different places on every crease line. It goes on after a
// failure, so all the failing lines are highlighted.
int checkCreaseSpans(GenerationInfo &info, const std::vector<CreaseLine> &creaseLines)
{
    bool failed = false;
    for (const CreaseLine &line : creaseLines) {
        const Point2 *first = nullptr;
        bool spans = false;
        for (const Point2 &position : info.positions) {
            if (!onLine(position, line))
                continue;
            if (!first)
                first = &position;
            else if (!(position == *first)) {
                spans = true;
                break;
            }
        }
        if (!spans) {
            info.highlightSegments.push_back(line.start);
            info.highlightSegments.push_back(line.end);
            failed = true;
        }
    }
    return failed ? 5 : 0;
}

int buildCreaseLines(const quorvel::DieDrawing &drawing, double width, double height,
    GenerationInfo &info, std::vector<CreaseLine> &creaseLines, std::vector<sEdge> &outlineEdges)
{
    std::vector<std::vector<quorvel::CubicSegment>> folds;
    folds.reserve(drawing.folds.size());
    for (const quorvel::Fold &fold : drawing.folds) {
        // A copy, because merging below removes segments until each list is empty.
        folds.push_back(fold.segments);
        prepareCurve(folds.back());
    }
    if (findCrookedSegment(folds, info))
        return 5;

    for (std::size_t f = 0; f < folds.size(); ++f) {
        const double angle = drawing.folds[f].angle;
        while (!folds[f].empty()) {
            // Grows each line from the last remaining segment, popped first so it cannot be joined
            // to itself. The end can still pick up the front segment, as when a closed fold begins
            // in the middle of a straight side.
            Point2 start = folds[f].back().start;
            Point2 end = folds[f].back().end;
            folds[f].pop_back();
            extendCreaseStart(start, end, folds[f]);
            extendCreaseEnd(start, end, folds[f]);

            // Later folds of exactly the same angle may continue the line at either end.
            auto extendAcross = [&](bool atStart) {
                for (;;) {
                    // An end that already meets the end of a finished line stays where it is.
                    if (touchesLine(atStart ? start : end, creaseLines))
                        return;
                    bool moved = false;
                    // Earlier folds are used up by now, so the search begins after f. After a gain
                    // it starts over, since the moved end may now meet a fold that did not fit
                    // before.
                    for (std::size_t g = f + 1; g < folds.size() && !moved; ++g) {
                        if (!(drawing.folds[g].angle == angle))
                            continue;
                        moved = atStart ? extendCreaseStart(start, end, folds[g])
                                        : extendCreaseEnd(start, end, folds[g]);
                    }
                    if (!moved)
                        return;
                }
            };
            extendAcross(true);
            extendAcross(false);

            for (std::size_t i = 0; i < outlineEdges.size(); ++i) {
                // Must be a copy: outlineEdges[i].to is overwritten below, while the second half
                // still needs the old end. Edge 4-5 with new vertex 9 becomes 4-9 followed by 9-5,
                // which keeps the outline in order.
                const sEdge edge = outlineEdges[i];
                const Point2 a = info.positions[edge.from];
                const Point2 b = info.positions[edge.to];
                double t = 0.0;
                if (!creaseCrossesEdge(a, b, start, end, t))
                    continue;
                const std::uint32_t n = addVertexOnEdge(info, edge, t, a, b);
                outlineEdges[i].to = n;
                outlineEdges.insert(
                    outlineEdges.begin() + std::ptrdiff_t(i) + 1, { n, edge.to, -1 });
                // Steps over the second half, as a straight crease does not cross the same edge
                // twice.
                ++i;
            }
            creaseLines.push_back({ start, end, angle * kDegreesToRadians });
        }
    }

    for (std::size_t i = 0; i < creaseLines.size(); ++i) {
        for (std::size_t j = i + 1; j < creaseLines.size(); ++j) {
            const auto y = quorvel::intersectEdges(creaseLines[i].start, creaseLines[i].end,
                creaseLines[j].start, creaseLines[j].end, kTolerance);
            // Crossings stored earlier are included in this test, so a third crease through the
            // same point adds no second vertex.
            if (!y || isOutlineVertexPosition(*y, info, outlineEdges, false))
                continue;
            quorvel::sVertex vertex;
            vertex.position = glm::vec3(float(y->x), float(y->y), 0.0f);
            vertex.normal = glm::vec3(0.0f, 0.0f, 1.0f);
            vertex.uv = canvasUv(*y, width, height);
            vertex.flatEdgeNormal = Point2(1.0, 0.0);
            const auto n = std::uint32_t(info.vertices.size());
            info.vertices.push_back(vertex);
            info.positions.push_back(*y);
            outlineEdges.insert(outlineEdges.begin(), { n, n, -1 });
        }
    }

    // Gathers all loose ends before giving up, so each is highlighted; the span check runs only
    // when there are none.
    bool loose = false;
    for (std::size_t c = 0; c < creaseLines.size(); ++c) {
        for (const Point2 &p : { creaseLines[c].start, creaseLines[c].end }) {
            if (!endSettled(p, c, creaseLines, info, outlineEdges)) {
                info.highlightPoints.push_back(p);
                loose = true;
            }
        }
    }
    if (loose)
        return 5;
    return checkCreaseSpans(info, creaseLines);
}

} // namespace quorvel1
