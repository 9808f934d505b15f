/*
 * Folds a flat triangulated sheet along its creases into a new mesh. PanelFolder assigns
 * half-edges to creases, then walks from panel to panel: each panel is flood-filled, copied, moved
 * by its transform and stacked with the crossings still to follow. The first path to reach a panel
 * places it, so checkBrokenShape afterwards compares neighbouring triangles to find places where
 * the sheet no longer closes. Half-edge numbers link the tables: half-edge h belongs to triangle h
 * / 3 and ends at corner h % 3.
 */
#include "fold/quorvel1/foldPanels.h"

#include "fold/earlier/TriangleAppender.h"
#include "fold/earlier/planarPredicates.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>

namespace quorvel1 {

namespace {

// One crease crossed from a panel: the crease, the triangle behind it, and whether the panel's
// half-edge on the crease runs along the crease's direction.
struct Crossing
{
    std::int32_t crease;
    std::uint32_t triangle;
    bool side;
};

// One panel being folded: its transform and the crossings still to follow, in order.
struct PanelFrame
{
    glm::mat4 transform;
    std::vector<Crossing> crossings;
    std::size_t next = 0;
    // The crossing by which the panel was entered; -1 for the panel the walk starts from.
    std::int32_t crease;
    bool side;
};

class PanelFolder
{
public:
    PanelFolder(GenerationInfo &info, const std::vector<CreaseLine> &creaseLines)
        : m_info(info)
        , m_creaseLines(creaseLines)
        , m_appender(m_folded)
        , m_creaseOf(info.indices.size(), -1)
        , m_position(info.indices.size() / 3, -1)
        , m_panel(info.indices.size() / 3, -1)
    {
        for (std::size_t h = 0; h < m_creaseOf.size(); ++h) {
            // An edge belongs to a crease only when both its ends lie on it. Where several creases
            // fit, the first in the list wins.
            const auto [from, to] = halfEdge(h);
            for (std::size_t c = 0; c < creaseLines.size(); ++c) {
                if (onCrease(from, c) && onCrease(to, c)) {
                    m_creaseOf[h] = std::int32_t(c);
                    break;
                }
            }
        }
    }

    // The panels reached from `start`, in the order a depth-first walk over the crossings
    // reaches them; the walk keeps its own stack, so a long strip of panels needs no deep call
    // stack.
    int run(std::uint32_t start)
    {
        std::vector<PanelFrame> walk;
        if (!enterPanel(walk, start, glm::mat4(1.0f), -1, false))
            return 5;
        while (!walk.empty()) {
            PanelFrame &frame = walk.back();
            if (frame.next == frame.crossings.size()) {
                walk.pop_back();
                continue;
            }
            // Taken by value, and `child` is worked out before enterPanel, because pushing a frame
            // may move the stack and leave `frame` dangling.
            const Crossing crossing = frame.crossings[frame.next++];
            if (m_panel[crossing.triangle] != -1)
                continue;
            glm::mat4 child = frame.transform;
            // Crease lines are in flat coordinates, so the turn has to apply first and the panel's
            // own transform then carries the result into place. A crossing of the same crease on
            // the same side as the one that led here adds no turn.
            if (!(crossing.crease == frame.crease && crossing.side == frame.side))
                child = frame.transform * turnAbout(crossing);
            if (!enterPanel(walk, crossing.triangle, child, crossing.crease, crossing.side))
                return 5;
        }

        // Triangles the walk did not reach are copied unmoved. This fills every entry of
        // m_position, which checkBrokenShape uses as an index without testing for -1.
        m_appender.startPanel();
        for (std::size_t t = 0; t < m_position.size(); ++t) {
            if (m_position[t] != -1)
                continue;
            m_position[t] = std::int64_t(m_folded.indices.size() / 3);
            m_appender.appendTriangle(m_info, 3 * t);
        }
        // The flat mesh is read up to this point, and a return of 5 must leave it untouched, so it
        // is replaced only now.
        m_info.vertices = std::move(m_folded.vertices);
        m_info.indices = std::move(m_folded.indices);
        return checkBrokenShape(m_info, m_position);
    }

private:
    std::pair<std::uint32_t, std::uint32_t> halfEdge(std::size_t h) const
    {
        // Half-edge 3 runs from corner 5 to corner 3, and half-edge 4 from corner 3 to corner 4.
        const std::size_t t = h / 3 * 3;
        return { m_info.indices[t + (h + 2) % 3], m_info.indices[h] };
    }

    bool onCrease(std::uint32_t vertex, std::size_t crease) const
    {
        const CreaseLine &line = m_creaseLines[crease];
        return quorvel::onSegment(m_info.positions[vertex], line.start, line.end, kTolerance);
    }

    // The neighbour across half-edge h; an entry that names no triangle counts as none.
    std::int64_t across(std::size_t h) const
    {
        const std::int32_t n = m_info.adjacency[h];
        return n >= 0 && std::size_t(n) < m_creaseOf.size() ? n : -1;
    }

    glm::mat4 turnAbout(const Crossing &crossing) const
    {
        const CreaseLine &line = m_creaseLines[std::size_t(crossing.crease)];
        const glm::vec3 p(float(line.start.x), float(line.start.y), 0.0f);
        const Point2 d = line.end - line.start;
        const glm::vec3 axis = glm::normalize(glm::vec3(float(d.x), float(d.y), 0.0f));
        // The sign follows the side, so a crease bends the sheet the same way whichever panel is
        // placed first. Take a crease from (2,0) to (2,5) with an angle of pi/2: the point
        // (1,1,0), crossed to with `side` false, lands on (2,1,1), and so does (3,1,0) with `side`
        // true.
        const auto angle = float(crossing.side ? -line.angle : line.angle);
        return glm::translate(glm::mat4(1.0f), p) * glm::rotate(glm::mat4(1.0f), angle, axis)
            * glm::translate(glm::mat4(1.0f), -p);
    }

    // Copies the panel of `start` into the folded mesh, moved by `transform`, and pushes its
    // frame; false when its crossings contradict each other.
    bool enterPanel(std::vector<PanelFrame> &walk, std::uint32_t start, const glm::mat4 &transform,
        std::int32_t crease, bool side)
    {
        const std::size_t firstVertex = m_folded.vertices.size();
        m_appender.startPanel();
        std::vector<Crossing> crossings;
        std::vector<std::uint32_t> stack { start };
        m_panel[start] = start;
        while (!stack.empty()) {
            const std::uint32_t t = stack.back();
            stack.pop_back();
            for (std::size_t k = 0; k < 3; ++k) {
                const std::size_t h = 3 * std::size_t(t) + k;
                const std::int64_t n = across(h);
                if (n < 0 || m_panel[std::size_t(n / 3)] != -1)
                    continue;
                const auto neighbour = std::uint32_t(n / 3);
                if (m_creaseOf[h] == -1) {
                    // Marked when pushed rather than when popped, so a triangle reached from two
                    // neighbours is stacked only once.
                    m_panel[neighbour] = start;
                    stack.push_back(neighbour);
                } else {
                    // The triangle behind the crease may still join this panel by a way round the
                    // crease's end. That shows only when the fill is complete, which is why
                    // creasesConsistent runs after it.
                    crossings.push_back({ m_creaseOf[h], neighbour, runsAlong(h) });
                }
            }
            m_position[t] = std::int64_t(m_folded.indices.size() / 3);
            m_appender.appendTriangle(m_info, 3 * std::size_t(t));
        }
        // Covers only what was appended for this panel; earlier vertices already carry their own
        // transforms. Normals take w = 0 so that the translation does not shift them.
        for (std::size_t v = firstVertex; v < m_folded.vertices.size(); ++v) {
            quorvel::sVertex &vertex = m_folded.vertices[v];
            vertex.position = glm::vec3(transform * glm::vec4(vertex.position, 1.0f));
            vertex.normal = glm::vec3(transform * glm::vec4(vertex.normal, 0.0f));
            vertex.edgeNormal = glm::vec3(transform * glm::vec4(vertex.edgeNormal, 0.0f));
        }
        if (!creasesConsistent(crossings, start))
            return false;
        walk.push_back({ transform, std::move(crossings), 0, crease, side });
        return true;
    }

    bool runsAlong(std::size_t h) const
    {
        const auto [from, to] = halfEdge(h);
        const CreaseLine &line = m_creaseLines[std::size_t(m_creaseOf[h])];
        return glm::dot(line.end - line.start, m_info.positions[to] - m_info.positions[from]) > 0.0;
    }

    // A crease with this same panel behind it, or touched from both sides, contradicts itself.
    bool creasesConsistent(const std::vector<Crossing> &crossings, std::uint32_t panel)
    {
        // The search goes on after the first contradiction, so the ends of every contradicting
        // crease are highlighted.
        bool consistent = true;
        for (std::size_t i = 0; i < crossings.size(); ++i) {
            bool contradicts = m_panel[crossings[i].triangle] == std::int64_t(panel);
            for (std::size_t j = i + 1; j < crossings.size() && !contradicts; ++j)
                contradicts = crossings[j].crease == crossings[i].crease
                    && crossings[j].side != crossings[i].side;
            if (contradicts) {
                const CreaseLine &line = m_creaseLines[std::size_t(crossings[i].crease)];
                m_info.highlightPoints.push_back(line.start);
                m_info.highlightPoints.push_back(line.end);
                consistent = false;
            }
        }
        return consistent;
    }

    GenerationInfo &m_info;
    const std::vector<CreaseLine> &m_creaseLines;
    // Has to stay declared before m_appender, which is constructed from it.
    quorvel::sMesh m_folded;
    quorvel::TriangleAppender m_appender;
    std::vector<std::int32_t> m_creaseOf; // per half-edge
    std::vector<std::int64_t> m_position; // per flat triangle: its folded triangle
    std::vector<std::int64_t> m_panel; // per flat triangle: its panel's first triangle
};

bool meet(const glm::vec3 &p, const glm::vec3 &q)
{
    return std::abs(double(p.x) - double(q.x)) < kTolerance
        && std::abs(double(p.y) - double(q.y)) < kTolerance;
}

} // namespace

int foldPanels(
    GenerationInfo &info, const std::vector<CreaseLine> &creaseLines, std::uint32_t start)
{
    return PanelFolder(info, creaseLines).run(start);
}

int checkBrokenShape(GenerationInfo &info, const std::vector<std::int64_t> &positions)
{
    // The result is read from this list at the end, so points from an earlier call must not
    // remain.
    info.brokenPoints.clear();
    auto corner = [&](std::size_t triangle, std::size_t k) {
        const std::size_t folded = std::size_t(positions[triangle]);
        // Corner k of a flat triangle is looked up as corner k of its folded copy, so the copying
        // must keep the corner order.
        return info.vertices[info.indices[3 * folded + k]].position;
    };
    for (std::size_t i = 0; i < positions.size(); ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int32_t e = info.adjacency[3 * i + k];
            if (e < 0 || std::size_t(e) >= info.adjacency.size())
                continue;
            const std::size_t other = std::size_t(e) / 3;
            const std::size_t ke = std::size_t(e) % 3;
            const glm::vec3 start = corner(i, (k + 2) % 3);
            const glm::vec3 end = corner(i, k);
            const glm::vec3 otherEnd = corner(other, ke);
            const glm::vec3 otherStart = corner(other, (ke + 2) % 3);
            // Neighbours run along their shared edge in opposite directions, so the start of one
            // is held against the end of the other, within kTolerance in x and in y.
            if (meet(start, otherEnd) && meet(end, otherStart))
                continue;
            for (const glm::vec3 &p : { end, start, otherEnd, otherStart })
                info.brokenPoints.emplace_back(p);
        }
    }
    return info.brokenPoints.empty() ? 0 : 7;
}

} // namespace quorvel1
