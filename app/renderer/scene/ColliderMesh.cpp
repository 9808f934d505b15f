#include "app/renderer/scene/ColliderMesh.h"

#include "app/renderer/core/IAABB.h"
#include "app/renderer/math/rays.h"
#include "app/renderer/math/slabs.h"
#include "app/renderer/scene/INode.h"
#include "app/renderer/scene/IStandardGeometry.h"
#include "app/renderer/scene/IVisualInstance3D.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <stdexcept>

namespace app::renderer {

namespace {

// Grows the box by the rounding margin of its size or its distance from the origin, whichever is
// larger: the box tests and the tests of the meshes round differently, and a ray that grazes a
// mesh must not be lost. Rounding grows with the coordinates as much as with the box.
void widen(glm::vec3 &min, glm::vec3 &max)
{
    const glm::vec3 reach = glm::max(glm::abs(min), glm::abs(max));
    const glm::vec3 size = max - min;
    const float margin = math::kRoundingMargin
        * std::max({ 1.0f, reach.x, reach.y, reach.z, size.x, size.y, size.z });
    min -= glm::vec3(margin);
    max += glm::vec3(margin);
}

// Whether the ray meets the box, or starts in it, and the ray parameter where it enters the
// box (negative when it starts inside).
inline bool entersBox(
    const glm::vec3 &min, const glm::vec3 &max, const math::sSlabRay &ray, float &entry)
{
    float exit = 0.0f;
    math::slabInterval(min, max, ray, entry, exit);
    return math::meets(entry, exit) && exit >= 0.0f;
}

// Whether the two matrices hold the same bits, which give the same inverse (unlike ==, this
// also holds for NaN). The compiler compares the bytes in a few wide steps, without copies or a
// branch per element: this runs on every ray.
bool sameBits(const glm::mat4 &a, const glm::mat4 &b)
{
    return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0;
}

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

// The answer to a ray that meets nothing, read whole from memory: a `std::nullopt` built on
// the stack writes only the flag, and reading the answer back whole into registers then stalls
// the most common ray.
const std::optional<glm::vec3> kNoHit;

} // namespace

ColliderMesh::ColliderMesh(
    INode *owner, const MeshSet &meshes, const MeshSet &occluders, eBuild build)
    : ComponentBase(owner)
{
    Builds builds;
    m_meshTargets = targetsOf(meshes, builds, build);
    m_occluderTargets = targetsOf(occluders, builds, build);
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

ColliderMesh::sTargets ColliderMesh::targetsOf(const MeshSet &set, Builds &builds, eBuild build)
{
    sTargets result;
    result.bounded = !set.empty();
    result.min = glm::vec3(FLT_MAX);
    result.max = glm::vec3(-FLT_MAX);
    for (const MeshDataConstPtr &mesh : set) {
        sTarget target;
        target.mesh = mesh;
        target.shape = mesh->standardGeometry();
        if (!target.shape) {
            auto &caster = builds[mesh];
            if (!caster)
                caster = build == eBuild::Now ? RaycasterBuild::now(mesh)
                                              : RaycasterBuild::inBackground(mesh);
            target.build = caster;
        }
        // A mesh's box holds its shape, its triangles and the bounds met before its caster is
        // built.
        const std::shared_ptr<IAABB> box = mesh->bounds();
        if (box && !box->isEmpty()) {
            result.min = glm::min(result.min, box->min());
            result.max = glm::max(result.max, box->max());
            target.bounded = true;
            target.min = box->min();
            target.max = box->max();
            widen(target.min, target.max);
        } else {
            result.bounded = false; // nothing says where it may be met
        }
        result.targets.push_back(std::move(target));
    }
    return result;
}

const glm::mat4 &ColliderMesh::worldMatrix() const { return placed(owner()).worldTransform(); }

const IVisualInstance3D &ColliderMesh::placed(const INode *holder) const
{
    if (!holder)
        throw std::runtime_error("Can't use ColliderMesh component without owner.");
    // The owner is fixed at construction: its type is looked up once, on the first ray, when
    // it is surely built.
    if (holder != m_resolvedOwner) {
        m_placed = dynamic_cast<const IVisualInstance3D *>(holder);
        m_resolvedOwner = holder;
    }
    if (!m_placed)
        throw std::runtime_error("ColliderMesh has an owner, but it doesn't provide world matrix.");
    return *m_placed;
}

bool ColliderMesh::isReady() const
{
    for (const sTargets *set : { &m_meshTargets, &m_occluderTargets }) {
        for (const sTarget &target : set->targets) {
            // The build, not the ray thread's copy: any thread may ask.
            if (target.build && !target.build->caster())
                return false;
        }
    }
    return true;
}

// Inline here, as mayMeet: every ray runs both, and most rays nothing else.
inline void ColliderMesh::followOwner()
{
    // Through the base's own accessor, and the owner's matrix where the owner keeps it: no
    // virtual call on every ray.
    const INode *holder = ComponentBase::owner();
    if (holder != m_resolvedOwner || !m_ownerWorld)
        m_ownerWorld = &placed(holder).worldTransform();
    const glm::mat4 &world = *m_ownerWorld;
    if (!m_placementKnown || !sameBits(world, m_world))
        place(world);
}

void ColliderMesh::place(const glm::mat4 &world)
{
    m_world = world;
    m_toLocal = glm::inverse(world);
    m_placementKnown = true;
    for (sTargets *set : { &m_meshTargets, &m_occluderTargets }) {
        if (!set->bounded)
            continue;
        set->worldMin = glm::vec3(FLT_MAX);
        set->worldMax = glm::vec3(-FLT_MAX);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local((corner & 1) ? set->max.x : set->min.x,
                (corner & 2) ? set->max.y : set->min.y, (corner & 4) ? set->max.z : set->min.z);
            const glm::vec3 placedCorner = glm::vec3(world * glm::vec4(local, 1.0f));
            set->worldMin = glm::min(set->worldMin, placedCorner);
            set->worldMax = glm::max(set->worldMax, placedCorner);
        }
        widen(set->worldMin, set->worldMax);
    }
}

inline bool ColliderMesh::mayMeet(
    const sTargets &set, const glm::vec3 &origin, const glm::vec3 &direction)
{
    float entry = 0.0f;
    return !set.targets.empty()
        && (!set.bounded
            || entersBox(set.worldMin, set.worldMax, math::sSlabRay(origin, direction), entry));
}

std::optional<glm::vec3> ColliderMesh::rayCast(const glm::vec3 &origin, const glm::vec3 &direction)
{
    followOwner();
    if (!mayMeet(m_meshTargets, origin, direction))
        return kNoHit;
    return castNearBox(origin, direction);
}

std::optional<glm::vec3> ColliderMesh::castNearBox(
    const glm::vec3 &origin, const glm::vec3 &direction)
{
    const glm::vec3 localOrigin = glm::vec3(m_toLocal * glm::vec4(origin, 1.0f));
    const glm::vec3 localDirection = glm::vec3(m_toLocal * glm::vec4(direction, 0.0f));
    const auto toWorld
        = [this](const glm::vec3 &point) { return glm::vec3(m_world * glm::vec4(point, 1.0f)); };

    const std::optional<glm::vec3> hit = nearestHit(m_meshTargets, localOrigin, localDirection);
    if (!hit)
        return std::nullopt;
    const glm::vec3 worldHit = toWorld(*hit);
    if (!mayMeet(m_occluderTargets, origin, direction))
        return worldHit;
    const std::optional<glm::vec3> cover
        = nearestHit(m_occluderTargets, localOrigin, localDirection);
    if (cover) {
        // Compared in world space: the owner's matrix may scale one way more than another.
        const glm::vec3 toHit = worldHit - origin;
        const glm::vec3 toCover = toWorld(*cover) - origin;
        if (glm::dot(toHit, toHit) > glm::dot(toCover, toCover))
            return std::nullopt;
    }
    return worldHit;
}

std::optional<glm::vec3> ColliderMesh::nearestHit(
    sTargets &set, const glm::vec3 &localOrigin, const glm::vec3 &localDirection)
{
    const math::sSlabRay ray(localOrigin, localDirection);
    m_visits.clear();
    for (std::size_t i = 0; i < set.targets.size(); ++i) {
        const sTarget &target = set.targets[i];
        float entry = -FLT_MAX; // a mesh without a box is tried first
        if (target.bounded && !entersBox(target.min, target.max, ray, entry))
            continue;
        m_visits.push_back({ entry, i });
    }
    std::sort(m_visits.begin(), m_visits.end(), [](const sVisit &a, const sVisit &b) {
        return a.entry < b.entry || (a.entry == b.entry && a.target < b.target);
    });

    std::optional<glm::vec3> best;
    float bestDistance = 0.0f;
    std::size_t bestTarget = 0;
    // Ray parameter beyond which no hit can be as near as one already found: meshes whose
    // boxes start there are left out, and the ray casters leave out their boxes there.
    float reach = FLT_MAX;
    for (const sVisit &visit : m_visits) {
        if (visit.entry > reach)
            break;
        sTarget &target = set.targets[visit.target];
        std::optional<glm::vec3> hit;
        if (target.shape) {
            hit = target.shape->intersectRay(localOrigin, localDirection);
        } else {
            if (!target.caster)
                target.caster = target.build->caster();
            if (target.caster) {
                const MeshRaycaster::sTriangleHit triangle
                    = target.caster->intersect(localOrigin, localDirection, reach);
                if (triangle.hit) {
                    hit = triangle.point;
                    reach = std::min(reach, math::withRoundingMargin(triangle.distance));
                }
            } else {
                hit = boundsHit(*target.mesh, localOrigin, localDirection);
            }
        }
        if (!hit)
            continue;
        const glm::vec3 offset = *hit - localOrigin;
        const float distance = glm::dot(offset, offset);
        // The answer does not depend on the order of the visits: of equally near hits, the
        // mesh that comes first in the set stands.
        if (!best || distance < bestDistance
            || (distance == bestDistance && visit.target < bestTarget)) {
            best = hit;
            bestDistance = distance;
            bestTarget = visit.target;
        }
    }
    return best;
}

} // namespace app::renderer
