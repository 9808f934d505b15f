#include "app/renderer/scene/ColliderMesh.h"

#include "app/renderer/core/IAABB.h"
#include "app/renderer/math/rays.h"
#include "app/renderer/scene/INode.h"
#include "app/renderer/scene/IStandardGeometry.h"
#include "app/renderer/scene/IVisualInstance3D.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <stdexcept>

namespace app::renderer {

namespace {

// Where the ray enters the mesh's box (its origin, when it starts inside); nothing when the
// box is behind it or beside it.
std::optional<glm::vec3> boundsHit(
    const IMeshData &mesh, const glm::vec3 &origin, const glm::vec3 &direction)
{
    const std::shared_ptr<IAABB> box = mesh.bounds();
    if (!box || box->isEmpty())
        return std::nullopt;
    const auto span = math::rayAABBInterval(origin, direction, box->min(), box->max());
    if (!span || span->second < 0.0f)
        return std::nullopt;
    return origin + std::max(span->first, 0.0f) * direction;
}

} // namespace

ColliderMesh::ColliderMesh(
    INode *owner, const MeshSet &meshes, const MeshSet &occluders, eBuild build)
    : ComponentBase(owner)
    , m_meshes(meshes)
    , m_occluders(occluders)
{
    m_casters.max_load_factor(1.0f);
    for (const MeshSet *set : { &m_meshes, &m_occluders }) {
        for (const MeshDataConstPtr &mesh : *set) {
            if (mesh->standardGeometry() || m_casters.count(mesh))
                continue;
            m_casters.emplace(mesh,
                build == eBuild::Now ? RaycasterBuild::now(mesh)
                                     : RaycasterBuild::inBackground(mesh));
        }
    }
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

bool ColliderMesh::isReady() const
{
    return std::all_of(m_casters.begin(), m_casters.end(),
        [](const auto &entry) { return entry.second->caster() != nullptr; });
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
    const glm::vec3 localDirection = glm::vec3(toLocal * glm::vec4(direction, 0.0f));
    std::optional<glm::vec3> best;
    float bestDistance = 0.0f;
    for (const MeshDataConstPtr &mesh : set) {
        std::optional<glm::vec3> hit;
        if (const auto shape = mesh->standardGeometry()) {
            hit = shape->intersectRay(localOrigin, localDirection);
        } else if (const auto caster = m_casters.at(mesh)->caster()) {
            const MeshRaycaster::sTriangleHit triangle
                = caster->intersect(localOrigin, localDirection);
            if (triangle.hit)
                hit = triangle.point;
        } else {
            hit = boundsHit(*mesh, localOrigin, localDirection);
        }
        if (!hit)
            continue;
        const glm::vec3 offset = *hit - localOrigin;
        const float distance = glm::dot(offset, offset);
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
