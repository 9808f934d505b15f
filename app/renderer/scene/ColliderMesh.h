#pragma once

#include "app/renderer/core/IMeshData.h"
#include "app/renderer/scene/ComponentBase.h"
#include "app/renderer/scene/ICollider.h"
#include "app/renderer/scene/RaycasterBuild.h"

#include <glm/mat4x4.hpp>

#include <unordered_map>
#include <unordered_set>

namespace app::renderer {

// Picks the owner's meshes: standard shapes analytically, other meshes through ray casters
// made with the collider and kept as long as it. Occluders hide the meshes behind them but are
// never reported. A ray never waits for a ray caster built in the background: until it is
// there, the ray meets that mesh's bounds instead. The thread that delivers mouse events.
class ColliderMesh : public ComponentBase, public virtual ICollider
{
public:
    using MeshSet = std::unordered_set<MeshDataConstPtr>;
    // Where the ray casters are built: on the calling thread before the constructor returns
    // (small meshes: gizmo handles), or in the background (folded models).
    enum class eBuild { Now, InBackground };

    ColliderMesh(
        INode *owner, const MeshSet &meshes, const MeshSet &occluders, eBuild build = eBuild::Now);
    // An empty occluder adds none.
    ColliderMesh(INode *owner, MeshDataConstPtr mesh, MeshDataConstPtr occluder);

    // A new collider of the node over one mesh (and an occluder, when given), added to it.
    static std::shared_ptr<ColliderMesh> attachTo(
        INode *node, MeshDataConstPtr mesh, MeshDataConstPtr occluder = nullptr);

    std::optional<glm::vec3> rayCast(const glm::vec3 &origin, const glm::vec3 &direction) override;
    // Every ray caster is built: rays meet the triangles, not the bounds.
    bool isReady() const;

    // The owner's world matrix; throws std::runtime_error without owner or for an owner that is
    // not a 3D node.
    const glm::mat4 &worldMatrix() const;
    // The nearest world-space hit of the ray against one set, the owner placed by `world`.
    std::optional<glm::vec3> rayCastSet(const glm::vec3 &origin, const glm::vec3 &direction,
        const glm::mat4 &world, const MeshSet &set);

private:
    MeshSet m_meshes;
    MeshSet m_occluders;
    std::unordered_map<MeshDataConstPtr, std::shared_ptr<RaycasterBuild>> m_casters;
};

} // namespace app::renderer
