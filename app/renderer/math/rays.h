#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <optional>
#include <utility>

// Picking rays, planes, axes and boxes, and the world size of a pixel. Pure functions, any
// thread.
namespace app::renderer::math {

// The points under a viewport point (pixels from the top-left corner) on the near and on the
// far plane of the view-projection matrix; the ray runs from the first to the second.
std::pair<glm::vec3, glm::vec3> viewportPointToRay(
    const glm::vec2 &point, const glm::vec2 &viewportSize, const glm::mat4 &viewProjection);

// Where the ray's line meets the plane (also behind the origin); empty when the two are
// nearly parallel (|dot(normal, direction)| < 0.01 on the raw vectors).
std::optional<glm::vec3> intersectRayPlane(const glm::vec3 &planePoint,
    const glm::vec3 &planeNormal, const glm::vec3 &origin, const glm::vec3 &direction);
// The point of the axis under the ray, through the plane of the axis origin with the given
// normal; empty when the ray is nearly parallel to that plane.
std::optional<glm::vec3> intersectRayPlaneNormalized(const glm::vec3 &axisOrigin,
    const glm::vec3 &axisDirection, const glm::vec3 &planeNormal, const glm::vec3 &origin,
    const glm::vec3 &direction);
// The point of the axis nearest to the ray's line; for a nearly parallel ray, the projection of
// origin + parameter·direction onto the axis.
std::optional<glm::vec3> closestPointOnAxis(const glm::vec3 &axisOrigin,
    const glm::vec3 &axisDirection, const glm::vec3 &origin, const glm::vec3 &direction,
    float parameter);
// Slab test of the whole line (see slabs.h): a box behind the origin on the line also counts.
bool intersectRayAABB(const glm::vec3 &origin, const glm::vec3 &direction, const glm::vec3 &boxMin,
    const glm::vec3 &boxMax);
// The parameters (in units of the direction) where the whole line enters and leaves the box;
// empty when it misses.
std::optional<std::pair<float, float>> rayAABBInterval(const glm::vec3 &origin,
    const glm::vec3 &direction, const glm::vec3 &boxMin, const glm::vec3 &boxMax);

float signedDistanceToPlane(
    const glm::vec3 &point, const glm::vec3 &planePoint, const glm::vec3 &planeNormal);
// `unitNormal` must be of unit length.
glm::vec3 projectPointOnPlane(
    const glm::vec3 &point, const glm::vec3 &planePoint, const glm::vec3 &unitNormal);
glm::vec3 closestPointOnLine(
    const glm::vec3 &point, const glm::vec3 &lineOrigin, const glm::vec3 &lineDirection);
// A point and the unit normal of the plane (a, b, c, d).
std::pair<glm::vec3, glm::vec3> planePointNormal(const glm::vec4 &plane);

// The world width and height of one pixel at the point.
glm::vec2 pixelSizeAt(const glm::vec3 &point, const glm::mat4 &view, const glm::mat4 &projection,
    const glm::vec2 &viewportSize, bool orthographic);

} // namespace app::renderer::math
