#include "fold/quorvel23/grouping.h"

#include "fold/earlier/canvasUv.h"
#include "fold/quorvel23/overlaps.h"
#include "fold/quorvel23/primitives.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace quorvel23 {

namespace {

constexpr double kHalfDegreeCosine = 0.9999619230641713;
constexpr double kSplitMin = 1e-5;
constexpr double kSplitMax = 0.99999;

// The cosine between two directions; none without length.
bool cosineAbove(const Point2 &u, const Point2 &v, double limit)
{
    const double lengths = glm::length(u) * glm::length(v);
    return lengths > 0.0 && glm::dot(u, v) / lengths > limit;
}

// Takes from `work` the first edge of the seed's angle that continues it at either end in its
// direction, and extends the seed; false when none does.
bool joinOne(std::vector<sFoldEdge> &work, sFoldEdge &seed)
{
    for (std::size_t i = 0; i < work.size(); ++i) {
        const sFoldEdge &e = work[i];
        if (e.angle != seed.angle
            || !cosineAbove(e.end - e.start, seed.end - seed.start, kHalfDegreeCosine))
            continue;
        if (e.end == seed.start)
            seed.start = e.start;
        else if (e.start == seed.end)
            seed.end = e.end;
        else
            continue;
        work.erase(work.begin() + std::ptrdiff_t(i));
        return true;
    }
    return false;
}

glm::vec3 unitOrSame(const glm::vec3 &v)
{
    const float length = glm::length(v);
    return length > 0.0f ? v / length : v;
}

bool boxesMeet(const Point2 &p, const Point2 &q, const Point2 &s, const Point2 &e, double margin)
{
    return std::min(p.x, q.x) <= std::max(s.x, e.x) + margin
        && std::max(p.x, q.x) >= std::min(s.x, e.x) - margin
        && std::min(p.y, q.y) <= std::max(s.y, e.y) + margin
        && std::max(p.y, q.y) >= std::min(s.y, e.y) - margin;
}

// Splits every outline edge the line S-E meets inside it (not at its ends) at the meeting point.
void splitOutline(const Rules &rules, GenerationInfo &info, std::vector<sEdge> &outline,
    const Point2 &s, const Point2 &e)
{
    const Point2 n(-(e - s).y, (e - s).x);
    const double reach = glm::length(e - s) * kTolerance;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const sEdge edge = outline[i];
        const Point2 p = info.positions[edge.from];
        const Point2 q = info.positions[edge.to];
        if (!boxesMeet(p, q, s, e, kTolerance))
            continue;
        if (samePoint(rules, p, s, kTolerance) || samePoint(rules, p, e, kTolerance)
            || samePoint(rules, q, s, kTolerance) || samePoint(rules, q, e, kTolerance))
            continue;
        const double den = glm::dot(q - p, n);
        if (den == 0.0)
            continue;
        const double k = glm::dot(s - p, n) / den;
        if (!(k > 0.0 && k < 1.0))
            continue;
        const Point2 x = p + k * (q - p);
        if (glm::dot(x - s, x - e) > reach || k < kSplitMin || k > kSplitMax)
            continue;

        const quorvel::sVertex &from = info.vertices[edge.from];
        const quorvel::sVertex &to = info.vertices[edge.to];
        const auto a = float(1.0 - k);
        const auto b = float(k);
        quorvel::sVertex vertex;
        vertex.position = from.position * a + to.position * b;
        vertex.normal = unitOrSame(from.normal * a + to.normal * b);
        vertex.edgeNormal = unitOrSame(from.edgeNormal * a + to.edgeNormal * b);
        vertex.uv = from.uv * a + to.uv * b;
        vertex.flatEdgeNormal = to.flatEdgeNormal;
        const auto added = std::uint32_t(info.vertices.size());
        info.vertices.push_back(vertex);
        info.positions.push_back(x);
        outline[i].to = added;
        outline.insert(outline.begin() + std::ptrdiff_t(i) + 1, sEdge { added, edge.to, -1 });
        ++i;
    }
}

} // namespace

std::vector<sFoldEdge> mergeAndSplit(const Rules &rules, GenerationInfo &info,
    std::vector<sEdge> &outline, const std::vector<sFoldEdge> &creaseEdges)
{
    std::vector<sFoldEdge> work = creaseEdges;
    std::vector<sFoldEdge> lines;
    while (!work.empty()) {
        sFoldEdge seed = work.back();
        work.pop_back();
        while (joinOne(work, seed)) { }
        splitOutline(rules, info, outline, seed.start, seed.end);
        seed.angle *= kDegreesToRadians;
        lines.push_back(seed);
    }
    return lines;
}

void addCrossings(const Rules &rules, GenerationInfo &info, std::vector<sEdge> &outline,
    const std::vector<sFoldEdge> &lines, double width, double height)
{
    for (std::size_t a = 0; a < lines.size(); ++a) {
        for (std::size_t b = a + 1; b < lines.size(); ++b) {
            const auto x = intersectEdges(
                rules, lines[a].start, lines[a].end, lines[b].start, lines[b].end, kTolerance);
            if (!x)
                continue;
            const bool known = std::any_of(outline.begin(), outline.end(), [&](const sEdge &e) {
                return samePoint(rules, info.positions[e.from], *x, kTolerance)
                    || samePoint(rules, info.positions[e.to], *x, kTolerance);
            });
            if (known)
                continue;
            quorvel::sVertex vertex;
            vertex.position = glm::vec3(float(x->x), float(x->y), 0.0f);
            vertex.normal = glm::vec3(0.0f, 0.0f, 1.0f);
            vertex.uv = quorvel::canvasUv(*x, width, height);
            vertex.flatEdgeNormal = Point2(1.0, 0.0);
            const auto added = std::uint32_t(info.vertices.size());
            info.vertices.push_back(vertex);
            info.positions.push_back(*x);
            outline.insert(outline.begin(), sEdge { added, added, -1 });
        }
    }
}

std::vector<sFoldEdge> group(const Rules &rules, GenerationInfo &info, std::vector<sEdge> &outline,
    quorvel::Problems &problems, const std::vector<sFoldEdge> &creaseEdges, double width,
    double height)
{
    std::vector<sFoldEdge> lines = mergeAndSplit(rules, info, outline, creaseEdges);
    lines = splitOverlaps(std::move(lines), problems, makeOverlapProblem);
    addCrossings(rules, info, outline, lines, width, height);
    return validateLines(rules, info, outline, lines, problems);
}

} // namespace quorvel23
