#include "fold/quorvel4/mesh/buildEdgeBand.h"

#include "fold/engine/Snapshot.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace dielines {

namespace {

using Edge = std::pair<std::uint32_t, std::uint32_t>;
using Chain = std::deque<Edge>;

constexpr float kChainStartSquared = 9.99999975e-05f;
constexpr double kDegenerateSquared = 1e-8;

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

    // Unhandled edges of each direction, earliest first.
    std::map<Edge, std::deque<std::size_t>> pending;
    for (std::size_t i = 0; i < edges.size(); ++i)
        pending[edges[i]].push_back(i);

    std::vector<bool> removed(edges.size(), false);
    std::vector<Edge> boundary;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (removed[i])
            continue;
        pending[edges[i]].pop_front(); // every earlier edge of this direction is handled
        const auto opposite = pending.find(Edge {edges[i].second, edges[i].first});
        if (opposite != pending.end() && !opposite->second.empty()) {
            removed[opposite->second.front()] = true;
            opposite->second.pop_front();
            continue;
        }
        boundary.push_back(edges[i]);
    }
    return boundary;
}

// Joins the boundary edges into chains, taking the last free edge to start each chain and the
// first free edge in list order to extend either end.
std::vector<Chain> chainEdges(const std::vector<Edge> &boundary)
{
    std::map<std::uint32_t, std::set<std::size_t>> byStart;
    std::map<std::uint32_t, std::set<std::size_t>> byEnd;
    for (std::size_t i = 0; i < boundary.size(); ++i) {
        byStart[boundary[i].first].insert(i);
        byEnd[boundary[i].second].insert(i);
    }
    std::vector<bool> taken(boundary.size(), false);
    auto take = [&](std::size_t i) {
        taken[i] = true;
        byStart[boundary[i].first].erase(i);
        byEnd[boundary[i].second].erase(i);
    };
    auto firstFree = [](std::map<std::uint32_t, std::set<std::size_t>> &index,
                         std::uint32_t vertex) -> std::int64_t {
        const auto found = index.find(vertex);
        if (found == index.end() || found->second.empty())
            return -1;
        return static_cast<std::int64_t>(*found->second.begin());
    };

    std::vector<Chain> chains;
    std::size_t last = boundary.size();
    while (true) {
        while (last > 0 && taken[last - 1])
            --last;
        if (last == 0)
            break;
        const std::size_t first = last - 1;
        take(first);
        Chain chain {boundary[first]};
        std::uint32_t end = boundary[first].second;
        for (std::int64_t next = firstFree(byStart, end); next >= 0;
             next = firstFree(byStart, end)) {
            take(static_cast<std::size_t>(next));
            chain.push_back(boundary[static_cast<std::size_t>(next)]);
            end = chain.back().second;
        }
        std::uint32_t start = boundary[first].first;
        for (std::int64_t previous = firstFree(byEnd, start); previous >= 0;
             previous = firstFree(byEnd, start)) {
            take(static_cast<std::size_t>(previous));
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

    const glm::vec2 fluteDirection = flute == quorvel::Horizontal ? glm::vec2(0.0f, 1.0f)
                                                                  : glm::vec2(1.0f, 0.0f);
    const float inverseH = 1.0f / h;
    auto addCorner = [&](const quorvel::Geometry &surface, std::uint32_t index, float u, float v,
                         const glm::vec3 &normal) {
        quorvel::Vertex vertex;
        vertex.position = surface.vertices[index].position;
        vertex.normal = normal;
        vertex.uv = glm::vec2(u, v);
        band->vertices.push_back(vertex);
        band->skin.push_back(index < surface.skin.size() ? surface.skin[index]
                                                         : quorvel::VertexSkin {});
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
                band->indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
        }
    }
}

} // namespace dielines
