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
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(std::isgreater(length, 0.0f) && std::isfinite(length)))
        return v;
    const float inverse = 1.0f / length;
    return { v.x * inverse, v.y * inverse, v.z * inverse };
}

// m * (p, 1) and m * (d, 0) written out: re-posing runs them for every vertex, and spelled out
// they stay inline and skip the fourth row.
glm::vec3 transformPoint(const glm::mat4 &m, const glm::vec3 &p)
{
    return { (m[0][0] * p.x + m[1][0] * p.y) + (m[2][0] * p.z + m[3][0]),
        (m[0][1] * p.x + m[1][1] * p.y) + (m[2][1] * p.z + m[3][1]),
        (m[0][2] * p.x + m[1][2] * p.y) + (m[2][2] * p.z + m[3][2]) };
}

glm::vec3 transformDirection(const glm::mat4 &m, const glm::vec3 &d)
{
    return { (m[0][0] * d.x + m[1][0] * d.y) + m[2][0] * d.z,
        (m[0][1] * d.x + m[1][1] * d.y) + m[2][1] * d.z,
        (m[0][2] * d.x + m[1][2] * d.y) + m[2][2] * d.z };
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

// Consecutive vertices mostly belong to one panel and share their skin: the blend of the last
// skin is kept for the next vertex instead of being summed again.
class SkinBlender
{
public:
    explicit SkinBlender(const BoneMatrices &boneMatrices)
        : m_boneMatrices(boneMatrices)
    { }

    // The blended matrix of the skin; null when no slot counts.
    const glm::mat4 *matrix(const VertexSkin &skin)
    {
        if (!m_valid || skin.bones != m_skin.bones || skin.weights != m_skin.weights) {
            m_skin = skin;
            m_valid = true;
            m_counted = skinMatrix(skin, m_boneMatrices, m_matrix);
        }
        return m_counted ? &m_matrix : nullptr;
    }

private:
    const BoneMatrices &m_boneMatrices;
    VertexSkin m_skin;
    glm::mat4 m_matrix { 0.0f };
    bool m_valid = false;
    bool m_counted = false;
};

void copyStatic(
    Geometry &result, const Geometry &source, const glm::mat4 &transform, const glm::mat4 &normals)
{
    result.vertices = source.vertices;
    result.skin = source.skin;
    result.indices = source.indices;
    for (Vertex &vertex : result.vertices) {
        vertex.position = transformPoint(transform, vertex.position);
        vertex.normal = normalised(transformDirection(normals, vertex.normal));
    }
}

void copySkinned(Geometry &result, const Geometry &source, const BoneMatrices &boneMatrices)
{
    static const VertexSkin kUnweighted;

    result.indices = source.indices;
    result.vertices = source.vertices;
    SkinBlender blender(boneMatrices);
    for (std::size_t i = 0; i < result.vertices.size(); ++i) {
        // A skin list shorter than the vertices leaves the rest in place instead of reading
        // past its end.
        const VertexSkin &skin = i < source.skin.size() ? source.skin[i] : kUnweighted;
        if (const glm::mat4 *k = blender.matrix(skin)) {
            Vertex &vertex = result.vertices[i];
            vertex.position = transformPoint(*k, vertex.position);
            vertex.normal = normalised(transformDirection(*k, vertex.normal));
        }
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
    result.points = source.points;
    SkinBlender blender(boneMatrices);
    for (std::size_t i = 0; i < result.points.size(); ++i) {
        const VertexSkin &skin = i < source.skin.size() ? source.skin[i] : kUnweighted;
        if (const glm::mat4 *k = blender.matrix(skin))
            result.points[i] = transformPoint(*k, result.points[i]);
    }
}

} // namespace dielines
