/*
 * Joins crease edges into fold lines and gives the outline the vertices those lines need. Merged
 * lines split the outline edges they meet, overlapping stretches are then removed, crossings away
 * from the outline get their own vertex, and validation picks the lines to keep. New vertices go
 * into info's vertices and positions together, because outline edges use one index for both.
 * Angles are in degrees up to the end of merging and in radians after it.
 */
#include "fold/quorvel23/grouping.h"

#include "fold/earlier/PointGrid.h"
#include "fold/earlier/canvasUv.h"
#include "fold/quorvel23/overlaps.h"
#include "fold/quorvel23/primitives.h"
#include "fold/quorvel4/SegmentIndex.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace quorvel23 {

namespace {

// The cosine shrinks as the angle grows, so a value above this is within half a degree. Opposite
// directions give -1 and fail.
constexpr double kHalfDegreeCosine = 0.9999619230641713;
// Fractions of an outline edge's length: a meeting nearer to an end than this makes no split,
// which on an edge 100 long is 0.001.
constexpr double kSplitMin = 1e-5;
constexpr double kSplitMax = 0.99999;

// The cosine between two directions; none without length.
bool cosineAbove(const Point2 &u, const Point2 &v, double limit)
{
    // The length test comes first so that a zero length returns false before the division.
    const double lengths = glm::length(u) * glm::length(v);
    return lengths > 0.0 && glm::dot(u, v) / lengths > limit;
}

// The crease edges not merged yet, looked up by their exact end points: the edge a seed takes
// is the first in list order that continues it, as a rescan from the front finds it.
class EdgePool
{
public:
    // Keeps a reference to the edges, which must outlive the pool. m_last is one past the last
    // edge that may still be free.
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

    // Also moves m_last down past edges that joinOne has taken, which takeLast relies on: call it
    // first and take only when it returns false. With five edges of which 3 and 4 are taken,
    // m_last drops to 3 and edge 2 comes next. It never rises again, so the scans add up to one
    // pass over the list.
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
        // An edge can continue the seed at either end: by ending where the seed starts or by
        // starting where it ends.
        std::vector<std::uint32_t> candidates = idsAt(m_byEnd, seed.start);
        const std::vector<std::uint32_t> more = idsAt(m_byStart, seed.end);
        candidates.insert(candidates.end(), more.begin(), more.end());
        // Puts the two lists back into one list order, on which the choice of edge depends.
        std::sort(candidates.begin(), candidates.end());
        for (std::uint32_t i : candidates) {
            if (m_taken[i])
                continue;
            const sFoldEdge &e = m_edges[i];
            // Angles must be exactly equal. The direction is compared with the seed as it has
            // grown so far, not with its first edge.
            if (e.angle != seed.angle
                || !cosineAbove(e.end - e.start, seed.end - seed.start, kHalfDegreeCosine))
                continue;
            // A seed from (10, 0) to (20, 0) that takes the edge from (0, 0) to (10, 0) becomes
            // (0, 0) to (20, 0), and the next call searches from the new start.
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

// A zero vector comes back unchanged, since dividing by its length would give NaN. Blending two
// opposite normals can produce one.
glm::vec3 unitOrSame(const glm::vec3 &v)
{
    const float length = glm::length(v);
    return length > 0.0f ? v / length : v;
}

// A cheap rejection before the exact test; boxes that only touch, or lie up to margin apart, still
// count as meeting.
bool boxesMeet(const Point2 &p, const Point2 &q, const Point2 &s, const Point2 &e, double margin)
{
    return std::min(p.x, q.x) <= std::max(s.x, e.x) + margin
        && std::max(p.x, q.x) >= std::min(s.x, e.x) - margin
        && std::min(p.y, q.y) <= std::max(s.y, e.y) + margin
        && std::max(p.y, q.y) >= std::min(s.y, e.y) - margin;
}

// Where the line S-E meets outline edge P-Q inside it (not at its ends): the fraction k along
// P-Q and the point.
std::optional<std::pair<double, Point2>> meeting(
    const Rules &rules, const Point2 &p, const Point2 &q, const Point2 &s, const Point2 &e)
{
    if (!boxesMeet(p, q, s, e, kTolerance))
        return std::nullopt;
    // When the line ends at one of the edge's own vertices, the vertex it needs is already there.
    if (samePoint(rules, p, s, kTolerance) || samePoint(rules, p, e, kTolerance)
        || samePoint(rules, q, s, kTolerance) || samePoint(rules, q, e, kTolerance))
        return std::nullopt;
    // n is perpendicular to S-E, so den measures how far P-Q travels across the line; zero means
    // the two are parallel or one has no length.
    const Point2 n(-(e - s).y, (e - s).x);
    const double den = glm::dot(q - p, n);
    if (den == 0.0)
        return std::nullopt;
    // For P (0, 0), Q (10, 0), S (4, -5) and E (4, 5), n is (-10, 0), den is -100 and the
    // numerator -40, so k = 0.4 and the point is (4, 0).
    const double k = glm::dot(s - p, n) / den;
    if (!(k > 0.0 && k < 1.0))
        return std::nullopt;
    const Point2 x = p + k * (q - p);
    // The dot product is negative between S and E and grows positive beyond them, so this drops
    // points past the line's ends by more than about the tolerance. In the example above it is -25
    // and the point stays.
    if (glm::dot(x - s, x - e) > glm::length(e - s) * kTolerance || k < kSplitMin || k > kSplitMax)
        return std::nullopt;
    return std::pair(k, x);
}

// The vertex k along from-to, at x.
std::uint32_t addSplitVertex(
    GenerationInfo &info, std::uint32_t fromIndex, std::uint32_t toIndex, double k, const Point2 &x)
{
    // These refer into the vector that grows below, so the new vertex must be complete before
    // push_back can move them.
    const quorvel::sVertex &from = info.vertices[fromIndex];
    const quorvel::sVertex &to = info.vertices[toIndex];
    const auto a = float(1.0 - k);
    const auto b = float(k);
    quorvel::sVertex vertex;
    vertex.position = from.position * a + to.position * b;
    vertex.normal = unitOrSame(from.normal * a + to.normal * b);
    vertex.edgeNormal = unitOrSame(from.edgeNormal * a + to.edgeNormal * b);
    vertex.uv = from.uv * a + to.uv * b;
    // Taken whole from the far end, not blended like the other fields.
    vertex.flatEdgeNormal = to.flatEdgeNormal;
    info.vertices.push_back(vertex);
    // Keeps the exact double point under the same index as the vertex, whose own position is in
    // single precision.
    info.positions.push_back(x);
    return std::uint32_t(info.vertices.size() - 1);
}

// The outline while the lines split it: each edge as it came, with the pieces it has been split
// into so far, in order. A line visits only the edges that pass near it (a meeting point lies on
// both), in outline order and piece by piece, as a scan of the whole outline meets them.
class OutlineSplitter
{
public:
    OutlineSplitter(const GenerationInfo &info, const std::vector<sEdge> &outline)
        : m_grid(quorvel4::SegmentIndex::boundsOf(segments(info, outline)))
    {
        // An edge's number in the grid is also its place in m_pieces. The grid needs no update
        // after a split, because the pieces stay on the original edge.
        for (std::size_t i = 0; i < outline.size(); ++i) {
            m_pieces.push_back({ outline[i] });
            m_grid.insert(
                std::uint32_t(i), info.positions[outline[i].from], info.positions[outline[i].to]);
        }
    }

    void split(const Rules &rules, GenerationInfo &info, const Point2 &s, const Point2 &e)
    {
        for (std::uint32_t id : m_grid.nearInOrder(s, e, 2.0 * kTolerance)) {
            std::vector<sEdge> &pieces = m_pieces[id];
            for (std::size_t j = 0; j < pieces.size(); ++j) {
                // A copy, because the insert below may move the vector's contents while both old
                // ends are still needed.
                const sEdge piece = pieces[j];
                const auto met
                    = meeting(rules, info.positions[piece.from], info.positions[piece.to], s, e);
                if (!met)
                    continue;
                const std::uint32_t added
                    = addSplitVertex(info, piece.from, piece.to, met->first, met->second);
                // Edge 3 to 8 split at new vertex 20 becomes 3 to 20 followed by 20 to 8, which
                // keeps the outline connected and in order.
                pieces[j].to = added;
                pieces.insert(
                    pieces.begin() + std::ptrdiff_t(j) + 1, sEdge { added, piece.to, -1 });
                // Steps over the second piece, which starts on this line and needs no test against
                // it.
                ++j;
            }
        }
    }

    std::vector<sEdge> outline() const
    {
        std::vector<sEdge> result;
        for (const std::vector<sEdge> &pieces : m_pieces)
            result.insert(result.end(), pieces.begin(), pieces.end());
        return result;
    }

private:
    struct Segment
    {
        Point2 start, end;
    };

    static std::vector<Segment> segments(
        const GenerationInfo &info, const std::vector<sEdge> &outline)
    {
        std::vector<Segment> result;
        for (const sEdge &edge : outline)
            result.push_back({ info.positions[edge.from], info.positions[edge.to] });
        return result;
    }

    quorvel4::SegmentIndex m_grid;
    std::vector<std::vector<sEdge>> m_pieces;
};

} // namespace

std::vector<sFoldEdge> mergeAndSplit(const Rules &rules, GenerationInfo &info,
    std::vector<sEdge> &outline, const std::vector<sFoldEdge> &creaseEdges)
{
    EdgePool pool(creaseEdges);
    OutlineSplitter splitter(info, outline);
    std::vector<sFoldEdge> lines;
    while (!pool.empty()) {
        sFoldEdge seed = pool.takeLast();
        while (pool.joinOne(seed)) { }
        // Split only once the seed has stopped growing, so that the whole line is tested against
        // the outline in one go.
        splitter.split(rules, info, seed.start, seed.end);
        // Converted after merging, because joinOne compares the seed's angle with edges that are
        // still in degrees.
        seed.angle *= kDegreesToRadians;
        lines.push_back(seed);
    }
    outline = splitter.outline();
    return lines;
}

void addCrossings(const Rules &rules, GenerationInfo &info, std::vector<sEdge> &outline,
    const std::vector<sFoldEdge> &lines, double width, double height)
{
    // Two lines that cross have points within twice the tolerance of each other; a crossing
    // that an outline vertex already marks has one within the tolerance.
    quorvel4::SegmentIndex lineGrid(quorvel4::SegmentIndex::boundsOf(lines));
    for (std::size_t l = 0; l < lines.size(); ++l)
        lineGrid.insert(std::uint32_t(l), lines[l].start, lines[l].end);
    quorvel::PointGrid vertices(2.0 * kTolerance);
    // Neighbouring outline edges share vertices; this files each one once. It covers the vertices
    // present at the start, and those added below go into the grid directly.
    std::vector<bool> filed(info.positions.size(), false);
    for (const sEdge &edge : outline) {
        for (std::uint32_t v : { edge.from, edge.to }) {
            if (!filed[v])
                vertices.insert(info.positions[v], v);
            filed[v] = true;
        }
    }
    for (std::size_t a = 0; a < lines.size(); ++a) {
        for (std::uint32_t b :
            lineGrid.nearInOrder(lines[a].start, lines[a].end, 2.0 * kTolerance)) {
            // Handles a pair once, from its lower-numbered line, and keeps a line from being
            // crossed with itself.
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
            // Filed at once so that later pairs see it: three lines through one point add one
            // vertex, not three.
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
    // Overlaps go before crossings are sought, so that crossings are computed on the lines that
    // remain. Validation comes last because the vertices it checks line ends against include those
    // the earlier steps added.
    lines = splitOverlaps(std::move(lines), problems, makeOverlapProblem);
    addCrossings(rules, info, outline, lines, width, height);
    return validateLines(rules, info, outline, lines, problems);
}

} // namespace quorvel23
