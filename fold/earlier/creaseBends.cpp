/*
 * Rounds the outside of each fold with a strip of triangles and closes its two ends with fans.
 * addCreaseBends picks the surface from the sign of a triple product, has buildBendArc add one arc
 * at each end of the crease, joins the arcs into a strip and passes them to addCap. The surfaces
 * must keep the vertex numbering of the middle surface, because one index addresses both; new
 * vertices go only at the end of the lists.
 */
#include "fold/earlier/creaseBends.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr float kFullTurn = 6.2831855f;
constexpr int kSegmentsPerTurn = 32;

// normalize() without a NaN: a vector without length stays zero.
glm::vec3 unitOrZero(const glm::vec3 &v)
{
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec3(0.0f);
}

float angleBetween(const glm::vec3 &a, const glm::vec3 &b)
{
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would give
    // NaN.
    return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
}

// A fan from a copy of `middle` (v = 0.5) to copies of the arc's vertices (v = `side`), all with
// the normal `normal` and the u of the fan's centre.
void addCap(sMesh &edgeBand, const sVertex &middle, float u, const sMesh &surface,
    const std::vector<std::uint32_t> &arc, bool reversed, float side, const glm::vec3 &normal)
{
    const auto first = std::uint32_t(edgeBand.vertices.size());
    sVertex centre = middle;
    centre.uv = { u, 0.5f };
    centre.edgeNormal = centre.normal;
    centre.normal = normal;
    edgeBand.vertices.push_back(centre);
    for (std::size_t n = 0; n < arc.size(); ++n) {
        // Walking the arc backwards reverses the winding of the fan, so the caps at the two ends
        // of a bend can face opposite ways. An arc of 9 vertices gives 8 triangles around the
        // centre.
        sVertex rim = surface.vertices[arc[reversed ? arc.size() - 1 - n : n]];
        rim.uv = { u, side };
        rim.edgeNormal = rim.normal;
        rim.normal = normal;
        edgeBand.vertices.push_back(rim);
    }
    for (std::uint32_t k = 0; k + 1 < arc.size(); ++k) {
        edgeBand.indices.push_back(first);
        edgeBand.indices.push_back(first + k + 1);
        edgeBand.indices.push_back(first + k + 2);
    }
}

} // namespace

void buildBendArc(sMesh &mesh, int segs, std::uint32_t i, std::uint32_t j, const glm::dvec3 &centre,
    std::vector<std::uint32_t> &arc)
{
    // Copies: the vertex list grows below.
    const sVertex from = mesh.vertices[i];
    const sVertex to = mesh.vertices[j];
    const glm::vec3 k = glm::cross(to.normal, from.normal);
    const float len = glm::length(k);
    const float angle = angleBetween(to.normal, from.normal);

    arc.push_back(i);
    if (segs >= 2) {
        const double reciprocal = 1.0 / segs;
        const auto step = float(double(angle) * reciprocal);
        const glm::vec3 centreF(centre);
        const float radius = glm::length(from.position - centreF);
        glm::mat3 rotation(1.0f);
        // Without a cross product there is no axis to turn about, and dividing by its zero length
        // would give NaN, so the rotation stays the identity.
        if (len > 0.0f) {
            const glm::vec3 axis = glm::cross(from.normal, to.normal) / len;
            rotation = glm::mat3(glm::rotate(glm::mat4(1.0f), step, axis));
        }
        glm::vec3 q = from.normal;
        // Each step turns the previous normal further: a quarter turn in 8 segments takes 11.25
        // degrees a step and adds 7 vertices between i and j.
        for (int n = 1; n < segs; ++n) {
            if (len > 0.0f)
                q = rotation * q;
            const double f = n * reciprocal;
            sVertex vertex;
            vertex.position = centreF + radius * q;
            vertex.normal = q;
            vertex.edgeNormal = len > 0.0f ? k / len : glm::vec3(0.0f);
            vertex.uv = glm::vec2((1.0 - f) * glm::dvec2(from.uv) + f * glm::dvec2(to.uv));
            vertex.flatEdgeNormal = to.flatEdgeNormal;
            arc.push_back(std::uint32_t(mesh.vertices.size()));
            mesh.vertices.push_back(vertex);
        }
    }
    arc.push_back(j);
}

void addCreaseBends(sMesh &front, sMesh &back, sMesh &edgeBand, const std::vector<sVertex> &middle,
    const std::vector<Seam> &seams)
{
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> second;
    for (const Seam &seam : seams) {
        const auto [a, b, c, d] = seam;
        const glm::vec3 e = middle[b].position - middle[a].position;
        const float s = glm::dot(e, glm::cross(middle[a].normal, middle[d].normal));

        const bool toFront = s < 0.0f;
        sMesh &target = toFront ? front : back;
        const float side = toFront ? 0.0f : 1.0f;
        // The back surface has the opposite winding, so the crease is walked from b to a there; p1
        // pairs with q1 at one end and p2 with q2 at the other.
        const std::uint32_t p1 = toFront ? a : b;
        const std::uint32_t p2 = toFront ? b : a;
        const std::uint32_t q1 = toFront ? d : c;
        const std::uint32_t q2 = toFront ? c : d;
        const glm::vec3 n1 = middle[p1].normal;
        const glm::vec3 n2 = middle[q1].normal;
        const glm::vec3 along = middle[p2].position - middle[p1].position;

        float angle = angleBetween(n1, n2);
        if (glm::dot(n2, glm::cross(n1, along)) < 0.0f)
            angle = kFullTurn - angle;
        // A quarter turn gives 8 segments; smaller counts are raised to 2, so a bend has at least
        // one vertex between its panels. buildBendArc measures its own turn, so this angle sets
        // only the count.
        int segs = int(angle * float(kSegmentsPerTurn) / kFullTurn);
        if (segs < 3)
            segs = 2;

        first.clear();
        second.clear();
        buildBendArc(target, segs, p1, q1, glm::dvec3(middle[p1].position), first);
        buildBendArc(target, segs, p2, q2, glm::dvec3(middle[p2].position), second);
        for (int k = 0; k < segs; ++k) {
            target.indices.insert(target.indices.end(), { first[k], first[k + 1], second[k] });
            target.indices.insert(target.indices.end(), { second[k], first[k + 1], second[k + 1] });
        }

        const glm::vec3 dir = unitOrZero(middle[p2].position - middle[p1].position);
        const float u = middle[p1].uv.x;
        addCap(edgeBand, middle[p1], u, target, first, true, side, -dir);
        addCap(edgeBand, middle[q2], u, target, second, false, side, dir);
    }
}

} // namespace quorvel
