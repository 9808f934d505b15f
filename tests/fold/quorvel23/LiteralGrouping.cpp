/*
 * Turns crease segments and a prepared outline into fold lines and then into triangles. group()
 * grows lines from the segments, cuts the outline where lines meet it, splits overlaps, adds
 * crossing vertices and drops lines whose ends nothing holds. triangulate() then consumes a front
 * of directed edges, making one triangle per step until no entry with two different vertices is
 * left. Both work on GenerationInfo, whose vertices and positions share one numbering, so they
 * must grow together. group() has to come first, because the triangulation sizes its neighbour
 * tables from the positions it finds.
 */
#include "tests/fold/quorvel23/LiteralSteps.h"

#include "fold/engine/problemCodes.h"
#include "tests/fold/quorvel23/LiteralGeometry.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

// Crease grouping, its validation and the triangulation as the generation rules state them, one
// plain scan per rule: every line against every outline edge, every other line and every
// position; every front entry against every edge taken; the merge rescanning from the front
// after each join. The point and edge tests are the reference's own too (LiteralGeometry.h).
namespace literal {

using quorvel23::GenerationInfo;
using quorvel23::kTolerance;
using quorvel23::sEdge;
using quorvel23::sFoldEdge;

namespace {

constexpr double kPi = glm::pi<double>();

// The cosine of the angle between two directions; NaN when either has no length, which no
// comparison accepts.
double cosineBetween(const Point2 &u, const Point2 &v)
{
    return glm::dot(u, v) / (glm::length(u) * glm::length(v));
}

// A vector without length comes back unchanged, so opposite normals that cancel in a blend give
// zero instead of NaN.
glm::vec3 rescaled(const glm::vec3 &v)
{
    const float length = glm::length(v);
    return length > 0.0f ? v / length : v;
}

// Phase 1: the seed grows by every edge of its angle that continues it exactly, end to start in
// its direction, until a scan from the front finds none.
sFoldEdge merged(sFoldEdge seed, std::vector<sFoldEdge> &work)
{
    std::size_t i = 0;
    while (i < work.size()) {
        const sFoldEdge e = work[i];
        // The bound is the cosine of 0.5 degrees, so both edges must point the same way: an edge
        // drawn backwards does not join. An edge without length gives NaN here and is passed over
        // too.
        const bool alike = e.angle == seed.angle
            && cosineBetween(e.end - e.start, seed.end - seed.start) > 0.9999619230641713;
        if (alike && e.end == seed.start)
            seed.start = e.start;
        else if (alike && e.start == seed.end)
            seed.end = e.end;
        else {
            ++i;
            continue;
        }
        work.erase(work.begin() + std::ptrdiff_t(i));
        // The seed has a new end now, so entries already passed may fit. With a seed 10-20 and
        // work holding 30-40 then 20-30, the first is skipped, the second joins, and the rescan
        // picks up 30-40.
        i = 0;
    }
    return seed;
}

// Phase 2: every outline edge the line S-E meets strictly inside gets a vertex there.
void splitOutlineAt(const Rules &rules, GenerationInfo &info, std::vector<sEdge> &outline,
    const Point2 &s, const Point2 &e)
{
    const double t = kTolerance;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const std::uint32_t fromIndex = outline[i].from, toIndex = outline[i].to;
        const Point2 p = info.positions[fromIndex], q = info.positions[toIndex];
        const bool boxesOverlap = std::min(p.x, q.x) <= std::max(s.x, e.x) + t
            && std::min(s.x, e.x) - t <= std::max(p.x, q.x)
            && std::min(p.y, q.y) <= std::max(s.y, e.y) + t
            && std::min(s.y, e.y) - t <= std::max(p.y, q.y);
        if (!boxesOverlap)
            continue;
        // An outline edge that already has a vertex at an end of the line needs no new one;
        // splitting it would leave a sliver beside that vertex.
        bool touches = false;
        for (const Point2 &end : { s, e })
            touches = touches || literal::samePoint(rules, p, end, t)
                || literal::samePoint(rules, q, end, t);
        if (touches)
            continue;
        // n is perpendicular to the line, so den is zero when the outline edge runs parallel to
        // it, and also when either of them has no length.
        const Point2 n(-(e - s).y, (e - s).x);
        const double den = glm::dot(q - p, n);
        if (den == 0.0)
            continue;
        const double k = glm::dot(s - p, n) / den;
        if (!(k > 0.0 && k < 1.0))
            continue;
        const Point2 x = p + k * (q - p);
        // The dot product is negative between S and E and grows beyond them: an overshoot d on a
        // line of length 10 gives (10 + d)d against 10t, so X may lie just under t outside. The
        // bounds on k keep the new vertex off the edge's own ends.
        if (glm::dot(x - s, x - e) > glm::length(e - s) * t || k < 1e-5 || k > 0.99999)
            continue;

        // Copies, because the push_back below may move the vertices in memory.
        const quorvel::sVertex from = info.vertices[fromIndex], to = info.vertices[toIndex];
        const float wFrom = float(1.0 - k), wTo = float(k);
        quorvel::sVertex added;
        added.position = from.position * wFrom + to.position * wTo;
        added.normal = rescaled(from.normal * wFrom + to.normal * wTo);
        added.edgeNormal = rescaled(from.edgeNormal * wFrom + to.edgeNormal * wTo);
        added.uv = from.uv * wFrom + to.uv * wTo;
        // Not blended: prepare() gives a vertex the normal of the outline edge that ends there, so
        // the end vertex carries the normal of the edge being split.
        added.flatEdgeNormal = to.flatEdgeNormal;
        const auto index = std::uint32_t(info.vertices.size());
        info.vertices.push_back(added);
        info.positions.push_back(x);
        // The first half takes the old place and the second follows it, which keeps the outline in
        // walking order. The extra step of i passes over the second half, so this line does not
        // test it again.
        outline[i] = { fromIndex, index, -1 };
        outline.insert(outline.begin() + std::ptrdiff_t(i + 1), { index, toIndex, -1 });
        ++i;
    }
}

// Phase 4: a vertex, and a lone point at the front of the outline, where two lines cross away
// from every outline vertex.
void addCrossingVertices(const Rules &rules, GenerationInfo &info, std::vector<sEdge> &outline,
    const std::vector<sFoldEdge> &lines, double width, double height)
{
    for (std::size_t a = 0; a < lines.size(); ++a) {
        for (std::size_t b = a + 1; b < lines.size(); ++b) {
            const std::optional<Point2> x = literal::intersectEdges(
                rules, lines[a].start, lines[a].end, lines[b].start, lines[b].end, kTolerance);
            if (!x)
                continue;
            // Vertices added by earlier pairs are in the outline as well, so three lines through
            // one point give a single vertex.
            bool atVertex = false;
            for (const sEdge &edge : outline)
                for (std::uint32_t v : { edge.from, edge.to })
                    atVertex
                        = atVertex || literal::samePoint(rules, info.positions[v], *x, kTolerance);
            if (atVertex)
                continue;
            quorvel::sVertex vertex;
            vertex.position = { float(x->x), float(x->y), 0.0f };
            vertex.normal = { 0.0f, 0.0f, 1.0f };
            vertex.uv = textureCoordinate(*x, width, height);
            vertex.flatEdgeNormal = { 1.0, 0.0 };
            const auto index = std::uint32_t(info.vertices.size());
            info.vertices.push_back(vertex);
            info.positions.push_back(*x);
            // Equal from and to mark a lone point: the end checks skip it, and the triangulation
            // may use it as a corner but never takes it as an edge to build on.
            outline.insert(outline.begin(), { index, index, -1 });
        }
    }
}

// W lies on the segment K-F within 0.1 mm, also a little beyond its ends: its distance from the
// segment's line; none for a segment without length.
std::optional<double> distanceOnSegment(const Point2 &w, const Point2 &k, const Point2 &f)
{
    const double length = glm::length(f - k);
    // Without length this divides zero by zero, and the NaN fails the comparisons below, which
    // yields none.
    const Point2 along = (f - k) / length;
    const double off = std::abs(along.x * (w - k).y - along.y * (w - k).x);
    const double projection = glm::dot(w - k, along);
    if (off <= kTolerance && projection >= -kTolerance && projection <= length + kTolerance)
        return off;
    return std::nullopt;
}

quorvel::ProblemPtr creaseIssue(const std::vector<Point2> &points)
{
    auto problem = quorvel::makeProblem(quorvel::codes::kCreaseLineIssue);
    problem->addPoints(points);
    return problem;
}

// Phase 5, V2: whether end W of line l is held, reporting near misses.
bool heldV2(const GenerationInfo &info, const std::vector<sEdge> &outline,
    const std::vector<sFoldEdge> &lines, std::size_t l, const Point2 &w,
    quorvel::Problems &problems)
{
    for (const sEdge &edge : outline) {
        if (edge.from == edge.to)
            continue;
        const Point2 p = info.positions[edge.from], q = info.positions[edge.to];
        const double toP = glm::length(w - p), toQ = glm::length(w - q);
        if (toP >= kTolerance && toQ >= kTolerance)
            continue;
        // The first edge that touches W settles the matter, so a near miss is reported once
        // although neighbouring edges share the vertex. More than 0.01 away is reported, yet still
        // holds the end.
        const Point2 nearer = toP <= toQ ? p : q;
        if (std::min(toP, toQ) > 0.01)
            problems.push_back(creaseIssue({ w, nearer }));
        return true;
    }
    const sFoldEdge &line = lines[l];
    // Another line's end at W counts 1 and a line passing W counts 2, and more than 2 are needed.
    // One line passing through is not enough; one passing and one ending there are, as are three
    // ends.
    int count = 0;
    for (std::size_t m = 0; m < lines.size(); ++m) {
        if (m == l)
            continue;
        const sFoldEdge &other = lines[m];
        const double toK = glm::length(w - other.start), toF = glm::length(w - other.end);
        if (toK < kTolerance || toF < kTolerance) {
            // The bound is the cosine of 1 degree. A line continues this one with the same angle
            // in the same direction, or with the opposite angle when drawn the opposite way;
            // either holds the end at once.
            const double c = cosineBetween(line.end - line.start, other.end - other.start);
            const bool continues = (line.angle == other.angle && c > 0.9998476951563913)
                || (line.angle == -other.angle && c < -0.9998476951563913);
            if (!continues) {
                count += 1;
                continue;
            }
            if (std::min(toK, toF) > 0.01)
                problems.push_back(creaseIssue({ w, toK <= toF ? other.start : other.end }));
            return true;
        }
        // The test asks whether there is a distance, not whether it is nonzero: W exactly on the
        // line gives 0.0 and counts.
        if (const auto off = distanceOnSegment(w, other.start, other.end)) {
            count += 2;
            if (*off > 0.01)
                problems.push_back(creaseIssue({ w }));
        }
    }
    return count > 2;
}

// Phase 5, V3: whether end W of line l is held, reporting a near miss of the outline.
bool heldV3(const GenerationInfo &info, const std::vector<sEdge> &outline,
    const std::vector<sFoldEdge> &lines, std::size_t l, const Point2 &w,
    quorvel::Problems &problems)
{
    // Stays infinite when the outline has no proper edge, so such an outline holds nothing.
    double nearest = std::numeric_limits<double>::infinity();
    Point2 nearestPosition(0.0);
    for (const sEdge &edge : outline) {
        if (edge.from == edge.to)
            continue;
        for (std::uint32_t v : { edge.from, edge.to }) {
            if (glm::length(info.positions[v] - w) < nearest) {
                nearest = glm::length(info.positions[v] - w);
                nearestPosition = info.positions[v];
            }
        }
    }
    if (nearest < kTolerance) {
        if (nearest > 0.01) {
            auto problem = creaseIssue({ w, nearestPosition });
            problem->addSegment(lines[l].start, lines[l].end);
            problems.push_back(problem);
        }
        return true;
    }
    // Unlike heldV2, each other line counts 1 whether it ends at W or passes it, so at least three
    // others are needed.
    int count = 0;
    for (std::size_t m = 0; m < lines.size(); ++m)
        if (m != l && distanceOnSegment(w, lines[m].start, lines[m].end))
            ++count;
    return count > 2;
}

std::vector<sFoldEdge> validated(const Rules &rules, const GenerationInfo &info,
    const std::vector<sEdge> &outline, const std::vector<sFoldEdge> &lines,
    quorvel::Problems &problems)
{
    // Each end is checked against the full list of lines, including those that fail, so dropping
    // one line does not loosen another and the order of lines does not matter.
    std::vector<sFoldEdge> passed;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        std::vector<Point2> freeEnds;
        for (const Point2 &w : { lines[l].start, lines[l].end }) {
            const bool held = rules.continuedCreaseEnds
                ? heldV2(info, outline, lines, l, w, problems)
                : heldV3(info, outline, lines, l, w, problems);
            if (!held)
                freeEnds.push_back(w);
        }
        if (freeEnds.empty()) {
            passed.push_back(lines[l]);
            continue;
        }
        auto problem = quorvel::makeProblem(quorvel::codes::kInvalidCreaseLine);
        problem->addPoints(freeEnds);
        problem->addSegment(lines[l].start, lines[l].end);
        problems.push_back(problem);
    }
    if (!rules.continuedCreaseEnds)
        return passed;

    // V2 folds a line only through two distinct vertices on it.
    std::vector<sFoldEdge> kept;
    for (const sFoldEdge &line : passed) {
        // The positions include the vertices made by splitOutlineAt and addCrossingVertices, so
        // these count towards the two. Distinct means any difference at all, without tolerance.
        std::vector<Point2> onLine;
        for (const Point2 &p : info.positions)
            if (distanceOnSegment(p, line.start, line.end))
                onLine.push_back(p);
        bool distinct = false;
        for (const Point2 &p : onLine)
            for (const Point2 &q : onLine)
                distinct = distinct || p.x != q.x || p.y != q.y;
        if (distinct) {
            kept.push_back(line);
            continue;
        }
        auto problem = quorvel::makeProblem(quorvel::codes::kInvalidCreaseLine);
        problem->addSegment(line.start, line.end);
        if (glm::length(line.end - line.start) < 10.0)
            problem->addPoint(line.start);
        problems.push_back(problem);
    }
    return kept;
}

// The new edge from->to crosses no edge of the front and no crease line it does not lie along.
bool mayAdd(const Rules &rules, const GenerationInfo &info, const std::vector<sEdge> &front,
    std::uint32_t from, std::uint32_t to, const std::vector<sFoldEdge> &creases)
{
    const Point2 p0 = info.positions[from], p1 = info.positions[to];
    for (const sEdge &f : front) {
        // Edges meeting at a shared vertex are skipped by number; vertices that differ in number
        // but nearly coincide are left to edgesCross, which ignores ends close together.
        const bool sharesVertex = f.from == from || f.from == to || f.to == from || f.to == to;
        if (!sharesVertex
            && literal::edgesCross(
                rules, p0, p1, info.positions[f.from], info.positions[f.to], 0.01))
            return false;
    }
    // An edge running along a crease is wanted, as the mesh has to follow the fold, so
    // edgeAlongEdge overrides a crossing found there.
    for (const sFoldEdge &crease : creases)
        if (literal::edgesCross(rules, p0, p1, crease.start, crease.end, rules.creaseMargin)
            && !literal::edgeAlongEdge(crease.start, crease.end, p0, p1))
            return false;
    return true;
}

// The triangulation's working state: the front, the outline neighbours of every vertex, and
// three neighbour slots per triangle made (slot k the edge from corner k + 2 to corner k).
class Triangulation
{
public:
    Triangulation(const Rules &rules, const GenerationInfo &info, std::vector<sEdge> front)
        : m_rules(rules)
        , m_at(info.positions)
        , m_front(std::move(front))
        , m_prev(info.positions.size(), -1)
        , m_next(info.positions.size(), -1)
    {
        // The neighbours are fixed here and stay those of the outline however the front changes,
        // so score() always judges a corner by its original angle. A lone point becomes its own
        // neighbour on both sides. No entry has a triangle behind it yet, hence third is -1.
        for (sEdge &edge : m_front) {
            m_next[edge.from] = std::int32_t(edge.to);
            m_prev[edge.to] = std::int32_t(edge.from);
            edge.third = -1;
        }
    }

    bool same(const Point2 &p, const Point2 &q) const
    {
        return literal::samePoint(m_rules, p, q, kTolerance);
    }

    // The score of w as the corner of edge b->a, from the front entry w starts.
    std::optional<double> score(const sEdge &entry, std::uint32_t b, std::uint32_t a) const
    {
        const std::uint32_t w = entry.from;
        const Point2 pw = m_at[w], pb = m_at[b], pa = m_at[a];
        if (w == b || w == a || same(pw, pb) || same(pw, pa))
            return std::nullopt;
        // A lone point has no outline angle to respect, so the score is just the angle under which
        // it sees the edge. For b (0,0), a (1,0) and w (0.5,-0.5) the turns are 45 and 135
        // degrees, giving 90; mirrored to the left of b->a the difference is negative and w is
        // refused.
        if (entry.from == entry.to) {
            const double s1 = literal::signedAngle(pb - pw, pb - pa);
            const double s2 = literal::signedAngle(pa - pw, pb - pa);
            if (s2 > s1)
                return s2 - s1;
            return std::nullopt;
        }
        const std::int32_t before = m_prev[w], after = m_next[w];
        if (before == -1 || after == -1)
            return std::nullopt;
        if (m_rules.skipOwnNeighbour && (before == std::int32_t(w) || after == std::int32_t(w)))
            return std::nullopt;
        const Point2 toB = pb - pw, toA = pa - pw;
        // The corner must lie strictly to the right of b->a, the side still to be filled.
        if (!(toB.x * toA.y - toB.y * toA.x < 0.0))
            return std::nullopt;
        const Point2 pPrev = m_at[std::size_t(before)], pNext = m_at[std::size_t(after)];
        const Point2 in = pw - pPrev;
        // Where the outline comes back to the point it came from, the whole turn around w is open.
        // Otherwise a turn beyond -179 degrees counts as a left turn, so -179.5 becomes 180.5.
        double turnNext = kPi;
        if (!same(pNext, pPrev)) {
            turnNext = literal::signedAngle(in, pNext - pw);
            if (turnNext < -3.12413936106985)
                turnNext += 2.0 * kPi;
        }
        double turnB = literal::signedAngle(in, pb - pw);
        if (same(pb, pPrev))
            turnB = kPi;
        else if (same(pb, pNext))
            turnB = turnNext;
        const double turnA = same(pa, pPrev) ? -kPi : literal::signedAngle(in, pa - pw);
        // The open wedge at w runs clockwise from the next vertex to the previous one, and b and
        // then a must lie in it. In the clockwise square (0,0), (0,10), (10,10), (10,0), take w
        // (0,10) and the edge from (10,10) to (10,0): turnNext and turnB are -90 degrees, turnA is
        // -135, and the score is 45 degrees.
        if (turnNext >= turnB && turnB > turnA)
            return turnB - turnA;
        return std::nullopt;
    }

    // The first front entry from p to q, or the front's size.
    std::size_t find(const Point2 &p, const Point2 &q) const
    {
        // Compared by position, since vertices with different numbers can share a place.
        for (std::size_t i = 0; i < m_front.size(); ++i)
            if (same(m_at[m_front[i].from], p) && same(m_at[m_front[i].to], q))
                return i;
        return m_front.size();
    }

    void join(std::int32_t x, std::int32_t y)
    {
        if (x != -1)
            m_slots[std::size_t(x)] = y;
        if (y != -1)
            m_slots[std::size_t(y)] = x;
    }

    // Closes the entry running back from `to` to `from`, or adds from->to to the front.
    void addEdge(std::uint32_t from, std::uint32_t to, std::int32_t slot)
    {
        // The two triangles on an edge walk it in opposite directions, so a matching entry is the
        // reversed one. Finding it means both sides are filled and the edge leaves the front.
        const std::size_t i = find(m_at[to], m_at[from]);
        if (i == m_front.size()) {
            m_front.push_back({ from, to, slot });
            return;
        }
        const std::int32_t across = m_front[i].third;
        m_front.erase(m_front.begin() + std::ptrdiff_t(i));
        if (m_rules.triangulationAdjacency)
            join(across, slot);
    }

    // The slot across slot s among the triangles appended: a triangle left out for an edge
    // without length passes its two long edges' neighbours through to each other; with more
    // edges without length it passes nothing.
    std::int32_t acrossAppended(std::size_t s, const std::vector<std::int64_t> &appendedAs) const
    {
        std::int32_t p = m_slots[s];
        // The hop count stops a ring of left-out triangles from being followed forever.
        for (std::size_t hops = 0; p != -1 && hops <= m_zero.size(); ++hops) {
            const std::size_t t = std::size_t(p) / 3, k = std::size_t(p) % 3;
            if (appendedAs[t] >= 0)
                return std::int32_t(3 * appendedAs[t] + std::int64_t(k));
            int zeros = 0;
            for (bool z : m_zero[t])
                zeros += int(z);
            // Exactly one edge without length, entered by another edge, leaves one way out, so the
            // search for it below always ends.
            if (zeros != 1 || m_zero[t][k])
                return -1;
            std::size_t other = 0;
            while (other == k || m_zero[t][other])
                ++other;
            p = m_slots[3 * t + other];
            if (p != -1 && std::size_t(p) / 3 == t)
                return -1;
        }
        return -1;
    }

    // Both references must outlive this object, and the positions must not grow while it works.
    const Rules &m_rules;
    const std::vector<Point2> &m_at;
    std::vector<sEdge> m_front;
    std::vector<std::int32_t> m_prev, m_next;
    std::vector<std::int32_t> m_slots;
    std::vector<std::array<bool, 3>> m_zero; // per triangle made: its edges without length
};

} // namespace

std::vector<sFoldEdge> group(const Rules &rules, GenerationInfo &info, std::vector<sEdge> &outline,
    quorvel::Problems &problems, const std::vector<sFoldEdge> &creaseEdges, double width,
    double height)
{
    std::vector<sFoldEdge> work = creaseEdges;
    std::vector<sFoldEdge> lines;
    while (!work.empty()) {
        const sFoldEdge seed = work.back();
        work.pop_back();
        sFoldEdge line = merged(seed, work);
        splitOutlineAt(rules, info, outline, line.start, line.end);
        // Degrees to radians, after merged() has compared the angles exactly as given.
        line.angle *= 0.017453292519943295;
        lines.push_back(line);
    }
    // The outline was cut by the whole merged lines above; the crossings and the checks below see
    // the separated ones.
    lines = splitOverlaps(lines, problems);
    addCrossingVertices(rules, info, outline, lines, width, height);
    return validated(rules, info, outline, lines, problems);
}

bool canAddEdge(const Rules &rules, const GenerationInfo &info, const quorvel23::Front &front,
    std::uint32_t from, std::uint32_t to, const std::vector<sFoldEdge> &creases)
{
    return mayAdd(rules, info, front.edges, from, to, creases);
}

void triangulate(const Rules &rules, GenerationInfo &info, std::vector<sEdge> initial,
    const std::vector<sFoldEdge> &creases, quorvel::Problems &problems)
{
    if (initial.empty())
        return;
    const std::size_t limit = 2 * initial.size();
    // Indices already present stay: the triangles are appended, and the limit takes back only
    // these.
    const std::size_t firstIndex = info.indices.size();
    Triangulation t(rules, info, std::move(initial));
    std::vector<sEdge> &front = t.m_front;

    bool stuck = false;
    for (;;) {
        // The last proper entry is taken, which is the most recently added edge while there is
        // one. Taking it out of the front first keeps it from blocking its own triangle.
        std::size_t taken = front.size();
        for (std::size_t i = 0; i < front.size(); ++i)
            if (front[i].from != front[i].to)
                taken = i;
        if (taken == front.size())
            break;
        const sEdge edge = front[taken];
        front.erase(front.begin() + std::ptrdiff_t(taken));
        const std::uint32_t b = edge.from, a = edge.to;

        std::optional<std::uint32_t> corner;
        double best = 0.0;
        for (const sEdge &entry : front) {
            const std::optional<double> s = t.score(entry, b, a);
            // The widest angle wins, and on a tie the earlier entry. The crossing scans run just
            // for corners that would improve the score.
            if (s && *s > best && mayAdd(rules, info, front, b, entry.from, creases)
                && mayAdd(rules, info, front, entry.from, a, creases)) {
                best = *s;
                corner = entry.from;
            }
        }

        if (!corner) {
            // Two entries running back along each other enclose no area, so they cancel and the
            // triangles behind them become neighbours.
            const std::size_t back = t.find(info.positions[a], info.positions[b]);
            if (back < front.size()) {
                const std::int32_t across = front[back].third;
                front.erase(front.begin() + std::ptrdiff_t(back));
                if (rules.triangulationAdjacency)
                    t.join(across, edge.third);
                continue;
            }
            auto problem = quorvel::makeProblem(quorvel::codes::kTriangulationFailed);
            problem->addPoint(info.positions[b]);
            problem->addPoint(info.positions[a]);
            problem->addSegment(info.positions[b], info.positions[a]);
            problems.push_back(problem);
            stuck = true;
            break;
        }

        const std::uint32_t w = *corner;
        if (t.m_zero.size() + 1 > limit) {
            info.indices.resize(firstIndex);
            problems.push_back(quorvel::makeProblem(quorvel::codes::kTriangleLimit));
            return;
        }
        // j is three times the triangle's number. With corners a, w, b, slot j is the edge b-a, j
        // + 1 is a-w and j + 2 is w-b. All three must exist before addEdge, whose join writes into
        // them.
        const auto j = std::int32_t(t.m_slots.size());
        t.m_slots.push_back(edge.third);
        t.m_slots.push_back(-1);
        t.m_slots.push_back(-1);
        if (edge.third != -1)
            t.m_slots[std::size_t(edge.third)] = j;
        t.addEdge(b, w, j + 2);
        t.addEdge(w, a, j + 1);
        const Point2 pa = info.positions[a], pw = info.positions[w], pb = info.positions[b];
        t.m_zero.push_back({ t.same(pb, pa), t.same(pa, pw), t.same(pw, pb) });
        // A triangle with an edge without length is not drawn but keeps its slots and counts
        // towards the limit, so numbers here can run ahead of those in the index list.
        if (!t.m_zero.back()[0] && !t.m_zero.back()[1] && !t.m_zero.back()[2]) {
            info.indices.push_back(a);
            info.indices.push_back(w);
            info.indices.push_back(b);
        }
    }

    if (!stuck && t.m_zero.empty())
        problems.push_back(quorvel::makeProblem(quorvel::codes::kTriangulationFailed));
    if (!rules.triangulationAdjacency)
        return;
    std::vector<std::int64_t> appendedAs(t.m_zero.size(), -1);
    std::int64_t next = std::int64_t(firstIndex / 3);
    for (std::size_t m = 0; m < t.m_zero.size(); ++m)
        if (!t.m_zero[m][0] && !t.m_zero[m][1] && !t.m_zero[m][2])
            appendedAs[m] = next++;
    // One adjacency entry per index: earlier triangles without entries get -1, so that the new
    // ones line up with their corners.
    info.adjacency.resize(firstIndex, -1);
    for (std::size_t m = 0; m < t.m_zero.size(); ++m)
        if (appendedAs[m] >= 0)
            for (std::size_t k = 0; k < 3; ++k)
                info.adjacency.push_back(t.acrossAppended(3 * m + k, appendedAs));
}

} // namespace literal
