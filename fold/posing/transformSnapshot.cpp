#include "fold/posing/transformSnapshot.h"

#include "fold/engine/Snapshot.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat3x3.hpp>

#include <cmath>

namespace dielines {

namespace {

using quorvel::Geometry;
using quorvel::Vertex;
using quorvel::VertexSkin;

// A degenerate transform can squash a normal to zero length; keep it zero rather than
// dividing by zero and spreading NaNs through the mesh.
glm::vec3 normalised(const glm::vec3 &v)
{
    const float length = glm::length(v);
    return std::isgreater(length, 0.0f) && std::isfinite(length) ? v / length : v;
}

// The inverse transpose keeps normals perpendicular to transformed surfaces. A singular
// transform has no inverse; its cofactor matrix still gives the surviving normal direction.
glm::mat4 normalMatrix(const glm::mat4 &m)
{
    const float determinant = glm::determinant(m);
    if (std::isnormal(determinant))
        return glm::inverseTranspose(m);
    const glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    glm::mat4 cofactor(0.0f);
    cofactor[0] = glm::vec4(glm::cross(c1, c2), 0.0f);
    cofactor[1] = glm::vec4(glm::cross(c2, c0), 0.0f);
    cofactor[2] = glm::vec4(glm::cross(c0, c1), 0.0f);
    return cofactor;
}

// The weighted sum of the bone matrices of `skin`; false when no slot counts. A NaN weight
// counts (only exactly 0 marks an empty slot); a slot naming no bone is skipped.
bool skinMatrix(const VertexSkin &skin, const BoneMatrices &boneMatrices, glm::mat4 &sum)
{
    bool counted = false;
    sum = glm::mat4(0.0f);
    for (std::size_t slot = 0; slot < skin.weights.size(); ++slot) {
        const float weight = skin.weights[slot];
        if (weight == 0.0f || skin.bones[slot] >= boneMatrices.size())
            continue;
        sum += weight * boneMatrices[skin.bones[slot]];
        counted = true;
    }
    return counted;
}

void copyStatic(
    Geometry &result, const Geometry &source, const glm::mat4 &transform, const glm::mat4 &normals)
{
    result.vertices = source.vertices;
    result.skin = source.skin;
    result.indices = source.indices;
    for (Vertex &vertex : result.vertices) {
        vertex.position = glm::vec3(transform * glm::vec4(vertex.position, 1.0f));
        vertex.normal = normalised(glm::vec3(normals * glm::vec4(vertex.normal, 0.0f)));
    }
}

void copySkinned(Geometry &result, const Geometry &source, const BoneMatrices &boneMatrices)
{
    static const VertexSkin kUnweighted;

    result.indices = source.indices;
    result.vertices.reserve(source.vertices.size());
    for (std::size_t i = 0; i < source.vertices.size(); ++i) {
        Vertex vertex = source.vertices[i];
        // A skin list shorter than the vertices leaves the rest in place instead of reading
        // past its end.
        const VertexSkin &skin = i < source.skin.size() ? source.skin[i] : kUnweighted;
        glm::mat4 k;
        if (skinMatrix(skin, boneMatrices, k)) {
            vertex.position = glm::vec3(k * glm::vec4(vertex.position, 1.0f));
            vertex.normal = normalised(glm::vec3(k * glm::vec4(vertex.normal, 0.0f)));
        }
        result.vertices.push_back(vertex);
    }
    transformLineSet(result.outlineLines, source.outlineLines, boneMatrices);
    transformLineSet(result.creaseLines, source.creaseLines, boneMatrices);
}

} // namespace

std::shared_ptr<quorvel::Snapshot> transformSnapshot(
    const std::shared_ptr<const quorvel::Snapshot> &snapshot, const glm::mat4 &transform,
    float progress)
{
    if (!snapshot)
        return nullptr;

    auto result = std::make_shared<quorvel::Snapshot>();
    result->problems = snapshot->problems;
    result->geometries.reserve(snapshot->geometries.size());

    const bool skinned = snapshot->animation && !snapshot->bones.empty();
    BoneMatrices boneMatrices;
    glm::mat4 normals(1.0f);
    if (skinned)
        poseBones(snapshot, transform, boneMatrices, progress);
    else
        normals = normalMatrix(transform);

    for (const auto &source : snapshot->geometries) {
        auto geometry = std::make_shared<Geometry>();
        // A missing geometry becomes an empty one, so the result stays one-for-one.
        if (source) {
            geometry->surface = source->surface;
            if (skinned)
                copySkinned(*geometry, *source, boneMatrices);
            else
                copyStatic(*geometry, *source, transform, normals);
        }
        result->geometries.push_back(std::move(geometry));
    }
    return result;
}

void transformLineSet(
    quorvel::LineSet &result, const quorvel::LineSet &source, const BoneMatrices &boneMatrices)
{
    static const VertexSkin kUnweighted;

    result.indices = source.indices;
    result.skin.clear();
    result.points.clear();
    result.points.reserve(source.points.size());
    for (std::size_t i = 0; i < source.points.size(); ++i) {
        glm::vec3 point = source.points[i];
        const VertexSkin &skin = i < source.skin.size() ? source.skin[i] : kUnweighted;
        glm::mat4 k;
        if (skinMatrix(skin, boneMatrices, k))
            point = glm::vec3(k * glm::vec4(point, 1.0f));
        result.points.push_back(point);
    }
}

} // namespace dielines
