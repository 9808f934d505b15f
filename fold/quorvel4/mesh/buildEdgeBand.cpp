#include "fold/quorvel4/mesh/buildEdgeBand.h"

#include "fold/engine/Snapshot.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

namespace dielines {

namespace {

using Edge = std::pair<std::uint32_t, std::uint32_t>;
using Chain = std::deque<Edge>;

constexpr float kChainStartSquared = 9.99999975e-05f;
constexpr double kDegenerateSquared = 1e-8;

std::uint64_t edgeKey(std::uint32_t from, std::uint32_t to)
{
    return (std::uint64_t(from) << 32) | to;
}

// Triangle edges that no triangle walks the other way, in walking order. An edge is cancelled by
// the first later edge running against it.
std::vector<Edge> boundaryEdges(const std::vector<std::uint32_t> &indices)
{
    std::vector<Edge> edges;
    edges.reserve(indices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        edges.emplace_back(indices[i + 2], indices[i]);
        edges.emplace_back(indices[i], indices[i + 1]);
        edges.emplace_back(indices[i + 1], indices[i + 2]);
    }

    // The edges sorted by direction, earliest first within each: every direction is one run,
    // consumed from its front as the edges are handled or cancelled.
    std::vector<std::pair<std::uint64_t, std::size_t>> byDirection(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i)
        byDirection[i] = { edgeKey(edges[i].first, edges[i].second), i };
    std::sort(byDirection.begin(), byDirection.end());
    std::vector<std::uint64_t> directions; // one per run
    std::vector<std::size_t> runNext, runEnd; // positions in byDirection
    std::vector<std::size_t> runOf(edges.size());
    for (std::size_t k = 0; k < byDirection.size(); ++k) {
        if (directions.empty() || directions.back() != byDirection[k].first) {
            if (!runEnd.empty())
                runEnd.back() = k;
            directions.push_back(byDirection[k].first);
            runNext.push_back(k);
            runEnd.push_back(k);
        }
        runOf[byDirection[k].second] = directions.size() - 1;
    }
    if (!runEnd.empty())
        runEnd.back() = byDirection.size();

    std::vector<bool> removed(edges.size(), false);
    std::vector<Edge> boundary;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (removed[i])
            continue;
        ++runNext[runOf[i]]; // every earlier edge of this direction is handled
        const std::uint64_t against = edgeKey(edges[i].second, edges[i].first);
        const auto found = std::lower_bound(directions.begin(), directions.end(), against);
        if (found != directions.end() && *found == against) {
            const std::size_t run = std::size_t(found - directions.begin());
            if (runNext[run] < runEnd[run]) {
                removed[byDirection[runNext[run]++].second] = true;
                continue;
            }
        }
        boundary.push_back(edges[i]);
    }
    return boundary;
}

// The boundary edges that start (or end) at each vertex, in list order, with a cursor past the
// taken ones: edges are only ever taken, so the first free one never moves back.
class EdgesAtVertex
{
public:
    EdgesAtVertex(const std::vector<Edge> &boundary, bool byStart)
    {
        const auto vertexOf
            = [byStart](const Edge &edge) { return byStart ? edge.first : edge.second; };
        std::uint32_t vertexCount = 0;
        for (const Edge &edge : boundary)
            vertexCount = std::max(vertexCount, vertexOf(edge) + 1);
        m_first.assign(std::size_t(vertexCount) + 1, 0);
        for (const Edge &edge : boundary)
            ++m_first[vertexOf(edge) + 1];
        for (std::size_t v = 0; v < vertexCount; ++v)
            m_first[v + 1] += m_first[v];
        m_next.assign(m_first.begin(), m_first.end() - 1);
        m_edges.resize(boundary.size());
        std::vector<std::size_t> fill = m_next;
        for (std::size_t i = 0; i < boundary.size(); ++i)
            m_edges[fill[vertexOf(boundary[i])]++] = i;
    }

    std::int64_t firstFree(std::uint32_t vertex, const std::vector<bool> &taken)
    {
        if (vertex >= m_next.size())
            return -1;
        std::size_t &next = m_next[vertex];
        while (next < m_first[vertex + 1] && taken[m_edges[next]])
            ++next;
        return next < m_first[vertex + 1] ? static_cast<std::int64_t>(m_edges[next]) : -1;
    }

private:
    std::vector<std::size_t> m_first; // where each vertex's edges begin in m_edges
    std::vector<std::size_t> m_next; // each vertex's first edge that may still be free
    std::vector<std::size_t> m_edges;
};

// Joins the boundary edges into chains, taking the last free edge to start each chain and the
// first free edge in list order to extend either end.
std::vector<Chain> chainEdges(const std::vector<Edge> &boundary)
{
    EdgesAtVertex byStart(boundary, true);
    EdgesAtVertex byEnd(boundary, false);
    std::vector<bool> taken(boundary.size(), false);

    std::vector<Chain> chains;
    std::size_t last = boundary.size();
    while (true) {
        while (last > 0 && taken[last - 1])
            --last;
        if (last == 0)
            break;
        const std::size_t first = last - 1;
        taken[first] = true;
        Chain chain { boundary[first] };
        std::uint32_t end = boundary[first].second;
        for (std::int64_t next = byStart.firstFree(end, taken); next >= 0;
             next = byStart.firstFree(end, taken)) {
            taken[static_cast<std::size_t>(next)] = true;
            chain.push_back(boundary[static_cast<std::size_t>(next)]);
            end = chain.back().second;
        }
        std::uint32_t start = boundary[first].first;
        for (std::int64_t previous = byEnd.firstFree(start, taken); previous >= 0;
             previous = byEnd.firstFree(start, taken)) {
            taken[static_cast<std::size_t>(previous)] = true;
            chain.push_front(boundary[static_cast<std::size_t>(previous)]);
            start = chain.front().first;
        }
        chains.push_back(std::move(chain));
    }
    return chains;
}

float squaredLength(const std::vector<quorvel::Vertex> &vertices, const Edge &edge)
{
    const glm::vec3 d = vertices[edge.second].position - vertices[edge.first].position;
    return glm::dot(d, d);
}

// Starts a chain at a real edge rather than a sliver, so its texture does not begin mid-seam.
void rotateToLongEdge(Chain &chain, const std::vector<quorvel::Vertex> &vertices)
{
    if (chain.empty() || squaredLength(vertices, chain.front()) > kChainStartSquared)
        return;
    const auto longEdge = std::find_if(chain.begin(), chain.end(),
        [&](const Edge &edge) { return squaredLength(vertices, edge) > kChainStartSquared; });
    if (longEdge != chain.end())
        std::rotate(chain.begin(), longEdge, chain.end());
}

} // namespace

void buildEdgeBand(quorvel::Snapshot &snapshot, float h, quorvel::PaperFluteSimulation flute)
{
    if (snapshot.geometries.size() < 3)
        return;
    const quorvel::Geometry &mesh = *snapshot.geometries[0];
    const quorvel::Geometry &front = *snapshot.geometries[1];
    const quorvel::Geometry &back = *snapshot.geometries[2];

    const std::vector<Edge> boundary = boundaryEdges(mesh.indices);
    std::vector<Chain> chains = chainEdges(boundary);
    for (Chain &chain : chains)
        rotateToLongEdge(chain, mesh.vertices);

    auto band = std::make_shared<quorvel::Geometry>();
    band->surface = quorvel::Geometry::Edge;
    snapshot.geometries.push_back(band);
    band->vertices.reserve(boundary.size() * 4);
    band->skin.reserve(boundary.size() * 4);
    band->indices.reserve(boundary.size() * 6);

    const glm::vec2 fluteDirection
        = flute == quorvel::Horizontal ? glm::vec2(0.0f, 1.0f) : glm::vec2(1.0f, 0.0f);
    const float inverseH = 1.0f / h;
    auto addCorner = [&](const quorvel::Geometry &surface, std::uint32_t index, float u, float v,
                         const glm::vec3 &normal) {
        quorvel::Vertex vertex;
        vertex.position = surface.vertices[index].position;
        vertex.normal = normal;
        vertex.uv = glm::vec2(u, v);
        band->vertices.push_back(vertex);
        band->skin.push_back(
            index < surface.skin.size() ? surface.skin[index] : quorvel::VertexSkin {});
    };

    for (const Chain &chain : chains) {
        float u = 0.0f;
        glm::vec3 bandNormal(1.0f, 0.0f, 0.0f);
        for (const auto &[a, b] : chain) {
            const glm::vec3 d = mesh.vertices[b].position - mesh.vertices[a].position;
            const float q = glm::dot(d, d);
            if (static_cast<double>(q) > kDegenerateSquared) {
                const glm::vec3 across = glm::cross(mesh.vertices[a].normal, d);
                // An edge along its own normal has no outward direction; keep the last one.
                if (glm::dot(across, across) > 0.0f)
                    bandNormal = glm::normalize(across);
            }

            const auto base = static_cast<std::uint32_t>(band->vertices.size());
            addCorner(front, a, u, 0.0f, bandNormal);
            addCorner(back, a, u, 1.0f, bandNormal);
            float factor = 1.0f;
            if (flute != quorvel::Off) {
                glm::vec2 g = front.vertices[b].uv - front.vertices[a].uv;
                const float length = glm::length(g);
                if (length > 0.0f)
                    g /= length;
                factor = std::fabs(g.x * fluteDirection.x + g.y * fluteDirection.y);
            }
            u = u + std::sqrt(q) * inverseH * factor;
            addCorner(front, b, u, 0.0f, bandNormal);
            addCorner(back, b, u, 1.0f, bandNormal);
            band->indices.insert(
                band->indices.end(), { base, base + 1, base + 2, base + 2, base + 1, base + 3 });
        }
    }
}

} // namespace dielines
