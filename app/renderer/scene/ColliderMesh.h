#pragma once

#include "app/renderer/core/IMeshData.h"
#include "app/renderer/scene/ComponentBase.h"
#include "app/renderer/scene/ICollider.h"
#include "app/renderer/scene/RaycasterBuild.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace app::renderer {

class IStandardGeometry;
class IVisualInstance3D;

// Picks the owner's meshes: standard shapes analytically, other meshes through ray casters
// made with the collider and kept as long as it. Occluders hide the meshes behind them but are
// never reported. A ray never waits for a ray caster built in the background: until it is
// there, the ray meets that mesh's bounds instead. Made on the thread that edits the scene;
// rays come from the thread that delivers mouse events, which alone fills the caches: the
// owner found as a 3D node on the first ray, the ray casters once built, and a copy of the
// owner's world matrix with its inverse and the meshes' box in the world, made anew by the
// first ray that finds the owner's matrix changed (the owner or a parent moved). A ray that
// misses that box costs one comparison of matrices and one box test; one that meets it is
// moved into the owner's space and tries the meshes whose own boxes it meets, nearest first.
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
    // Every ray caster is built: rays meet the triangles, not the bounds. Any thread.
    bool isReady() const;

    // The owner's world matrix; throws std::runtime_error without owner or for an owner that is
    // not a 3D node.
    const glm::mat4 &worldMatrix() const;

private:
    // One mesh as the rays meet it: its analytic shape, or its ray caster once built (until
    // then its bounds).
    struct sTarget
    {
        MeshDataConstPtr mesh;
        std::shared_ptr<IStandardGeometry> shape;
        std::shared_ptr<RaycasterBuild> build;
        std::shared_ptr<const MeshRaycaster> caster; // empty until taken from the finished build
        // The mesh's box in the owner's space, a little larger; a mesh without one (`bounded`
        // false) is tried by every ray that meets its set's box.
        bool bounded = false;
        glm::vec3 min { 0.0f };
        glm::vec3 max { 0.0f };
    };
    // A mesh of a set whose box the ray meets, and the ray parameter where it enters the box.
    struct sVisit
    {
        float entry = 0.0f;
        std::size_t target = 0; // place in the set's targets
    };
    // The meshes of one set in the set's order, the box of all they can be met in, and that
    // box placed in the world, a little larger: a ray that misses it is answered at once.
    struct sTargets
    {
        std::vector<sTarget> targets;
        bool bounded = false; // every mesh has a box
        glm::vec3 min { 0.0f };
        glm::vec3 max { 0.0f };
        glm::vec3 worldMin { 0.0f };
        glm::vec3 worldMax { 0.0f };
    };

    using Builds = std::unordered_map<MeshDataConstPtr, std::shared_ptr<RaycasterBuild>>;

    // The targets of a set, their ray casters taken from `builds` or started there.
    static sTargets targetsOf(const MeshSet &set, Builds &builds, eBuild build);
    // The owner as a 3D node; throws as worldMatrix does.
    const IVisualInstance3D &placed(const INode *holder) const;
    // Follows the owner's world matrix: its inverse and the sets' boxes in the world are made
    // anew when it is not the matrix they were made for.
    void followOwner();
    // Takes `world` as the owner's world matrix and makes its inverse and the world boxes.
    void place(const glm::mat4 &world);
    // Whether the world-space ray may meet a mesh of the set.
    static bool mayMeet(const sTargets &set, const glm::vec3 &origin, const glm::vec3 &direction);
    // rayCast for a ray that meets the box of the meshes.
    std::optional<glm::vec3> castNearBox(const glm::vec3 &origin, const glm::vec3 &direction);
    // The nearest hit of the ray in the owner's space against one set: the meshes whose boxes
    // it meets, nearest box first, each searched only nearer than the best hit so far.
    std::optional<glm::vec3> nearestHit(
        sTargets &set, const glm::vec3 &localOrigin, const glm::vec3 &localDirection);

    sTargets m_meshTargets;
    sTargets m_occluderTargets;
    mutable const INode *m_resolvedOwner = nullptr;
    mutable const IVisualInstance3D *m_placed = nullptr; // m_resolvedOwner as a 3D node
    const glm::mat4 *m_ownerWorld = nullptr; // where m_placed keeps its world matrix
    glm::mat4 m_world { 1.0f };
    glm::mat4 m_toLocal { 1.0f };
    bool m_placementKnown = false;
    std::vector<sVisit> m_visits; // nearestHit's order, kept to spare an allocation per ray
};

} // namespace app::renderer
