/*
 * Finds the outline of an indexed triangle mesh and puts its edges in order, with nested linear
 * scans in place of lookup tables. The edges left by boundaryEdges feed both seams, which pairs
 * edges lying on each other in space, and chains, which also takes a vertex-to-vertex map for
 * crossing such seams. List order decides every tie, so reordering a scan can change the result.
 * appendTriangle stands apart and copies one triangle between meshes.
 */
#include "tests/fold/earlier/LiteralScans.h"

#include <cmath>

namespace literal {

std::vector<quorvel::DirectedEdge> boundaryEdges(const std::vector<std::uint32_t> &indices)
{
    std::vector<quorvel::DirectedEdge> listed;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        // The closing edge comes first, and this order carries through to the result. Triangles 0
        // 3 2 and 0 2 1 list (2,0) (0,3) (3,2) (1,0) (0,2) (2,1); (2,0) cancels (0,2), leaving
        // (0,3) (3,2) (1,0) (2,1).
        listed.emplace_back(indices[t + 2], indices[t]);
        listed.emplace_back(indices[t], indices[t + 1]);
        listed.emplace_back(indices[t + 1], indices[t + 2]);
    }
    std::vector<bool> cancelled(listed.size(), false);
    std::vector<quorvel::DirectedEdge> boundary;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (cancelled[i])
            continue;
        bool matched = false;
        // Looking ahead is enough, since an earlier open edge would already have cancelled this
        // one. Each edge cancels at most one opposite, so surplus duplicates stay in the boundary.
        for (std::size_t j = i + 1; j < listed.size() && !matched; ++j) {
            if (!cancelled[j] && listed[j].first == listed[i].second
                && listed[j].second == listed[i].first) {
                cancelled[j] = true;
                matched = true;
            }
        }
        if (!matched)
            boundary.push_back(listed[i]);
    }
    return boundary;
}

std::vector<quorvel::Seam> seams(const std::vector<quorvel::sVertex> &middle,
    const std::vector<quorvel::DirectedEdge> &boundary, double tolerance)
{
    auto close = [&](std::uint32_t p, std::uint32_t q) {
        // The negated comparison makes a NaN coordinate count as apart, and a distance equal to
        // the tolerance as well.
        for (int axis = 0; axis < 3; ++axis)
            if (!(std::abs(double(middle[p].position[axis]) - double(middle[q].position[axis]))
                    < tolerance))
                return false;
        return true;
    };
    std::vector<quorvel::Seam> found;
    for (std::size_t i = 0; i + 1 < boundary.size(); ++i) {
        const auto [a, b] = boundary[i];
        for (std::size_t j = i + 1; j < boundary.size(); ++j) {
            const auto [c, d] = boundary[j];
            // The partner must run the opposite way, its end on a and its start on b.
            if (close(d, a) && close(c, b)) {
                found.push_back({ a, b, c, d });
                break;
            }
        }
    }
    return found;
}

std::vector<quorvel::DirectedEdge> chains(std::vector<quorvel::DirectedEdge> boundary,
    const std::map<std::uint32_t, std::uint32_t> &twins)
{
    std::vector<quorvel::DirectedEdge> ordered;
    while (!boundary.empty()) {
        std::vector<quorvel::DirectedEdge> chain { boundary.back() };
        boundary.pop_back();
        std::uint32_t v = chain.front().first;
        for (;;) {
            // The walk goes backwards from the last edge and hops to a twin at most once per step.
            // With no twins, (0,3) (3,2) (1,0) (2,1) becomes (1,0) (0,3) (3,2) (2,1).
            const auto twin = twins.find(v);
            if (twin != twins.end())
                v = twin->second;
            std::size_t i = 0;
            while (i < boundary.size() && boundary[i].second != v)
                ++i;
            if (i == boundary.size())
                break;
            chain.insert(chain.begin(), boundary[i]);
            v = boundary[i].first;
            boundary.erase(boundary.begin() + std::ptrdiff_t(i));
        }
        ordered.insert(ordered.end(), chain.begin(), chain.end());
    }
    return ordered;
}

void appendTriangle(
    quorvel::sMesh &mesh, const quorvel::sMesh &source, std::size_t first, std::size_t firstVertex)
{
    for (std::size_t corner = first; corner < first + 3; ++corner) {
        const quorvel::sVertex &vertex = source.vertices[source.indices[corner]];
        std::size_t found = mesh.vertices.size();
        // Vertices before firstVertex are never reused. Only position and normal are compared, so
        // a reused vertex keeps its own other fields.
        for (std::size_t v = firstVertex; v < mesh.vertices.size() && found == mesh.vertices.size();
             ++v) {
            if (mesh.vertices[v].position == vertex.position
                && mesh.vertices[v].normal == vertex.normal)
                found = v;
        }
        if (found == mesh.vertices.size())
            mesh.vertices.push_back(vertex);
        mesh.indices.push_back(std::uint32_t(found));
    }
}

} // namespace literal
