/*
 * Builds the folded mesh from the flat one, one panel at a time. Triangle edges, called slots and
 * numbered 3t + k, are first linked to their neighbours and matched with crease lines. From the
 * largest triangle, a panel is flooded up to its creases, copied under its accumulated transform
 * and then left through those creases. The flat mesh stays in info as the reference for lookups
 * until the walk and the closing shape check are done; then the folded vertices and indices
 * replace it.
 */
#include "fold/quorvel23/foldTree.h"

#include "fold/earlier/TriangleAppender.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel23/primitives.h"
#include "fold/quorvel4/SegmentIndex.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>
#include <set>
#include <utility>

namespace quorvel23 {

namespace {

using VertexPair = std::pair<std::uint32_t, std::uint32_t>;

// The corners slot k runs between, as offsets into its triangle.
std::pair<std::size_t, std::size_t> slotCorners(const Rules &rules, std::size_t k)
{
    // Here a slot ends at the corner of its own number: slot 0 runs from corner 2 to 0, slot 1
    // from 0 to 1.
    if (rules.triangulationAdjacency)
        return { (k + 2) % 3, k };
    // Here a slot starts at the corner of its own number: slot 0 runs from corner 0 to 1, slot 2
    // from 2 to 0.
    return { k, (k + 1) % 3 };
}

// The flat vertices at a slot's start and end. Slot 7 belongs to the triangle at indices 6 to 8
// and has k = 1, so it gives indices[7] and indices[8] without triangulationAdjacency, and
// indices[6] and indices[7] with it.
VertexPair slotVertices(
    const Rules &rules, const std::vector<std::uint32_t> &indices, std::size_t slot)
{
    const std::size_t t = slot / 3 * 3;
    const auto [s, e] = slotCorners(rules, slot % 3);
    return { indices[t + s], indices[t + e] };
}

// One crease crossed from a panel: the crease, the triangle behind it, and whether the panel's
// slot on the crease runs along the crease's direction.
struct Crossing
{
    std::int32_t crease;
    std::uint32_t triangle;
    bool side;
};

// A panel being folded: its transform and the crossings still to follow, in order.
struct PanelFrame
{
    // Takes flat coordinates to folded ones, with the turns of all panels on the way from the root
    // included.
    glm::mat4 transform;
    std::vector<Crossing> crossings;
    std::size_t next;
    // The crease this panel was entered through, and below it the side it was crossed from; -1 for
    // the root, which matches no crossing.
    std::int32_t crease;
    bool side;
};

// One folding job, good for a single run(), which moves the folded mesh out. It keeps references
// to its arguments, so they must outlive it. m_folded is declared before m_appender because the
// appender is constructed with it.
class FoldTree
{
public:
    FoldTree(const Rules &rules, GenerationInfo &info, const std::vector<sFoldEdge> &lines,
        const std::vector<sEdge> &outline, quorvel::Problems &problems)
        : m_rules(rules)
        , m_info(info)
        , m_lines(lines)
        , m_problems(problems)
        , m_neighbours(slotNeighbours(rules, info, outline))
        , m_appender(m_folded)
        , m_emitted(info.indices.size() / 3, -1)
        , m_panel(info.indices.size() / 3, -1)
    {
        findSlotCreases();
    }

    void run()
    {
        const std::size_t triangles = m_emitted.size();
        if (triangles > 0)
            walkFrom(root());
        // Triangles the walk did not reach are appended unmoved, in their flat place. Each
        // triangle must have a folded copy before checkShape, which looks copies up through
        // m_emitted.
        m_appender.startPanel();
        for (std::size_t t = 0; t < triangles; ++t) {
            if (m_emitted[t] == -1)
                emit(t);
        }
        // Must come before the moves: the check reads the flat indices in m_info and the folded
        // vertices in m_folded together.
        checkShape();
        m_info.vertices = std::move(m_folded.vertices);
        m_info.indices = std::move(m_folded.indices);
    }

private:
    // The grid just narrows the search; edgeAlongEdge decides whether a slot lies on a crease.
    // Where several creases fit, the loop stops at the first, so a slot has one crease at most.
    void findSlotCreases()
    {
        m_slotCrease.assign(m_info.indices.size(), -1);
        quorvel4::SegmentIndex grid(quorvel4::SegmentIndex::boundsOf(m_lines));
        for (std::size_t c = 0; c < m_lines.size(); ++c)
            grid.insert(std::uint32_t(c), m_lines[c].start, m_lines[c].end);
        for (std::size_t slot = 0; slot < m_slotCrease.size(); ++slot) {
            const auto [from, to] = slotVertices(m_rules, m_info.indices, slot);
            const Point2 p = m_info.positions[from];
            const Point2 q = m_info.positions[to];
            for (std::uint32_t c : grid.nearInOrder(p, q, kTolerance)) {
                if (edgeAlongEdge(m_lines[c].start, m_lines[c].end, p, q)) {
                    m_slotCrease[slot] = std::int32_t(c);
                    break;
                }
            }
        }
    }

    // The triangle of largest area (Heron, single precision); the first of equals.
    std::size_t root() const
    {
        std::size_t best = 0;
        float bestArea = 0.0f;
        for (std::size_t t = 0; t < m_emitted.size(); ++t) {
            const glm::vec3 &p0 = m_info.vertices[m_info.indices[3 * t]].position;
            const glm::vec3 &p1 = m_info.vertices[m_info.indices[3 * t + 1]].position;
            const glm::vec3 &p2 = m_info.vertices[m_info.indices[3 * t + 2]].position;
            const float a = glm::length(p1 - p0);
            const float b = glm::length(p2 - p1);
            const float c = glm::length(p0 - p2);
            const float s = (a + b + c) * 0.5f;
            const float product = s * (s - a) * (s - b) * (s - c);
            // Rounding can push the product of a sliver slightly below zero, which would make the
            // root NaN; such a triangle counts as area 0. Sides 3, 4 and 5 give s = 6, product 36
            // and area 6. If no area is above 0, triangle 0 is the root.
            const float area = product > 0.0f ? std::sqrt(product) : 0.0f;
            if (area > bestArea) {
                bestArea = area;
                best = t;
            }
        }
        return best;
    }

    void emit(std::size_t t)
    {
        // Taken before the append, so the count so far is the new triangle's number: with 12
        // folded indices it becomes 4.
        m_emitted[t] = std::int64_t(m_folded.indices.size() / 3);
        m_appender.appendTriangle(m_info, 3 * t);
    }

    // The panel steps in the order the recursive walk takes them.
    void walkFrom(std::size_t start)
    {
        std::vector<PanelFrame> walk;
        enterPanel(walk, std::uint32_t(start), glm::mat4(1.0f), -1, false);
        while (!walk.empty()) {
            PanelFrame &frame = walk.back();
            if (frame.next == frame.crossings.size()) {
                walk.pop_back();
                continue;
            }
            // Copied out, and advanced first, because enterPanel pushes onto walk and may move the
            // frame this reference points to.
            const Crossing crossing = frame.crossings[frame.next++];
            // Another route may have reached that panel since the crossing was recorded. The first
            // route decides its place; whether the edge skipped here still closes is left to
            // checkShape.
            if (m_panel[crossing.triangle] != -1)
                continue;
            glm::mat4 child = frame.transform;
            // Leaving through the entry crease from the same side adds no second turn, so the
            // child takes this panel's transform. From the other side the turn is the opposite one
            // and cancels the first: entering at side true turns by -angle, leaving at side false
            // by +angle, which puts the child back in the grandparent's plane.
            if (!(crossing.crease == frame.crease && crossing.side == frame.side))
                child = frame.transform * turnAbout(crossing);
            const glm::mat4 transform = child;
            enterPanel(walk, crossing.triangle, transform, crossing.crease, crossing.side);
        }
    }

    // The turn is expressed in flat coordinates. The caller multiplies it on the right of the
    // parent's transform, so it acts first and the parent's folds then carry the result along.
    glm::mat4 turnAbout(const Crossing &crossing) const
    {
        const sFoldEdge &line = m_lines[std::size_t(crossing.crease)];
        const glm::vec3 p(float(line.start.x), float(line.start.y), 0.0f);
        const Point2 d = line.end - line.start;
        const glm::vec3 direction(float(d.x), float(d.y), 0.0f);
        // A crease without length has no axis to turn about.
        if (!(glm::length(direction) > 0.0f))
            return glm::mat4(1.0f);
        const glm::vec3 axis = glm::normalize(direction);
        // The sign follows the side because the axis keeps the crease's own direction: crossing
        // the same crease from either side must bend the sheet the same way. The angle is in
        // radians here.
        const auto angle = float(crossing.side ? -line.angle : line.angle);
        // Read from right to left: the crease's start moves to the origin, the turn happens there,
        // and the start moves back. Points on the crease therefore stay where they are.
        return glm::translate(glm::mat4(1.0f), p) * glm::rotate(glm::mat4(1.0f), angle, axis)
            * glm::translate(glm::mat4(1.0f), -p);
    }

    // The neighbour across a slot, or -1.
    std::int64_t across(std::size_t slot) const
    {
        // Neighbours are stored as slots, so slot 7 means triangle 2.
        const std::int32_t n = m_neighbours[slot];
        return n >= 0 ? std::int64_t(n) / 3 : -1;
    }

    // Valid just for a slot with a crease, since -1 would index outside m_lines. Compares flat
    // directions, so the answer does not depend on folds already made.
    bool runsAlong(std::size_t slot) const
    {
        const auto [from, to] = slotVertices(m_rules, m_info.indices, slot);
        const sFoldEdge &line = m_lines[std::size_t(m_slotCrease[slot])];
        return glm::dot(line.end - line.start, m_info.positions[to] - m_info.positions[from]) > 0.0;
    }

    // Copies the panel of `start` into the folded mesh, moved by `transform`, reports the creases
    // inside it and pushes its frame with the crossings that lead out of it.
    void enterPanel(std::vector<PanelFrame> &walk, std::uint32_t start, const glm::mat4 &transform,
        std::int32_t crease, bool side)
    {
        // The loop below transforms the vertices from here on, so this panel must not share any
        // with panels appended earlier, or they would be moved twice.
        const std::size_t firstVertex = m_folded.vertices.size();
        m_appender.startPanel();
        std::vector<Crossing> crossings;
        std::vector<std::uint32_t> stack { start };
        // Triangles are marked when they are stacked, not when they are taken off, so none is
        // stacked twice. The first triangle's number serves as the panel's name.
        m_panel[start] = start;
        while (!stack.empty()) {
            const std::uint32_t t = stack.back();
            stack.pop_back();
            for (std::size_t k = 0; k < 3; ++k) {
                const std::size_t slot = 3 * std::size_t(t) + k;
                const std::int64_t u = across(slot);
                // Skipping emitted triangles leaves out the way back to the parent panel. It also
                // means an edge within this panel is looked at from one side only, so a crease
                // inside it is reported once.
                if (u < 0 || m_emitted[std::size_t(u)] != -1)
                    continue;
                if (m_slotCrease[slot] != -1) {
                    // Set aside until the flood ends: only then is it known whether the triangle
                    // behind the crease was reached around the crease's end and belongs to this
                    // same panel.
                    crossings.push_back({ m_slotCrease[slot], std::uint32_t(u), runsAlong(slot) });
                } else if (m_panel[std::size_t(u)] == -1) {
                    m_panel[std::size_t(u)] = start;
                    stack.push_back(std::uint32_t(u));
                }
            }
            emit(t);
        }
        for (std::size_t v = firstVertex; v < m_folded.vertices.size(); ++v) {
            quorvel::sVertex &vertex = m_folded.vertices[v];
            // Positions use w = 1 to take the translation; the normals below use w = 0 so that
            // they only turn.
            vertex.position = glm::vec3(transform * glm::vec4(vertex.position, 1.0f));
            vertex.normal = glm::vec3(transform * glm::vec4(vertex.normal, 0.0f));
            vertex.edgeNormal = glm::vec3(transform * glm::vec4(vertex.edgeNormal, 0.0f));
        }
        std::vector<Crossing> leaving;
        for (const Crossing &crossing : crossings) {
            // Both sides of the crease are in one panel, so it cannot bend there. It is reported
            // and not followed.
            if (m_panel[crossing.triangle] == std::int64_t(start)) {
                const sFoldEdge &line = m_lines[std::size_t(crossing.crease)];
                auto problem = quorvel::makeProblem(quorvel::codes::kImpossibleCreaseLine);
                problem->addSegment(line.start, line.end);
                m_problems.push_back(std::move(problem));
            } else {
                leaving.push_back(crossing);
            }
        }
        walk.push_back({ transform, std::move(leaving), 0, crease, side });
    }

    // Needs a triangle already emitted, and relies on the appender keeping the corner order.
    glm::vec3 foldedCorner(std::size_t triangle, std::size_t corner) const
    {
        const std::size_t folded = std::size_t(m_emitted[triangle]);
        return m_folded.vertices[m_folded.indices[3 * folded + corner]].position;
    }

    // Height is ignored: (5, 5, 0) and (5, 5, 30) meet.
    bool meet(const glm::vec3 &p, const glm::vec3 &q) const
    {
        return samePoint(m_rules, Point2(p.x, p.y), Point2(q.x, q.y), kTolerance);
    }

    // Every edge whose folded ends no longer meet its neighbour's, once.
    void checkShape()
    {
        std::set<VertexPair> reported;
        for (std::size_t slot = 0; slot < m_neighbours.size(); ++slot) {
            const std::int32_t other = m_neighbours[slot];
            if (other < 0)
                continue;
            const std::size_t t = slot / 3;
            const std::size_t u = std::size_t(other) / 3;
            const auto [s, e] = slotCorners(m_rules, slot % 3);
            const auto [os, oe] = slotCorners(m_rules, std::size_t(other) % 3);
            // Neighbouring slots run opposite ways along their edge, so the start of one is
            // compared with the end of the other.
            if (meet(foldedCorner(t, s), foldedCorner(u, oe))
                && meet(foldedCorner(t, e), foldedCorner(u, os)))
                continue;
            const VertexPair edge = slotVertices(m_rules, m_info.indices, slot);
            if (reported.count(edge))
                continue;
            // Stored reversed because the neighbour's slot names the edge the other way round:
            // after 4 to 9 is reported, the later visit as 9 to 4 is skipped.
            reported.insert({ edge.second, edge.first });
            auto problem = quorvel::makeProblem(quorvel::codes::kImpossibleShape);
            problem->addSegment(m_info.positions[edge.first], m_info.positions[edge.second]);
            m_problems.push_back(std::move(problem));
        }
    }

    const Rules &m_rules;
    GenerationInfo &m_info;
    const std::vector<sFoldEdge> &m_lines;
    quorvel::Problems &m_problems;
    std::vector<std::int32_t> m_neighbours; // per flat slot
    std::vector<std::int32_t> m_slotCrease; // per flat slot: first crease it lies along, or -1
    quorvel::sMesh m_folded;
    quorvel::TriangleAppender m_appender;
    std::vector<std::int64_t> m_emitted; // per flat triangle: its folded triangle, or -1
    std::vector<std::int64_t> m_panel; // per flat triangle: its panel's first triangle, or -1
};

} // namespace

std::vector<std::int32_t> slotNeighbours(
    const Rules &rules, const GenerationInfo &info, const std::vector<sEdge> &outline)
{
    // Rounds down to whole triangles, so leftover indices get no slot.
    const std::size_t slots = info.indices.size() / 3 * 3;
    std::vector<std::int32_t> neighbours(slots, -1);
    if (rules.triangulationAdjacency) {
        for (std::size_t slot = 0; slot < slots && slot < info.adjacency.size(); ++slot) {
            const std::int32_t n = info.adjacency[slot];
            if (n >= 0 && std::size_t(n) < slots)
                neighbours[slot] = n;
        }
        return neighbours;
    }

    std::set<VertexPair> outlineEdges;
    for (const sEdge &edge : outline) {
        // Both directions are stored because a slot may run along an outline edge either way.
        outlineEdges.insert({ edge.from, edge.to });
        outlineEdges.insert({ edge.to, edge.from });
    }
    std::vector<bool> onOutline(slots);
    std::vector<std::vector<std::uint32_t>> atVertex(info.positions.size());
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const VertexPair pair = slotVertices(rules, info.indices, slot);
        onOutline[slot] = outlineEdges.count(pair) > 0;
        // A slot is listed at both of its ends, so a pair is met at the lower-numbered vertex
        // first; at the other one both slots already have neighbours and are passed over.
        for (std::uint32_t v : { pair.first, pair.second }) {
            if (v < atVertex.size())
                atVertex[v].push_back(std::uint32_t(slot));
        }
    }
    for (const std::vector<std::uint32_t> &recorded : atVertex) {
        for (std::size_t i = 0; i < recorded.size(); ++i) {
            const std::uint32_t a = recorded[i];
            if (onOutline[a] || neighbours[a] != -1)
                continue;
            const VertexPair pa = slotVertices(rules, info.indices, a);
            for (std::size_t j = i + 1; j < recorded.size(); ++j) {
                const std::uint32_t b = recorded[j];
                if (onOutline[b] || neighbours[b] != -1)
                    continue;
                const VertexPair pb = slotVertices(rules, info.indices, b);
                // Slots running the same way between two vertices are not paired: 4 to 9 needs 9
                // to 4.
                if (pb.first == pa.second && pb.second == pa.first) {
                    neighbours[a] = std::int32_t(b);
                    neighbours[b] = std::int32_t(a);
                }
            }
        }
    }
    return neighbours;
}

void buildFoldTree(const Rules &rules, GenerationInfo &info, const std::vector<sFoldEdge> &lines,
    const std::vector<sEdge> &outline, quorvel::Problems &problems)
{
    if (outline.empty() || lines.empty())
        return;
    // The angles in lines must already be in radians, as they reach glm::rotate with no change but
    // their sign.
    FoldTree(rules, info, lines, outline, problems).run();
}

} // namespace quorvel23
