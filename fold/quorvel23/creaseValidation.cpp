#include "fold/earlier/PointGrid.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel23/grouping.h"
#include "fold/quorvel4/SegmentIndex.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace quorvel23 {

namespace {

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

// The outline vertices and the lines near a crease end, found through grids and taken in the
// order the plain scans meet them, so the same end is held by the same thing with the same
// problems.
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
        , m_vertices(2.0 * kTolerance)
        , m_firstSeen(info.positions.size(), kNever)
        , m_lineGrid(quorvel4::SegmentIndex::boundsOf(lines))
    {
        for (std::size_t e = 0; e < outline.size(); ++e) {
            if (outline[e].from == outline[e].to)
                continue;
            const std::uint32_t ends[] = { outline[e].from, outline[e].to };
            for (std::size_t k = 0; k < 2; ++k) {
                std::size_t &seen = m_firstSeen[ends[k]];
                if (seen == kNever)
                    m_vertices.insert(info.positions[ends[k]], ends[k]);
                seen = std::min(seen, 2 * e + k);
            }
        }
        for (std::size_t l = 0; l < lines.size(); ++l)
            m_lineGrid.insert(std::uint32_t(l), lines[l].start, lines[l].end);
    }

    bool held(std::size_t l, const Point2 &w)
    {
        if (m_rules.continuedCreaseEnds)
            return heldByOutlineV2(w) || heldByLinesV2(l, w);
        return heldByOutlineV3(l, w) || heldByLinesV3(l, w);
    }

private:
    static constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

    // The outline vertices closer to w than 0.1 mm.
    std::vector<std::uint32_t> nearVertices(const Point2 &w) const
    {
        std::vector<std::uint32_t> near;
        m_vertices.forNear(w, [&](std::uint32_t v) {
            if (glm::length(m_info.positions[v] - w) < kTolerance)
                near.push_back(v);
        });
        return near;
    }

    // At the first outline edge with an end within 0.1 mm.
    bool heldByOutlineV2(const Point2 &w)
    {
        std::size_t first = kNever;
        for (std::uint32_t v : nearVertices(w))
            first = std::min(first, m_firstSeen[v] / 2);
        if (first == kNever)
            return false;
        const Point2 p = m_info.positions[m_outline[first].from];
        const Point2 q = m_info.positions[m_outline[first].to];
        const double dp = glm::length(p - w);
        const double dq = glm::length(q - w);
        const bool nearFrom = dp <= dq;
        if ((nearFrom ? dp : dq) > kExact)
            reportIssue(m_problems, { w, nearFrom ? p : q });
        return true;
    }

    // At the nearest outline vertex (the first met of equals), when within 0.1 mm.
    bool heldByOutlineV3(std::size_t l, const Point2 &w)
    {
        std::uint32_t nearest = 0;
        double best = std::numeric_limits<double>::max();
        for (std::uint32_t v : nearVertices(w)) {
            const double d = glm::length(m_info.positions[v] - w);
            if (d < best || (d == best && m_firstSeen[v] < m_firstSeen[nearest])) {
                best = d;
                nearest = v;
            }
        }
        if (!(best < kTolerance))
            return false;
        if (best > kExact)
            reportIssue(
                m_problems, { w, m_info.positions[nearest] }, { m_lines[l].start, m_lines[l].end });
        return true;
    }

    // The other lines that pass or end near w, in list order.
    std::vector<std::uint32_t> nearLines(std::size_t l, const Point2 &w) const
    {
        std::vector<std::uint32_t> near = m_lineGrid.nearInOrder(w, w, 2.0 * kTolerance);
        near.erase(std::remove(near.begin(), near.end(), std::uint32_t(l)), near.end());
        return near;
    }

    // By a line continuing this one there, or by more than two ends and passages of others.
    bool heldByLinesV2(std::size_t l, const Point2 &w)
    {
        const sFoldEdge &line = m_lines[l];
        int count = 0;
        for (std::uint32_t m : nearLines(l, w)) {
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
        for (std::uint32_t m : nearLines(l, w)) {
            if (offLine(w, m_lines[m].start, m_lines[m].end))
                ++count;
        }
        return count > 2;
    }

    const Rules &m_rules;
    const GenerationInfo &m_info;
    const std::vector<sEdge> &m_outline;
    const std::vector<sFoldEdge> &m_lines;
    quorvel::Problems &m_problems;
    quorvel::PointGrid m_vertices; // of the outline edges that are no lone points
    std::vector<std::size_t> m_firstSeen; // per vertex: 2 x its first edge + its end there
    quorvel4::SegmentIndex m_lineGrid;
};

// V2: the positions sorted by x, to find those along a line without a scan of all.
class PositionsByX
{
public:
    explicit PositionsByX(const std::vector<Point2> &positions)
        : m_sorted(positions)
    {
        std::sort(m_sorted.begin(), m_sorted.end(),
            [](const Point2 &a, const Point2 &b) { return a.x < b.x; });
    }

    // Whether two positions that differ lie on the line.
    bool twoOn(const sFoldEdge &line) const
    {
        // A position on the line lies within twice the tolerance of its box.
        const double lo = std::min(line.start.x, line.end.x) - 2.0 * kTolerance;
        const double hi = std::max(line.start.x, line.end.x) + 2.0 * kTolerance;
        auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), lo,
            [](const Point2 &p, double x) { return p.x < x; });
        const Point2 *first = nullptr;
        for (; it != m_sorted.end() && it->x <= hi; ++it) {
            if (!offLine(*it, line.start, line.end))
                continue;
            if (!first)
                first = &*it;
            else if (it->x != first->x || it->y != first->y)
                return true;
        }
        return false;
    }

private:
    std::vector<Point2> m_sorted;
};

} // namespace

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

    const PositionsByX positions(info.positions);
    std::vector<sFoldEdge> kept;
    for (const sFoldEdge &line : passed) {
        if (positions.twoOn(line)) {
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

} // namespace quorvel23
