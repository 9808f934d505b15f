/*
 * Turns a folded middle surface into a board with front, back and edge band, then centres it and
 * packs it into a Snapshot. makeSnapshot drives the steps: finishGeometry mirrors and offsets the
 * surfaces and builds the band and the crease bends, centreGeometry moves the three meshes
 * together, and copyGeometry fills the result. The band comes before the bends because it writes
 * the texture coordinates they read.
 */
#include "fold/earlier/finishGeometry.h"

#include "fold/earlier/creaseBends.h"
#include "fold/earlier/meshEdges.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace quorvel {

namespace {

// Middle-surface points closer than this on every axis (points) join two panels at a crease.
constexpr double kSeamTolerance = 0.01;
// Outline edges shorter than this (squared, points) get no band quad.
constexpr float kShortestBandEdge = 1e-8f;

bool isFinite(const glm::vec3 &v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Negated normals and reversed corner order make the copy face the other way: corners 0, 1, 2
// become 2, 1, 0. The vertex order is kept, so an index means the same point on both sides.
void mirror(sMesh &back, const sMesh &generated)
{
    back.vertices = generated.vertices;
    for (sVertex &vertex : back.vertices) {
        vertex.normal = -vertex.normal;
        vertex.uv.x = 1.0f - vertex.uv.x;
    }
    back.indices.resize(generated.indices.size());
    for (std::size_t t = 0; t + 2 < generated.indices.size(); t += 3) {
        back.indices[t] = generated.indices[t + 2];
        back.indices[t + 1] = generated.indices[t + 1];
        back.indices[t + 2] = generated.indices[t];
    }
}

// The band runs along the ordered outline edges; u measures outline length in thicknesses.
void addBandQuads(sMesh &edgeBand, const sMesh &front, const sMesh &back,
    std::vector<sVertex> &middle, const std::vector<DirectedEdge> &ordered, int flute,
    float thickness)
{
    const float r = 1.0f / thickness;
    const glm::dvec2 fluteDirection = flute == 1 ? glm::dvec2(1.0, 0.0) : glm::dvec2(0.0, 1.0);
    float u = 0.0f;
    glm::vec3 previousNormal(0.0f);
    bool havePrevious = false;
    // u is captured by reference: calls before the increase below serve the start of the edge,
    // calls after it the end.
    auto bandVertex = [&](const sVertex &source, const glm::vec3 &normal, float v) {
        sVertex copy = source;
        copy.edgeNormal = source.normal;
        copy.normal = normal;
        copy.uv = { u, v };
        edgeBand.vertices.push_back(copy);
    };
    for (const auto &[s, e] : ordered) {
        const glm::vec3 d = front.vertices[e].position - front.vertices[s].position;
        if (glm::dot(d, d) < kShortestBandEdge)
            continue;
        // An edge along its normal has no band direction of its own: keep the previous one, or
        // the flat outline normal for the first edge.
        glm::vec3 n = glm::cross(front.vertices[s].normal, d);
        const float length = glm::length(n);
        if (length > 0.0f && isFinite(n / length))
            n /= length;
        else if (havePrevious)
            n = previousNormal;
        else
            n = glm::vec3(glm::vec2(front.vertices[e].flatEdgeNormal), 0.0f);
        previousNormal = n;
        havePrevious = true;

        // Each quad has four vertices of its own, so neighbouring edges can keep different
        // normals; q and q + 1 are the start on front and back, q + 2 and q + 3 the end.
        const auto q = std::uint32_t(edgeBand.vertices.size());
        middle[s].uv = { u, 0.5f };
        bandVertex(front.vertices[s], n, 0.0f);
        bandVertex(back.vertices[s], n, 1.0f);
        const float weight = flute == 0
            ? 1.0f
            : float(std::abs(glm::dot(front.vertices[e].flatEdgeNormal, fluteDirection)));
        // With a thickness of 2, flute 0 and an edge 10 long, u grows by 5. For other flutes the
        // weight shrinks the step as the flat outline normal turns away from the flute direction,
        // down to 0 when square to it.
        u += glm::length(middle[e].position - middle[s].position) * r * weight;
        middle[e].uv = { u, 0.5f };
        bandVertex(front.vertices[e], n, 0.0f);
        bandVertex(back.vertices[e], n, 1.0f);
        edgeBand.indices.insert(edgeBand.indices.end(), { q, q + 1, q + 2, q + 2, q + 1, q + 3 });
    }
}

} // namespace

void finishGeometry(
    sMesh &front, sMesh &back, sMesh &edgeBand, const sMesh &generated, int flute, float thickness)
{
    // generated may be the same mesh as front, but not back, whose indices would be overwritten
    // while being read.
    mirror(back, generated);
    if (&front != &generated)
        front = generated;
    edgeBand.vertices.clear();
    edgeBand.indices.clear();
    // Zero, negative and NaN thickness end here: front and back coincide, and the band stays
    // empty.
    if (!(thickness > 0.0f))
        return;

    // Taken before the offset, so seams are matched and bends centred on the unshifted surface.
    // The back normals are already negated, so adding h along them moves that side the opposite
    // way.
    std::vector<sVertex> middle = front.vertices;
    const float h = 0.5f * thickness;
    for (sVertex &vertex : front.vertices)
        vertex.position += h * vertex.normal;
    for (sVertex &vertex : back.vertices)
        vertex.position += h * vertex.normal;

    std::vector<DirectedEdge> boundary = findBoundaryEdges(front.indices);
    const std::vector<Seam> seams = findSeams(middle, boundary, kSeamTolerance);
    const std::vector<DirectedEdge> ordered = chainEdges(std::move(boundary), seamTwins(seams));
    addBandQuads(edgeBand, front, back, middle, ordered, flute, thickness);
    addCreaseBends(front, back, edgeBand, middle, seams);
}

void centreGeometry(const std::vector<sMesh *> &meshes)
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    double minX = kLargest, minY = kLargest, maxX = -kLargest, maxY = -kLargest;
    float minZ = kLargest, maxZ = -kLargest;
    bool seen = false;
    for (const sMesh *mesh : meshes) {
        for (const sVertex &vertex : mesh->vertices) {
            seen = true;
            // A NaN coordinate fails the comparison inside min and max and leaves the bounds as
            // they are.
            minX = std::min(minX, double(vertex.position.x));
            maxX = std::max(maxX, double(vertex.position.x));
            minY = std::min(minY, double(vertex.position.y));
            maxY = std::max(maxY, double(vertex.position.y));
            minZ = std::min(minZ, vertex.position.z);
            maxZ = std::max(maxZ, vertex.position.z);
        }
    }
    if (!seen)
        return;
    // Bounds of 2 to 10 in x give a shift of 6 and a result from -4 to 4, while the lowest z lands
    // on 0.
    const glm::vec3 shift(float((minX + maxX) * 0.5), float((minY + maxY) * 0.5), minZ);
    for (sMesh *mesh : meshes)
        for (sVertex &vertex : mesh->vertices)
            vertex.position -= shift;
}

void copyGeometry(Geometry &geometry, const sMesh &mesh)
{
    geometry.indices = mesh.indices;
    geometry.vertices.clear();
    geometry.vertices.reserve(mesh.vertices.size());
    for (const sVertex &vertex : mesh.vertices)
        geometry.vertices.push_back({ vertex.position, vertex.normal, vertex.uv });
}

std::shared_ptr<Snapshot> makeSnapshot(
    const sMesh &generated, const FoldingParameters &parameters, Problems problems)
{
    auto result = std::make_shared<Snapshot>();
    result->problems = std::move(problems);
    // The copies at the end rely on this order: entry 0 is front, 1 back and 2 the edge band.
    for (std::int32_t surface : { Geometry::Front, Geometry::Back, Geometry::Edge }) {
        result->geometries.push_back(std::make_shared<Geometry>());
        result->geometries.back()->surface = surface;
    }
    sMesh front, back, edgeBand;
    finishGeometry(front, back, edgeBand, generated, parameters.flute, float(parameters.thickness));
    centreGeometry({ &front, &back, &edgeBand });
    copyGeometry(*result->geometries[0], front);
    copyGeometry(*result->geometries[1], back);
    copyGeometry(*result->geometries[2], edgeBand);
    return result;
}

} // namespace quorvel
