/*
 * Converts viewport points to world-space rays, intersects those with planes, axes and boxes, and
 * measures points against planes and lines. Near-parallel cases are sorted out before the
 * divisions that would blow up, and the box tests rely on the slab helpers. Intersections treat a
 * ray as a whole line, so callers who need hits in front of the origin must check that themselves.
 */
#include "app/renderer/math/rays.h"

#include "app/renderer/math/slabs.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace app::renderer::math {

namespace {

// A ray whose direction makes less than this dot product with a plane's normal is taken as
// parallel to the plane.
constexpr float kParallelToPlane = 0.01f;
// A ray and an axis whose directions make a cosine above this are taken as parallel.
constexpr float kParallelToAxisCosine = 0.99f;

} // namespace

std::pair<glm::vec3, glm::vec3> viewportPointToRay(
    const glm::vec2 &point, const glm::vec2 &viewportSize, const glm::mat4 &viewProjection)
{
    // Pixels become coordinates from -1 to 1, with y flipped because pixel rows count downwards.
    // In an 800 by 600 viewport the point (200, 150) becomes (-0.5, 0.5).
    const float x = 2.0f * point.x / viewportSize.x - 1.0f;
    const float y = 1.0f - 2.0f * point.y / viewportSize.y;
    const glm::mat4 inverse = glm::inverse(viewProjection);
    const glm::vec4 nearPoint = inverse * glm::vec4(x, y, -1.0f, 1.0f);
    const glm::vec4 farPoint = inverse * glm::vec4(x, y, 1.0f, 1.0f);
    // The inverse of a perspective matrix leaves w different from 1, so each point must be divided
    // by its own w.
    return { glm::vec3(nearPoint) / nearPoint.w, glm::vec3(farPoint) / farPoint.w };
}

std::optional<glm::vec3> intersectRayPlane(const glm::vec3 &planePoint,
    const glm::vec3 &planeNormal, const glm::vec3 &origin, const glm::vec3 &direction)
{
    const float denom = glm::dot(planeNormal, direction);
    // The length of the vectors matters: a direction of length 0.005 pointing straight at the
    // plane still counts as parallel.
    if (std::fabs(denom) < kParallelToPlane)
        return std::nullopt;
    const float t = glm::dot(planePoint - origin, planeNormal) / denom;
    return origin + t * direction;
}

std::optional<glm::vec3> intersectRayPlaneNormalized(const glm::vec3 &axisOrigin,
    const glm::vec3 &axisDirection, const glm::vec3 &planeNormal, const glm::vec3 &origin,
    const glm::vec3 &direction)
{
    // Only the normal is normalized, so the parallel test below still depends on the length of the
    // direction.
    const glm::vec3 n = glm::normalize(planeNormal);
    const float denom = glm::dot(n, direction);
    if (std::fabs(denom) < kParallelToPlane)
        return std::nullopt;
    const float t = glm::dot(axisOrigin - origin, n) / denom;
    const glm::vec3 hit = origin + t * direction;
    const glm::vec3 a = glm::normalize(axisDirection);
    // The plane hit may lie beside the axis; keeping only its part along the axis puts the result
    // on it.
    return axisOrigin + a * glm::dot(hit - axisOrigin, a);
}

std::optional<glm::vec3> closestPointOnAxis(const glm::vec3 &axisOrigin,
    const glm::vec3 &axisDirection, const glm::vec3 &origin, const glm::vec3 &direction,
    float parameter)
{
    const glm::vec3 a = glm::normalize(axisDirection);
    const glm::vec3 b = glm::normalize(direction);
    const float c = glm::dot(a, b);
    // Near-parallel lines have no well-defined nearest point, and den would fall below 1 - 0.99² =
    // 0.0199, so small pointer moves would throw the result far along the axis.
    if (std::fabs(c) > kParallelToAxisCosine) {
        const glm::vec3 along = origin + parameter * b;
        return axisOrigin + a * glm::dot(along - axisOrigin, a);
    }
    const float den = glm::dot(a, a) * glm::dot(b, b) - c * c;
    if (den == 0.0f)
        return std::nullopt;
    const glm::vec3 w = axisOrigin - origin;
    // This solves for the axis parameter at which the connection between the two lines is
    // perpendicular to both. For the x axis through 0 and a ray from (3, 0, 5) along -z, c is 0
    // and dot(a, w) is -3, so s = 3.
    const float s = (c * glm::dot(b, w) - glm::dot(b, b) * glm::dot(a, w)) / den;
    return axisOrigin + s * a;
}

bool intersectRayAABB(const glm::vec3 &origin, const glm::vec3 &direction, const glm::vec3 &boxMin,
    const glm::vec3 &boxMax)
{
    // Sharing the interval computation keeps both box functions agreed on what counts as a hit.
    return rayAABBInterval(origin, direction, boxMin, boxMax).has_value();
}

std::optional<std::pair<float, float>> rayAABBInterval(const glm::vec3 &origin,
    const glm::vec3 &direction, const glm::vec3 &boxMin, const glm::vec3 &boxMax)
{
    float entry = 0.0f, exit = 0.0f;
    slabInterval(boxMin, boxMax, sSlabRay(origin, direction), entry, exit);
    if (!meets(entry, exit))
        return std::nullopt;
    return std::make_pair(entry, exit);
}

float signedDistanceToPlane(
    const glm::vec3 &point, const glm::vec3 &planePoint, const glm::vec3 &planeNormal)
{
    // The result is positive on the side the normal points to and is scaled by the normal's
    // length: 3 above a plane with normal (0, 0, 2) gives 6.
    return glm::dot(point - planePoint, planeNormal);
}

glm::vec3 projectPointOnPlane(
    const glm::vec3 &point, const glm::vec3 &planePoint, const glm::vec3 &unitNormal)
{
    return point - unitNormal * glm::dot(point - planePoint, unitNormal);
}

glm::vec3 closestPointOnLine(
    const glm::vec3 &point, const glm::vec3 &lineOrigin, const glm::vec3 &lineDirection)
{
    // Dividing by the squared length lets the direction have any length but zero. A direction of
    // (2, 0, 0) and an offset of (3, 1, 0) give 6 / 4 = 1.5, which lands at (3, 0, 0).
    return lineOrigin
        + lineDirection
        * (glm::dot(point - lineOrigin, lineDirection) / glm::dot(lineDirection, lineDirection));
}

std::pair<glm::vec3, glm::vec3> planePointNormal(const glm::vec4 &plane)
{
    const glm::vec3 n = glm::normalize(glm::vec3(plane));
    return { -plane.w * n, n };
}

glm::vec2 pixelSizeAt(const glm::vec3 &point, const glm::mat4 &view, const glm::mat4 &projection,
    const glm::vec2 &viewportSize, bool orthographic)
{
    // The visible range is 2 wide after projection, so a scale of 1 over 800 pixels gives 0.0025
    // per unit of depth, or 0.025 at depth 10. An orthographic view has no such growth with depth.
    const glm::vec2 perUnit(
        2.0f / (projection[0][0] * viewportSize.x), 2.0f / (projection[1][1] * viewportSize.y));
    if (orthographic)
        return perUnit;
    // Matrices are indexed by column first, so the third row is gathered across the columns. Its
    // product with the point is the view-space z, whose sign is dropped to get a distance.
    const glm::vec4 row2(view[0][2], view[1][2], view[2][2], view[3][2]);
    const float depth = std::fabs(glm::dot(row2, glm::vec4(point, 1.0f)));
    return perUnit * depth;
}

} // namespace app::renderer::math
