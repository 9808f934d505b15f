/*
 * Turns the flat panel mesh into one face of the board. It copies and offsets the mesh, hangs an
 * offset copy of each original bone below that bone, and renumbers the skins to match. The caller
 * runs it for the front and then the back while the panel mesh is still first, and binds the bones
 * afterwards.
 */
#include "fold/quorvel4/mesh/prepareThickAnimatedSnapshot.h"

#include "fold/engine/Snapshot.h"

#include <glm/gtc/matrix_transform.hpp>

#include <utility>

namespace dielines {

namespace {

// The sum is narrowed to 16 bits, so the caller keeps three times the bone count within 65536.
void shiftBones(std::vector<quorvel::VertexSkin> &skins, std::uint16_t shift)
{
    for (quorvel::VertexSkin &skin : skins) {
        for (std::uint16_t &bone : skin.bones)
            bone = static_cast<std::uint16_t>(bone + shift);
    }
}

void moveLines(quorvel::LineSet &lines, const glm::vec3 &offset, std::uint16_t shift)
{
    for (glm::vec3 &point : lines.points)
        point += offset;
    shiftBones(lines.skin, shift);
}

} // namespace

void makeSurface(quorvel::Snapshot &snapshot, bool front, std::size_t boneCount,
    const glm::vec3 &offset, const glm::vec3 &lineOffset)
{
    if (snapshot.geometries.empty() || !snapshot.geometries.front())
        return;
    const quorvel::Geometry &mesh = *snapshot.geometries.front();

    auto surface = std::make_shared<quorvel::Geometry>(mesh);
    surface->surface = front ? quorvel::Geometry::Front : quorvel::Geometry::Back;
    if (!front) {
        // Seen from behind: mirrored texture, reversed normals and winding.
        for (quorvel::Vertex &vertex : surface->vertices) {
            vertex.uv.x = 1.0f - vertex.uv.x;
            vertex.normal = -vertex.normal;
        }
        for (std::size_t i = 0; i + 2 < surface->indices.size(); i += 3)
            std::swap(surface->indices[i], surface->indices[i + 2]);
    }
    for (quorvel::Vertex &vertex : surface->vertices)
        vertex.position += offset;

    // With 5 original bones the front's copies start at 5 and the back's at 10: a skin on bone 2
    // moves to 7 or 12.
    const std::size_t firstCopy = snapshot.bones.size();
    snapshot.bones.reserve(firstCopy + boneCount);
    // Stopping at boneCount keeps the back's copies from hanging off the front's.
    for (std::size_t k = 0; k < boneCount; ++k) {
        auto copy = std::make_shared<quorvel::Bone>();
        copy->local = glm::translate(glm::mat4(1.0f), offset);
        snapshot.bones[k]->children.push_back(copy);
        snapshot.bones.push_back(copy);
    }

    // Empty slots then name the root bone's copy, which is harmless at weight 0.
    const auto shift = static_cast<std::uint16_t>(firstCopy);
    shiftBones(surface->skin, shift);
    moveLines(surface->outlineLines, lineOffset, shift);
    moveLines(surface->creaseLines, lineOffset, shift);
    snapshot.geometries.push_back(surface);
}

} // namespace dielines
