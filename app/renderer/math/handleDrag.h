#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

// The geometry of dragging gizmo handles: which plane an axis handle picks in, which hits a
// press may use, where a moved target goes, which part of a rotation ring faces the camera and
// through which angle the pointer has turned a ring. World space, radians; pure functions, any
// thread.
namespace app::renderer::math {

// A ray from the near plane with a unit direction.
struct sRay
{
    glm::vec3 origin { 0.0f };
    glm::vec3 direction { 0.0f, 0.0f, -1.0f };
};

// The picking ray under a pointer position (pixels from the top-left corner of the viewport).
sRay pickingRay(
    const glm::vec2 &pointer, const glm::vec2 &viewportSize, const glm::mat4 &viewProjection);

// Of the two planes through an axis (normals `u` and `v`), the normal of the one that faces
// the camera more squarely; `v` on a tie.
glm::vec3 axisPickingNormal(const glm::vec3 &u, const glm::vec3 &v, const glm::vec3 &viewDirection);

// Where a picked point lies along the view: nearer than the near plane (unusable), beyond the
// far plane or behind the eye (replaced by a fallback point), or in between.
enum class eDepthVerdict { TooNear, TooFar, Usable };
eDepthVerdict depthVerdict(const glm::vec3 &point, const glm::mat4 &viewProjection);
// The point a handle takes for a hit of its axis or plane: none for a hit nearer than the near
// plane, the fallback for no hit or one too far, else the hit.
std::optional<glm::vec3> pickedPoint(const std::optional<glm::vec3> &hit, const glm::vec3 &fallback,
    const glm::mat4 &viewProjection);

// The target's new position for a handle grabbed at `dragStart` and now at `dragCurrent`,
// computed afresh from the matrices of the press. When the gizmo's scale changed since the
// press (constant screen size), the grabbed point of the handle stays under the pointer.
glm::vec3 movedPosition(const glm::mat4 &handleWorldAtPress, const glm::mat4 &targetWorldAtPress,
    const glm::mat4 &handleWorldNow, const glm::vec3 &dragStart, const glm::vec3 &dragCurrent);

// An arc of a ring from `start` in the direction of increasing angle to `end`.
struct sArc
{
    float start = 0.0f;
    float end = 6.2831855f;
};

// The part of a ring (centre, unit in-plane directions u and v, radius) in front of the
// sphere of `sphereRadius` about its centre, seen from `eye`; the whole circle when the
// camera looks along the axis, when the ring does not reach behind the sphere, or when the
// sphere is not smaller than the ring.
sArc ringFrontArc(const glm::vec3 &centre, const glm::vec3 &eye, const glm::vec3 &u,
    const glm::vec3 &v, float radius, float sphereRadius);

// The signed angle in [-π, π] through which the pointer turned from `from` to `to` about the
// ring's centre, positive when it turns positively about the view line on the side the
// ring's world axis points to; 0 when either point lies on the centre.
float ringSweepAngle(const glm::vec3 &centre, const glm::vec3 &axis, const glm::vec3 &viewDirection,
    const glm::vec3 &from, const glm::vec3 &to);

// The angles of the sector that shows a sweep, in the ring's own space: it starts at the press
// direction, which has turned with the ring when the ring turns with its target.
sArc sweepSector(float sweep, bool ringTurnsWithTarget);

// The target's rotation after a turn by `angle` about the ring's axis (a unit column of the
// ring's placement): about the world axis when the gizmo keeps world axes, else about the
// axis in the target's own frame.
glm::quat ringTurn(
    const glm::quat &rotationAtPress, const glm::vec3 &axis, float angle, bool worldAxes);

} // namespace app::renderer::math
