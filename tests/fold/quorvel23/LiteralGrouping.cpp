#include "tests/fold/quorvel23/LiteralSteps.h"

#include "fold/earlier/canvasUv.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel23/overlaps.h"
#include "fold/quorvel23/primitives.h"
#include "fold/quorvel23/triangulate.h"

#include <glm/gtc/constants.hpp>

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

// Crease grouping and validation as the plain scans: every line against every outline edge,
// every other line and every position, the merge rescanning from the front after each join.
namespace literal {

using namespace quorvel23;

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

constexpr double kOneDegreeCosine = 0.9998476951563913;
constexpr double kExact = 0.01;
constexpr double kShortLine = 10.0;

// The perpendicular distance of p from the line of segment s-e, when p lies on the segment
// within 0.1 mm (beyond its ends too); none for a segment without length.
std::optional<double> offLine(const Point2 &p, const Point2 &s, const Point2 &e)
{
    const double length = glm::length(e - s);
    if (!(length > 0.0))
        return std::nullopt;
    const Point2 u = (e - s) / length;
    const double distance = std::abs(quorvel::cross(u, p - s));
    const double along = glm::dot(p - s, u);
    if (distance > kTolerance || along < -kTolerance || along > length + kTolerance)
        return std::nullopt;
    return distance;
}

double cosine(const sFoldEdge &a, const sFoldEdge &b)
{
    const Point2 u = a.end - a.start;
    const Point2 v = b.end - b.start;
    const double lengths = glm::length(u) * glm::length(v);
    return lengths > 0.0 ? glm::dot(u, v) / lengths : 0.0;
}

void reportIssue(quorvel::Problems &problems, const std::vector<Point2> &points,
    const std::vector<Point2> &segment = {})
{
    auto problem = quorvel::makeProblem(quorvel::codes::kCreaseLineIssue);
    problem->addSegments(segment);
    problem->addPoints(points);
    problems.push_back(std::move(problem));
}

class EndCheck
{
public:
    EndCheck(const Rules &rules, const GenerationInfo &info, const std::vector<sEdge> &outline,
        const std::vector<sFoldEdge> &lines, quorvel::Problems &problems)
        : m_rules(rules)
        , m_info(info)
        , m_outline(outline)
        , m_lines(lines)
        , m_problems(problems)
    { }

    bool held(std::size_t l, const Point2 &w)
    {
        if (m_rules.continuedCreaseEnds)
            return heldByOutlineV2(w) || heldByLinesV2(l, w);
        return heldByOutlineV3(l, w) || heldByLinesV3(l, w);
    }

private:
    // At the first outline edge with an end within 0.1 mm.
    bool heldByOutlineV2(const Point2 &w)
    {
        for (const sEdge &edge : m_outline) {
            if (edge.from == edge.to)
                continue;
            const Point2 p = m_info.positions[edge.from];
            const Point2 q = m_info.positions[edge.to];
            const double dp = glm::length(p - w);
            const double dq = glm::length(q - w);
            if (!(dp < kTolerance || dq < kTolerance))
                continue;
            const bool nearFrom = dp <= dq;
            if ((nearFrom ? dp : dq) > kExact)
                reportIssue(m_problems, { w, nearFrom ? p : q });
            return true;
        }
        return false;
    }

    // At the nearest outline vertex, when within 0.1 mm.
    bool heldByOutlineV3(std::size_t l, const Point2 &w)
    {
        double best = std::numeric_limits<double>::max();
        Point2 nearest(0.0);
        for (const sEdge &edge : m_outline) {
            if (edge.from == edge.to)
                continue;
            for (std::uint32_t v : { edge.from, edge.to }) {
                const double d = glm::length(m_info.positions[v] - w);
                if (d < best) {
                    best = d;
                    nearest = m_info.positions[v];
                }
            }
        }
        if (!(best < kTolerance))
            return false;
        if (best > kExact)
            reportIssue(m_problems, { w, nearest }, { m_lines[l].start, m_lines[l].end });
        return true;
    }

    // By a line continuing this one there, or by more than two ends and passages of others.
    bool heldByLinesV2(std::size_t l, const Point2 &w)
    {
        const sFoldEdge &line = m_lines[l];
        int count = 0;
        for (std::size_t m = 0; m < m_lines.size(); ++m) {
            if (m == l)
                continue;
            const sFoldEdge &other = m_lines[m];
            const double dk = glm::length(other.start - w);
            const double df = glm::length(other.end - w);
            if (dk < kTolerance || df < kTolerance) {
                const double c = cosine(line, other);
                if ((line.angle == other.angle && c > kOneDegreeCosine)
                    || (line.angle == -other.angle && c < -kOneDegreeCosine)) {
                    const bool nearStart = dk <= df;
                    if ((nearStart ? dk : df) > kExact)
                        reportIssue(m_problems, { w, nearStart ? other.start : other.end });
                    return true;
                }
                ++count;
            } else if (const auto distance = offLine(w, other.start, other.end)) {
                count += 2;
                if (*distance > kExact)
                    reportIssue(m_problems, { w });
            }
        }
        return count > 2;
    }

    // Where three or more other lines pass.
    bool heldByLinesV3(std::size_t l, const Point2 &w)
    {
        int count = 0;
        for (std::size_t m = 0; m < m_lines.size(); ++m) {
            if (m != l && offLine(w, m_lines[m].start, m_lines[m].end))
                ++count;
        }
        return count > 2;
    }

    const Rules &m_rules;
    const GenerationInfo &m_info;
    const std::vector<sEdge> &m_outline;
    const std::vector<sFoldEdge> &m_lines;
    quorvel::Problems &m_problems;
};

// V2: a line that folds must run through two distinct vertices.
bool throughTwoVertices(const GenerationInfo &info, const sFoldEdge &line)
{
    const Point2 *first = nullptr;
    for (const Point2 &p : info.positions) {
        if (!offLine(p, line.start, line.end))
            continue;
        if (!first)
            first = &p;
        else if (p.x != first->x || p.y != first->y)
            return true;
    }
    return false;
}

std::vector<sFoldEdge> validateLines(const Rules &rules, const GenerationInfo &info,
    const std::vector<sEdge> &outline, const std::vector<sFoldEdge> &lines,
    quorvel::Problems &problems)
{
    EndCheck check(rules, info, outline, lines, problems);
    std::vector<sFoldEdge> passed;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        std::vector<Point2> freeEnds;
        for (const Point2 &w : { lines[l].start, lines[l].end }) {
            if (!check.held(l, w))
                freeEnds.push_back(w);
        }
        if (freeEnds.empty()) {
            passed.push_back(lines[l]);
            continue;
        }
        auto problem = quorvel::makeProblem(quorvel::codes::kInvalidCreaseLine);
        problem->addPoints(freeEnds);
        problem->addSegment(lines[l].start, lines[l].end);
        problems.push_back(std::move(problem));
    }
    if (!rules.continuedCreaseEnds)
        return passed;

    std::vector<sFoldEdge> kept;
    for (const sFoldEdge &line : passed) {
        if (throughTwoVertices(info, line)) {
            kept.push_back(line);
            continue;
        }
        auto problem = quorvel::makeProblem(quorvel::codes::kInvalidCreaseLine);
        problem->addSegment(line.start, line.end);
        if (glm::length(line.end - line.start) < kShortLine)
            problem->addPoint(line.start);
        problems.push_back(std::move(problem));
    }
    return kept;
}

} // namespace

std::vector<sFoldEdge> group(const Rules &rules, GenerationInfo &info, std::vector<sEdge> &outline,
    quorvel::Problems &problems, const std::vector<sFoldEdge> &creaseEdges, double width,
    double height)
{
    std::vector<sFoldEdge> lines = mergeAndSplit(rules, info, outline, creaseEdges);
    lines = splitOverlaps(std::move(lines), problems, makeOverlapProblem);
    addCrossings(rules, info, outline, lines, width, height);
    return validateLines(rules, info, outline, lines, problems);
}

bool canAddEdge(const Rules &rules, const GenerationInfo &info, const Front &front,
    std::uint32_t from, std::uint32_t to, const std::vector<sFoldEdge> &creases)
{
    const Point2 p0 = info.positions[from];
    const Point2 p1 = info.positions[to];
    for (const sEdge &f : front.edges) {
        if (f.from == from || f.from == to || f.to == from || f.to == to)
            continue;
        if (edgesCross(rules, p0, p1, info.positions[f.from], info.positions[f.to], 0.01))
            return false;
    }
    for (const sFoldEdge &crease : creases) {
        if (edgesCross(rules, p0, p1, crease.start, crease.end, rules.creaseMargin)
            && !edgeAlongEdge(crease.start, crease.end, p0, p1))
            return false;
    }
    return true;
}

namespace triangulation {

// Below -(pi - 1 degree) a turn counts as the turn the other way round.
constexpr double kReverseTurn = -3.12413936106985;
constexpr double kPi = glm::pi<double>();

// The corner a front edge b->a would take from the entry whose from is w, and its score; none
// when w is no corner for it.
std::optional<double> cornerScore(const Rules &rules, const GenerationInfo &info,
    const std::vector<std::int32_t> &prev, const std::vector<std::int32_t> &next,
    const sEdge &entry, std::uint32_t b, std::uint32_t a)
{
    const std::uint32_t w = entry.from;
    const std::vector<Point2> &at = info.positions;
    const Point2 pw = at[w], pb = at[b], pa = at[a];
    if (w == b || w == a || samePoint(rules, pw, pb, kTolerance)
        || samePoint(rules, pw, pa, kTolerance))
        return std::nullopt;
    if (entry.from == entry.to) {
        const double s1 = signedAngle(pb - pw, pb - pa);
        const double s2 = signedAngle(pa - pw, pb - pa);
        return s2 > s1 ? std::optional<double>(s2 - s1) : std::nullopt;
    }
    if (prev[w] == -1 || next[w] == -1)
        return std::nullopt;
    if (rules.skipOwnNeighbour && (prev[w] == std::int32_t(w) || next[w] == std::int32_t(w)))
        return std::nullopt;
    if (!(quorvel::cross(pb - pw, pa - pw) < 0.0))
        return std::nullopt;
    const Point2 pPrev = at[std::size_t(prev[w])];
    const Point2 pNext = at[std::size_t(next[w])];
    const Point2 in = pw - pPrev;
    double v = kPi;
    if (!samePoint(rules, pNext, pPrev, kTolerance)) {
        v = signedAngle(in, pNext - pw);
        if (v < kReverseTurn)
            v += 2.0 * kPi;
    }
    double tb;
    if (samePoint(rules, pb, pPrev, kTolerance))
        tb = kPi;
    else if (samePoint(rules, pb, pNext, kTolerance))
        tb = v;
    else
        tb = signedAngle(in, pb - pw);
    const double ta = samePoint(rules, pa, pPrev, kTolerance) ? -kPi : signedAngle(in, pa - pw);
    if (!(v >= tb && tb > ta))
        return std::nullopt;
    return tb - ta;
}

void linkSlots(std::vector<std::int32_t> &neighbours, std::int32_t x, std::int32_t y)
{
    if (x != -1)
        neighbours[std::size_t(x)] = y;
    if (y != -1)
        neighbours[std::size_t(y)] = x;
}

// The slots of the triangles made, renumbered for the appended ones: a triangle that was not
// appended joins the neighbours of its two long edges (the third has no length) and leaves
// its own slots behind; every entry names a slot of an appended triangle or is -1.
std::vector<std::int32_t> appendedNeighbours(std::vector<std::int32_t> neighbours,
    const std::vector<std::array<bool, 3>> &zeroEdges, std::size_t firstTriangle)
{
    const std::size_t made = zeroEdges.size();
    std::vector<std::int64_t> renumbered(made, -1);
    std::size_t appended = firstTriangle;
    for (std::size_t m = 0; m < made; ++m) {
        const auto &zero = zeroEdges[m];
        if (!zero[0] && !zero[1] && !zero[2]) {
            renumbered[m] = std::int64_t(appended++);
            continue;
        }
        auto partner = [&](std::size_t k) {
            const std::int32_t p = neighbours[3 * m + k];
            return p != -1 && std::size_t(p) / 3 == m ? -1 : p;
        };
        const int zeros = int(zero[0]) + int(zero[1]) + int(zero[2]);
        for (std::size_t k = 0; k < 3; ++k) {
            if (zeros == 1 && !zero[k])
                continue;
            if (partner(k) != -1)
                neighbours[std::size_t(partner(k))] = -1;
        }
        if (zeros == 1) {
            const std::size_t x = zero[0] ? 1 : 0;
            const std::size_t y = zero[2] ? 1 : 2;
            linkSlots(neighbours, partner(x), partner(y));
        }
        for (std::size_t k = 0; k < 3; ++k)
            neighbours[3 * m + k] = -1;
    }
    std::vector<std::int32_t> result;
    result.reserve(3 * (appended - firstTriangle));
    for (std::size_t m = 0; m < made; ++m) {
        if (renumbered[m] < 0)
            continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int32_t p = neighbours[3 * m + k];
            const std::int64_t u = p == -1 ? -1 : renumbered[std::size_t(p) / 3];
            result.push_back(u < 0 ? -1 : std::int32_t(3 * u + p % 3));
        }
    }
    return result;
}

} // namespace triangulation

void triangulate(const Rules &rules, GenerationInfo &info, std::vector<sEdge> initial,
    const std::vector<sFoldEdge> &creases, quorvel::Problems &problems)
{
    if (initial.empty())
        return;
    std::vector<std::int32_t> prev(info.positions.size(), -1);
    std::vector<std::int32_t> next(info.positions.size(), -1);
    for (sEdge &edge : initial) {
        next[edge.from] = std::int32_t(edge.to);
        prev[edge.to] = std::int32_t(edge.from);
        // Outline edges were made by no triangle.
        edge.third = -1;
    }
    const std::size_t limit = 2 * initial.size();
    const std::size_t firstIndex = info.indices.size();
    Front front(info.positions, std::move(initial));
    std::vector<std::array<bool, 3>> zeroEdges; // per triangle made: which edges have no length
    const std::vector<Point2> &at = info.positions;

    bool stuck = false;
    while (!stuck) {
        std::size_t last = front.edges.size();
        while (last > 0 && front.edges[last - 1].from == front.edges[last - 1].to)
            --last;
        if (last == 0)
            break;
        const sEdge taken = front.edges[last - 1];
        front.edges.erase(front.edges.begin() + std::ptrdiff_t(last - 1));
        front.tree.remove(taken.from, taken.to);
        const std::uint32_t b = taken.from;
        const std::uint32_t a = taken.to;
        const std::int32_t r = taken.third;

        std::optional<std::uint32_t> corner;
        double best = 0.0;
        for (const sEdge &entry : front.edges) {
            const auto score = triangulation::cornerScore(rules, info, prev, next, entry, b, a);
            if (score && *score > best
                && literal::canAddEdge(rules, info, front, b, entry.from, creases)
                && literal::canAddEdge(rules, info, front, entry.from, a, creases)) {
                best = *score;
                corner = entry.from;
            }
        }

        if (corner) {
            const std::uint32_t w = *corner;
            if (zeroEdges.size() + 1 > limit) {
                info.indices.resize(firstIndex);
                problems.push_back(quorvel::makeProblem(quorvel::codes::kTriangleLimit));
                return;
            }
            const auto j = std::int32_t(front.neighbours.size());
            front.neighbours.insert(front.neighbours.end(), { r, -1, -1 });
            if (r != -1)
                front.neighbours[std::size_t(r)] = j;
            addFrontEdge(rules, info, front, b, w, j + 2);
            addFrontEdge(rules, info, front, w, a, j + 1);
            const std::array<bool, 3> zero { samePoint(rules, at[b], at[a], kTolerance),
                samePoint(rules, at[w], at[a], kTolerance),
                samePoint(rules, at[w], at[b], kTolerance) };
            zeroEdges.push_back(zero);
            if (!zero[0] && !zero[1] && !zero[2])
                info.indices.insert(info.indices.end(), { a, w, b });
            continue;
        }

        if (const auto partner = removeFrontEdge(rules, info, front, at[a], at[b])) {
            if (rules.triangulationAdjacency)
                triangulation::linkSlots(front.neighbours, partner->third, r);
            continue;
        }
        auto problem = quorvel::makeProblem(quorvel::codes::kTriangulationFailed);
        problem->addPoint(at[b]);
        problem->addPoint(at[a]);
        problem->addSegment(at[b], at[a]);
        problems.push_back(std::move(problem));
        stuck = true;
    }

    if (!stuck && zeroEdges.empty())
        problems.push_back(quorvel::makeProblem(quorvel::codes::kTriangulationFailed));
    if (rules.triangulationAdjacency) {
        const std::vector<std::int32_t> appended
            = triangulation::appendedNeighbours(front.neighbours, zeroEdges, firstIndex / 3);
        info.adjacency.resize(firstIndex, -1);
        info.adjacency.insert(info.adjacency.end(), appended.begin(), appended.end());
    }
}

} // namespace literal
