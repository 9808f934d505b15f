#include "tests/fold/quorvel23/LiteralSteps.h"

#include "fold/earlier/canvasUv.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel23/overlaps.h"
#include "fold/quorvel23/primitives.h"

#include <glm/geometric.hpp>

#include <algorithm>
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

} // namespace literal
