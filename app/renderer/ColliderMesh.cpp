/*
 * Answers ray picks against a node's meshes in world space. rayCast finds the nearest hit on the
 * collider meshes and drops it when an occluder is hit closer to the ray's origin. For either set,
 * rayCastSet takes the ray into the node's local space, tests each mesh through its standard shape
 * or else a triangle raycaster, and brings the nearest hit back to world space. The raycasters are
 * built on first use and kept in m_casters, which both sets share.
 */
#include "app/renderer/ColliderMesh.h"

#include "app/renderer/INode.h"
#include "app/renderer/IStandardGeometry.h"
#include "app/renderer/IVisualInstance3D.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <stdexcept>

namespace app::renderer {

ColliderMesh::ColliderMesh(INode *owner, const MeshSet &meshes, const MeshSet &occluders)
    : ComponentBase(owner)
    , m_meshes(meshes)
    , m_occluders(occluders)
{
    m_casters.max_load_factor(1.0f);
}

ColliderMesh::ColliderMesh(INode *owner, MeshDataConstPtr mesh, MeshDataConstPtr occluder)
    : ColliderMesh(
        owner, MeshSet { std::move(mesh) }, occluder ? MeshSet { std::move(occluder) } : MeshSet())
{ }

std::shared_ptr<ColliderMesh> ColliderMesh::attachTo(
    INode *node, MeshDataConstPtr mesh, MeshDataConstPtr occluder)
{
    auto collider = std::make_shared<ColliderMesh>(node, std::move(mesh), std::move(occluder));
    node->addComponent(collider);
    return collider;
}

const glm::mat4 &ColliderMesh::worldMatrix() const
{
    const INode *holder = owner();
    if (!holder)
        throw std::runtime_error("Can't use ColliderMesh component without owner.");
    const auto *placed = dynamic_cast<const IVisualInstance3D *>(holder);
    if (!placed)
        throw std::runtime_error("ColliderMesh has an owner, but it doesn't provide world matrix.");
    return placed->worldTransform();
}

std::optional<glm::vec3> ColliderMesh::rayCast(const glm::vec3 &origin, const glm::vec3 &direction)
{
    const std::optional<glm::vec3> hit = rayCastSet(origin, direction, worldMatrix(), m_meshes);
    if (!hit || m_occluders.empty())
        return hit;
    const std::optional<glm::vec3> cover
        = rayCastSet(origin, direction, worldMatrix(), m_occluders);
    const glm::vec3 toHit = *hit - origin;
    if (cover) {
        const glm::vec3 toCover = *cover - origin;
        // Squared lengths order the same way as lengths, so no root is needed. A hit 3 units away
        // (9) with a cover at 2 (4) is dropped; at equal distance the hit stays.
        if (glm::dot(toHit, toHit) > glm::dot(toCover, toCover))
            return std::nullopt;
    }
    return hit;
}

std::optional<glm::vec3> ColliderMesh::rayCastSet(
    const glm::vec3 &origin, const glm::vec3 &direction, const glm::mat4 &world, const MeshSet &set)
{
    if (set.empty())
        return std::nullopt;
    const glm::mat4 toLocal = glm::inverse(world);
    const glm::vec3 localOrigin = glm::vec3(toLocal * glm::vec4(origin, 1.0f));
    // The 0 keeps the node's translation out of the direction. The result is not normalised, so
    // under a scaled node its length differs from that of `direction`.
    const glm::vec3 localDirection = glm::vec3(toLocal * glm::vec4(direction, 0.0f));
    std::optional<glm::vec3> best;
    float bestDistance = 0.0f;
    for (const MeshDataConstPtr &mesh : set) {
        std::optional<glm::vec3> hit;
        if (const auto shape = mesh->standardGeometry()) {
            hit = shape->intersectRay(localOrigin, localDirection);
        } else {
            // operator[] adds an empty pointer for a mesh not met before, which is then filled;
            // later rays reuse the raycaster.
            std::shared_ptr<MeshRaycaster> &caster = m_casters[mesh];
            if (!caster)
                caster = std::make_shared<MeshRaycaster>(mesh->vertices(), mesh->indices());
            const MeshRaycaster::sTriangleHit triangle
                = caster->intersectNode(caster->root(), localOrigin, localDirection);
            if (triangle.hit)
                hit = triangle.point;
        }
        if (!hit)
            continue;
        const glm::vec3 offset = *hit - localOrigin;
        const float distance = glm::dot(offset, offset);
        // The hits lie on one ray, so the nearest in local space is also the nearest in world
        // space, even under a scaled node.
        if (!best || distance < bestDistance) {
            best = hit;
            bestDistance = distance;
        }
    }
    if (!best)
        return std::nullopt;
    return glm::vec3(world * glm::vec4(*best, 1.0f));
}

} // namespace app::renderer
