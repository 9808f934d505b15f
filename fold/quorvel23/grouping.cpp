#include "fold/quorvel23/grouping.h"

#include "fold/earlier/PointGrid.h"
#include "fold/earlier/SegmentGrid.h"
#include "fold/earlier/canvasUv.h"
#include "fold/quorvel23/overlaps.h"
#include "fold/quorvel23/primitives.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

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

// The crease edges not merged yet, looked up by their exact end points: the edge a seed takes
// is the first in list order that continues it, as a rescan from the front finds it.
class EdgePool
{
public:
    explicit EdgePool(const std::vector<sFoldEdge> &edges)
        : m_edges(edges)
        , m_taken(edges.size(), false)
        , m_last(edges.size())
    {
        for (std::uint32_t i = 0; i < edges.size(); ++i) {
            m_byStart[key(edges[i].start)].push_back(i);
            m_byEnd[key(edges[i].end)].push_back(i);
        }
    }

    bool empty()
    {
        while (m_last > 0 && m_taken[m_last - 1])
            --m_last;
        return m_last == 0;
    }

    sFoldEdge takeLast()
    {
        m_taken[--m_last] = true;
        return m_edges[m_last];
    }

    // Extends the seed by the first edge of its angle that continues it end to start in its
    // direction; false when none does.
    bool joinOne(sFoldEdge &seed)
    {
        std::vector<std::uint32_t> candidates = idsAt(m_byEnd, seed.start);
        const std::vector<std::uint32_t> more = idsAt(m_byStart, seed.end);
        candidates.insert(candidates.end(), more.begin(), more.end());
        std::sort(candidates.begin(), candidates.end());
        for (std::uint32_t i : candidates) {
            if (m_taken[i])
                continue;
            const sFoldEdge &e = m_edges[i];
            if (e.angle != seed.angle
                || !cosineAbove(e.end - e.start, seed.end - seed.start, kHalfDegreeCosine))
                continue;
            if (e.end == seed.start)
                seed.start = e.start;
            else if (e.start == seed.end)
                seed.end = e.end;
            else
                continue;
            m_taken[i] = true;
            return true;
        }
        return false;
    }

private:
    // Exact coordinates; the map's ordering keeps -0 and 0 together as == does.
    using Key = std::pair<double, double>;
    using Index = std::map<Key, std::vector<std::uint32_t>>;

    static Key key(const Point2 &p) { return { p.x, p.y }; }

    static std::vector<std::uint32_t> idsAt(const Index &index, const Point2 &p)
    {
        const auto found = index.find(key(p));
        return found == index.end() ? std::vector<std::uint32_t> {} : found->second;
    }

    const std::vector<sFoldEdge> &m_edges;
    std::vector<bool> m_taken;
    std::size_t m_last;
    Index m_byStart, m_byEnd;
};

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
    EdgePool pool(creaseEdges);
    std::vector<sFoldEdge> lines;
    while (!pool.empty()) {
        sFoldEdge seed = pool.takeLast();
        while (pool.joinOne(seed)) { }
        splitOutline(rules, info, outline, seed.start, seed.end);
        seed.angle *= kDegreesToRadians;
        lines.push_back(seed);
    }
    return lines;
}

void addCrossings(const Rules &rules, GenerationInfo &info, std::vector<sEdge> &outline,
    const std::vector<sFoldEdge> &lines, double width, double height)
{
    // Two lines that cross have points within twice the tolerance of each other; a crossing
    // that an outline vertex already marks has one within the tolerance.
    quorvel::SegmentGrid lineGrid(quorvel::SegmentGrid::cellFor(lines));
    for (std::size_t l = 0; l < lines.size(); ++l)
        lineGrid.insert(lines[l].start, lines[l].end, std::uint32_t(l));
    quorvel::PointGrid vertices(2.0 * kTolerance);
    std::vector<bool> filed(info.positions.size(), false);
    for (const sEdge &edge : outline) {
        for (std::uint32_t v : { edge.from, edge.to }) {
            if (!filed[v])
                vertices.insert(info.positions[v], v);
            filed[v] = true;
        }
    }
    for (std::size_t a = 0; a < lines.size(); ++a) {
        for (std::uint32_t b : lineGrid.near(lines[a].start, lines[a].end, 2.0 * kTolerance)) {
            if (b <= a)
                continue;
            const auto x = intersectEdges(
                rules, lines[a].start, lines[a].end, lines[b].start, lines[b].end, kTolerance);
            if (!x)
                continue;
            bool known = false;
            vertices.forNear(*x, [&](std::uint32_t v) {
                known = known || samePoint(rules, info.positions[v], *x, kTolerance);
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
            vertices.insert(*x, added);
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
