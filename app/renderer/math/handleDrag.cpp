/*
 * Turns pointer positions and press-time matrices into the results a gizmo drag needs. A pointer
 * becomes a picking ray, its hit is filtered by depth, and the accepted points feed either the
 * move or the ring rotation. Nothing is kept between calls, so the caller must hold on to the
 * matrices, rotation and start point of the press.
 */
#include "app/renderer/math/handleDrag.h"

#include "app/renderer/math/compare.h"
#include "app/renderer/math/rays.h"
#include "app/renderer/math/transforms.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace app::renderer::math {

sRay pickingRay(
    const glm::vec2 &pointer, const glm::vec2 &viewportSize, const glm::mat4 &viewProjection)
{
    const auto [nearPoint, farPoint] = viewportPointToRay(pointer, viewportSize, viewProjection);
    return { nearPoint, glm::normalize(farPoint - nearPoint) };
}

glm::vec3 axisPickingNormal(const glm::vec3 &u, const glm::vec3 &v, const glm::vec3 &viewDirection)
{
    // For unit vectors this is 0 when the plane faces the camera squarely and 1 when it is seen
    // edge-on. With dot products of 0.9 for u and 0.2 for v the values are 0.1 and 0.8, so u is
    // chosen.
    const float uAway = std::abs(1.0f - std::abs(glm::dot(u, viewDirection)));
    const float vAway = std::abs(1.0f - std::abs(glm::dot(v, viewDirection)));
    return vAway > uAway ? u : v;
}

eDepthVerdict depthVerdict(const glm::vec3 &point, const glm::mat4 &viewProjection)
{
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    // For a point behind a perspective eye w is negative and the quotient comes out above 1, so it
    // ends as TooFar and not as TooNear.
    const float depth = clip.z / clip.w;
    if (depth < -1.0f)
        return eDepthVerdict::TooNear;
    if (depth > 1.0f)
        return eDepthVerdict::TooFar;
    return eDepthVerdict::Usable;
}

std::optional<glm::vec3> pickedPoint(
    const std::optional<glm::vec3> &hit, const glm::vec3 &fallback, const glm::mat4 &viewProjection)
{
    if (!hit)
        return fallback;
    switch (depthVerdict(*hit, viewProjection)) {
    case eDepthVerdict::TooNear:
        return std::nullopt;
    case eDepthVerdict::TooFar:
        return fallback;
    case eDepthVerdict::Usable:
        break;
    }
    return hit;
}

glm::vec3 movedPosition(const glm::mat4 &handleWorldAtPress, const glm::mat4 &targetWorldAtPress,
    const glm::mat4 &handleWorldNow, const glm::vec3 &dragStart, const glm::vec3 &dragCurrent)
{
    // With an unchanged scale this is 1 and the two grabbed terms below cancel, leaving the plain
    // drag. If the scale halves, a point grabbed 2 from the origin and dragged by 3 moves the
    // origin by 3 + 2 - 1 = 4; the grabbed point, now 1 from it, lies at 5, under the pointer.
    const glm::vec3 rescale = scaleOf(handleWorldNow) / scaleOf(handleWorldAtPress);
    const glm::vec3 grabbed = dragStart - translationOf(targetWorldAtPress);
    return translationOf(handleWorldAtPress) + (dragCurrent - dragStart) + grabbed
        - rescale * grabbed;
}

sArc ringFrontArc(const glm::vec3 &centre, const glm::vec3 &eye, const glm::vec3 &u,
    const glm::vec3 &v, float radius, float sphereRadius)
{
    // The square root below is only defined for a sphere inside the ring.
    if (!(sphereRadius < radius))
        return {};
    const glm::vec3 toCentre = centre - eye;
    // An eye on the centre gives no view direction to normalize.
    if (glm::dot(toCentre, toCentre) <= 0.0f)
        return {};
    const glm::vec3 d = glm::normalize(toCentre);
    // Seen from the eye, the ring passes behind the sphere's outline in the plane through
    // `cut` perpendicular to the view line.
    const float h = std::sqrt(radius * radius - sphereRadius * sphereRadius);
    const glm::vec3 cut = centre + d * h;
    // x and y are the view direction's parts in the ring's plane, and m is their length. It nears
    // 0 when the camera looks along the axis, where no part of the ring is farther away than
    // another.
    const float x = glm::dot(u, d);
    const float y = glm::dot(v, d);
    const float m = std::sqrt(x * x + y * y);
    if (m < 0.000001f)
        return {};
    // This reduces to h / (m * radius), the cosine at which the ring reaches the depth of the cut.
    // Radius 5 and sphere radius 3 give h = 4, and a ring seen edge-on (m = 1) gives 0.8. Above 1
    // the ring is tilted too little to get that deep.
    const float beta = -glm::dot(d, centre - cut) / (m * radius);
    if (std::abs(beta) > 1.0f)
        return {};
    const float phi = std::atan2(y, x);
    const float alpha = std::acos(std::clamp(beta, -1.0f, 1.0f));
    if (!(std::abs(2.0f * alpha) > 0.0001f))
        return {};
    // The hidden part spans phi - alpha to phi + alpha, so the front arc starts at its far end.
    // With phi = 0 and alpha = 0.644 it runs from 0.644 to 5.640. The end can be smaller than the
    // start, and the arc then passes through 2π.
    return { wrapAngle(phi + alpha), wrapAngle(phi - alpha) };
}

float ringSweepAngle(const glm::vec3 &centre, const glm::vec3 &axis, const glm::vec3 &viewDirection,
    const glm::vec3 &from, const glm::vec3 &to)
{
    const glm::vec3 fromCentre = from - centre;
    const glm::vec3 toCentre = to - centre;
    if (glm::dot(fromCentre, fromCentre) <= 0.0f || glm::dot(toCentre, toCentre) <= 0.0f)
        return 0.0f;
    const glm::vec3 view = glm::normalize(viewDirection);
    const glm::vec3 n = glm::dot(axis, viewDirection) > 0.0f ? view : -view;
    const glm::vec3 a = glm::normalize(fromCentre);
    const glm::vec3 b = glm::normalize(toCentre);
    // Rounding can push the dot product of unit vectors slightly past 1, where acos would return
    // NaN. acos gives only the size of the angle; the cross product below supplies its sign.
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    return glm::dot(n, glm::cross(a, b)) < 0.0f ? -angle : angle;
}

sArc sweepSector(float sweep, bool ringTurnsWithTarget)
{
    const float end = wrapAngle(sweep);
    // A ring that has turned by the sweep sees the press direction at -sweep in its own space. A
    // sweep of 1 gives -1 to 0 here and 0 to 1 for a ring that stayed put.
    if (ringTurnsWithTarget)
        return { -sweep, end - sweep };
    return { 0.0f, end };
}

glm::quat ringTurn(
    const glm::quat &rotationAtPress, const glm::vec3 &axis, float angle, bool worldAxes)
{
    const glm::vec3 xyz = axis * std::sin(angle / 2.0f);
    // The quaternion takes w first and half the angle; the axis must be of unit length for the
    // result to be a pure rotation.
    const glm::quat turn(std::cos(angle / 2.0f), xyz.x, xyz.y, xyz.z);
    return worldAxes ? turn * rotationAtPress : rotationAtPress * turn;
}

} // namespace app::renderer::math
