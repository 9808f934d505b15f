/*
 * Builds triangle meshes for spheres, boxes, truncated cones, tube rings and flat sectors, and
 * solves ray hits on the first three in closed form. Those three builders pair the vertices and
 * indices with a new shape object of the same dimensions, whose ray test works on the exact
 * surface rather than on the triangles. Ring and sector meshes are created from vertices and
 * indices alone. Ray tests run in the shape's own space, centred at the origin, and return the hit
 * with the smallest ray parameter that is not negative.
 */
#include "app/renderer/scene/StandardShapes.h"

#include "app/renderer/core/AABB.h"
#include "app/renderer/math/rays.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace app::renderer {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

using Vertices = std::vector<quorvel::Vertex>;
using Indices = std::vector<std::uint32_t>;

// The order of a, b and c is the winding, so swapping two of them turns the triangle to face the
// other way.
void addTriangle(Indices &indices, std::size_t a, std::size_t b, std::size_t c)
{
    indices.push_back(std::uint32_t(a));
    indices.push_back(std::uint32_t(b));
    indices.push_back(std::uint32_t(c));
}

// The smaller root first; nothing for a negative discriminant or a vanishing quadratic term.
std::optional<std::pair<float, float>> quadraticRoots(float a, float b, float c)
{
    if (a == 0.0f)
        return std::nullopt;
    // For a unit sphere, origin (0, 0, 3) and direction (0, 0, -1) give a = 1, b = -6, c = 8. Then
    // d = 4 and the roots are 2 and 4, the entry and exit distances.
    const float d = b * b - 4.0f * a * c;
    if (d < 0.0f)
        return std::nullopt;
    const float root = std::sqrt(d);
    return std::make_pair((-b - root) / (2.0f * a), (root - b) / (2.0f * a));
}

} // namespace

StandardGeometryBase::StandardGeometryBase(std::shared_ptr<AABB> box)
    : m_box(std::move(box))
{ }

// Hands out the shared box itself, not a copy, so a change made through the pointer shows in the
// shape.
std::shared_ptr<AABB> StandardGeometryBase::boundingBox() const { return m_box; }

StandardSphere::StandardSphere(float radius)
    : StandardGeometryBase(std::make_shared<AABB>(glm::vec3(-radius), glm::vec3(radius)))
    , m_radius(radius)
{ }

// Starts from 12 corners and 20 triangles. Each level splits every triangle into four and adds
// three points for it, so one level gives 72 points and 80 triangles, two give 312 and 320. The
// work is done on the unit sphere; the radius enters only with the final vertices.
MeshDataPtr StandardSphere::makeMesh(int subdivisions, float radius)
{
    const int levels = subdivisions >= 2 ? subdivisions : 1;
    // a * a + b * b is 1 to rounding, which puts the twelve corners on the unit sphere.
    const float a = 0.525731f;
    const float b = 0.850651f;
    std::vector<glm::vec3> points { { -a, 0, b }, { a, 0, b }, { -a, 0, -b }, { a, 0, -b },
        { 0, b, a }, { 0, b, -a }, { 0, -b, a }, { 0, -b, -a }, { b, a, 0 }, { -b, a, 0 },
        { b, -a, 0 }, { -b, -a, 0 } };
    Indices triangles { 0, 4, 1, 0, 9, 4, 9, 5, 4, 4, 5, 8, 4, 8, 1, 8, 10, 1, 8, 3, 10, 5, 3, 8, 5,
        2, 3, 2, 7, 3, 7, 10, 3, 7, 6, 10, 7, 11, 6, 11, 0, 6, 0, 1, 6, 6, 1, 10, 9, 0, 11, 9, 11,
        2, 9, 2, 5, 7, 2, 11 };
    for (int level = 0; level < levels; ++level) {
        Indices next;
        next.reserve(triangles.size() * 4);
        for (std::size_t t = 0; t < triangles.size(); t += 3) {
            const std::uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
            // Taken before the three points are added, so it is the index of the first midpoint;
            // the other two follow it directly.
            const std::size_t m01 = points.size();
            // Normalizing pushes the midpoint of the flat edge out onto the sphere. The result is
            // a temporary computed before the vector grows, so reallocation cannot disturb the
            // points being read.
            points.push_back(glm::normalize((points[i0] + points[i1]) / 2.0f));
            points.push_back(glm::normalize((points[i1] + points[i2]) / 2.0f));
            points.push_back(glm::normalize((points[i0] + points[i2]) / 2.0f));
            const std::size_t m12 = m01 + 1, m02 = m01 + 2;
            // Three corner triangles and the middle one, all keeping the winding of the parent.
            addTriangle(next, i0, m01, m02);
            addTriangle(next, i1, m12, m01);
            addTriangle(next, i2, m02, m12);
            addTriangle(next, m01, m12, m02);
        }
        triangles = std::move(next);
    }
    Vertices vertices;
    vertices.reserve(points.size());
    for (const glm::vec3 &point : points) {
        const glm::vec3 n = glm::normalize(point);
        // The longitude runs from -pi to pi and maps to u from 0 to 1; the latitude maps to v with
        // 0 at +Y and 1 at -Y. The normal (1, 0, 0) gets (0.5, 0.5).
        vertices.push_back({ n * radius, n,
            glm::vec2(0.5f + std::atan2(n.z, n.x) / kTwoPi, 0.5f - std::asin(n.y) / kPi) });
    }
    return std::make_shared<MeshData>(
        int(eMeshShape::Sphere), std::make_shared<StandardSphere>(radius), vertices, triangles);
}

// Puts origin + t * direction into |p| = radius and solves for t. The direction need not have unit
// length, as its squared length is the quadratic term; a zero direction gives no hit.
std::optional<glm::vec3> StandardSphere::intersectRay(
    const glm::vec3 &origin, const glm::vec3 &direction) const
{
    const auto roots = quadraticRoots(glm::dot(direction, direction),
        2.0f * glm::dot(origin, direction), glm::dot(origin, origin) - m_radius * m_radius);
    if (!roots)
        return std::nullopt;
    if (roots->first >= 0.0f)
        return origin + roots->first * direction;
    if (roots->second >= 0.0f)
        return origin + roots->second * direction; // the origin lies inside
    return std::nullopt;
}

StandardBox::StandardBox(const glm::vec3 &size)
    : StandardGeometryBase(std::make_shared<AABB>(-size / 2.0f, size / 2.0f))
    , m_size(size)
{ }

// Each face has four vertices of its own, because corners shared between faces would need three
// different normals. That makes 24 vertices and 36 indices.
MeshDataPtr StandardBox::makeMesh(const glm::vec3 &size)
{
    struct Face
    {
        glm::vec3 n, u, v;
    };
    // In each row the cross product of u and v is n. The fixed index order below depends on this
    // to wind all six faces alike.
    static const Face faces[] = {
        { { 0, 0, -1 }, { -1, 0, 0 }, { 0, 1, 0 } },
        { { 0, 0, 1 }, { 1, 0, 0 }, { 0, 1, 0 } },
        { { -1, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 } },
        { { 1, 0, 0 }, { 0, 0, -1 }, { 0, 1, 0 } },
        { { 0, -1, 0 }, { 1, 0, 0 }, { 0, 0, 1 } },
        { { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, -1 } },
    };
    const glm::vec3 h = size / 2.0f;
    Vertices vertices;
    Indices indices;
    vertices.reserve(24);
    indices.reserve(36);
    for (const Face &face : faces) {
        // The componentwise product scales each axis by its own half edge. For size (2, 4, 6), h
        // is (1, 2, 3); the +X face gets c = (1, 0, 0), u = (0, 0, -3) and v = (0, 2, 0), so its
        // first corner is (1, -2, 3).
        const glm::vec3 c = face.n * h, u = face.u * h, v = face.v * h;
        const std::size_t base = vertices.size();
        vertices.push_back({ c - u - v, face.n, { 0, 0 } });
        vertices.push_back({ c + u - v, face.n, { 1, 0 } });
        vertices.push_back({ c + u + v, face.n, { 1, 1 } });
        vertices.push_back({ c - u + v, face.n, { 0, 1 } });
        addTriangle(indices, base + 2, base + 1, base);
        addTriangle(indices, base + 3, base + 2, base);
    }
    return std::make_shared<MeshData>(
        int(eMeshShape::Box), std::make_shared<StandardBox>(size), vertices, indices);
}

std::optional<glm::vec3> StandardBox::intersectRay(
    const glm::vec3 &origin, const glm::vec3 &direction) const
{
    const glm::vec3 half = m_size / 2.0f;
    const auto span = math::rayAABBInterval(origin, direction, -half, half);
    // A negative far end means that the whole box lies behind the origin.
    if (!span || span->second < 0.0f)
        return std::nullopt;
    // From inside, the ray leaves the box where it meets its surface.
    return origin + (span->first >= 0.0f ? span->first : span->second) * direction;
}

// The wider of the two ends sets the box in x and z, so it encloses the shape whichever way it
// tapers.
StandardTruncatedCone::StandardTruncatedCone(float height, float bottomRadius, float topRadius)
    : StandardGeometryBase(
        std::make_shared<AABB>(glm::vec3(-std::max(bottomRadius, topRadius), -height / 2.0f,
                                   -std::max(bottomRadius, topRadius)),
            glm::vec3(std::max(bottomRadius, topRadius), height / 2.0f,
                std::max(bottomRadius, topRadius))))
    , m_height(height)
    , m_bottomRadius(bottomRadius)
    , m_topRadius(topRadius)
{ }

// The side is a strip of n + 1 vertex pairs, bottom then top, and each cap is a fan with its own
// vertices. With n = 3 and two caps this gives 8 + 5 + 5 = 18 vertices and 6 + 3 + 3 = 12
// triangles.
MeshDataPtr StandardTruncatedCone::makeMesh(
    int segments, float height, float bottomRadius, float topRadius)
{
    const int n = std::max(segments, 3);
    const float h = height / 2.0f;
    Vertices vertices;
    Indices indices;
    // Runs to n inclusive: the last pair repeats the position of the first but has u = 1 instead
    // of 0, so the texture does not run backwards across the closing segment.
    for (int i = 0; i <= n; ++i) {
        const float theta = kTwoPi * float(i) / float(n);
        const float c = std::cos(theta), s = std::sin(theta);
        const glm::vec3 normal(c, 0.0f, s);
        const float u = float(i) / float(n);
        vertices.push_back({ { bottomRadius * c, -h, bottomRadius * s }, normal, { u, 0 } });
        vertices.push_back({ { topRadius * c, h, topRadius * s }, normal, { u, 1 } });
    }
    for (int i = 0; i < n; ++i) {
        const std::size_t k = std::size_t(2 * i);
        addTriangle(indices, k, k + 2, k + 1);
        addTriangle(indices, k + 1, k + 2, k + 3);
    }
    const auto addCap = [&](float radius, float y, bool top) {
        // The centre's index; the rim follows at centre + 1 to centre + n + 1. The vertices are
        // not shared with the side, whose normals point outwards instead of along Y.
        const std::size_t centre = vertices.size();
        const glm::vec3 normal(0.0f, top ? 1.0f : -1.0f, 0.0f);
        vertices.push_back({ { 0, y, 0 }, normal, { 0.5f, 0.5f } });
        for (int i = 0; i <= n; ++i) {
            const float theta = kTwoPi * float(i) / float(n);
            const float c = std::cos(theta), s = std::sin(theta);
            vertices.push_back(
                { { radius * c, y, radius * s }, normal, { 0.5f + 0.5f * c, 0.5f + 0.5f * s } });
        }
        for (std::size_t i = 0; i < std::size_t(n); ++i) {
            // Angles grow from +X towards +Z, which is clockwise seen from above, so the bottom
            // cap needs the opposite order.
            if (top)
                addTriangle(indices, centre, centre + i + 1, centre + i + 2);
            else
                addTriangle(indices, centre, centre + i + 2, centre + i + 1);
        }
    };
    if (bottomRadius > 0.0f)
        addCap(bottomRadius, -h, false);
    if (topRadius > 0.0f)
        addCap(topRadius, h, true);
    return std::make_shared<MeshData>(int(eMeshShape::TruncatedCone),
        std::make_shared<StandardTruncatedCone>(height, bottomRadius, topRadius), vertices,
        indices);
}

// Collects candidates from the slanted side and both end discs and keeps the smallest t that is
// not negative. FLT_MAX stands for no hit so far.
std::optional<glm::vec3> StandardTruncatedCone::intersectRay(
    const glm::vec3 &o, const glm::vec3 &d) const
{
    const float h = m_height / 2.0f;
    float best = FLT_MAX;
    const auto consider = [&best](float t) {
        if (t >= 0.0f && t < best)
            best = t;
    };
    // The change of radius per unit of height. A shape of zero height takes 0 here, which avoids
    // the division.
    const float k = m_height != 0.0f ? (m_topRadius - m_bottomRadius) / m_height : 0.0f;
    // The radius of the cone at the height of the ray's origin. With height 4, bottom radius 2 and
    // top radius 0, k is -0.5; an origin at (5, 0, 0) gives rho = 1, and the direction (-1, 0, 0)
    // gives roots 4 and 6, so the ray enters at x = 1.
    const float rho = m_bottomRadius + k * (o.y + h);
    const auto side = quadraticRoots(d.x * d.x + d.z * d.z - k * k * d.y * d.y,
        2.0f * (o.x * d.x + o.z * d.z - k * rho * d.y), o.x * o.x + o.z * o.z - rho * rho);
    if (side) {
        // The quadratic describes an endless cone, so each root must also lie between the two
        // ends. Both are tried because the nearer one may be cut off, and their order does not
        // matter to consider.
        for (const float t : { side->first, side->second }) {
            const float y = o.y + t * d.y;
            if (y >= -h && y <= h)
                consider(t);
        }
    }
    // A ray with no vertical part cannot cross the end planes, and the division by d.y needs this
    // check.
    if (d.y != 0.0f) {
        const auto disc = [&](float y, float radius) {
            const float t = (y - o.y) / d.y;
            const glm::vec3 p = o + t * d;
            if (p.x * p.x + p.z * p.z <= radius * radius)
                consider(t);
        };
        disc(-h, m_bottomRadius);
        disc(h, m_topRadius);
    }
    if (best == FLT_MAX)
        return std::nullopt;
    return o + best * d;
}

MeshDataPtr makeRingMesh(int segments, int tubeSegments, float radius, float tubeRadius,
    float startAngle, float endAngle)
{
    const int a = std::max(segments, 3);
    const int b = std::max(tubeSegments, 3);
    const float span = endAngle - startAngle;
    // Phi goes around the ring and theta around the tube. With radius 5 and tubeRadius 1, at phi =
    // 0, theta = 0 gives (6, 0, 0) and a quarter turn gives (5, 1, 0).
    const auto tubePoint = [&](float phi, float theta) {
        return glm::vec3(std::cos(phi) * (radius + tubeRadius * std::cos(theta)),
            tubeRadius * std::sin(theta), std::sin(phi) * (radius + tubeRadius * std::cos(theta)));
    };
    Vertices vertices;
    Indices indices;
    // A grid of a + 1 by b + 1 vertices, plus a centre and b + 1 rim vertices for each of two
    // caps.
    vertices.reserve(std::size_t((a + 1) * (b + 1) + 2 * (b + 2)));
    for (int i = 0; i <= a; ++i) {
        const float phi = startAngle + span * float(i) / float(a);
        for (int j = 0; j <= b; ++j) {
            const float theta = kTwoPi * float(j) / float(b);
            const glm::vec3 normal(
                std::cos(phi) * std::cos(theta), std::sin(theta), std::sin(phi) * std::cos(theta));
            vertices.push_back(
                { tubePoint(phi, theta), normal, { float(i) / float(a), float(j) / float(b) } });
        }
    }
    const std::size_t s = std::size_t(b + 1);
    for (std::size_t i = 0; i < std::size_t(a); ++i) {
        for (std::size_t j = 0; j < std::size_t(b); ++j) {
            // Vertices lie ring by ring, s to a ring: k + 1 is the next point around the tube, k +
            // s the same point on the next ring.
            const std::size_t k = i * s + j;
            addTriangle(indices, k, k + s, k + 1);
            addTriangle(indices, k + 1, k + s, k + s + 1);
        }
    }
    // The remainder is compared exactly with zero. A span of kTwoPi, or of zero, gets no caps,
    // while half a turn gets two.
    if (std::fmod(std::fabs(span), kTwoPi) != 0.0f) {
        const auto addCap = [&](float phi, bool start) {
            // The direction in which phi grows. The start cap faces against it and the end cap
            // along it, so both look out of the tube.
            const glm::vec3 tangent(-std::sin(phi), 0.0f, std::cos(phi));
            const glm::vec3 normal = start ? -tangent : tangent;
            const std::size_t centre = vertices.size();
            vertices.push_back({ { radius * std::cos(phi), 0.0f, radius * std::sin(phi) }, normal,
                { 0.5f, 0.5f } });
            for (int j = 0; j <= b; ++j) {
                const float theta = kTwoPi * float(j) / float(b);
                vertices.push_back({ tubePoint(phi, theta), normal,
                    { 0.5f + 0.5f * std::cos(theta), 0.5f + 0.5f * std::sin(theta) } });
            }
            for (std::size_t j = 0; j < std::size_t(b); ++j) {
                if (start)
                    addTriangle(indices, centre, centre + j + 1, centre + j + 2);
                else
                    addTriangle(indices, centre, centre + j + 2, centre + j + 1);
            }
        };
        addCap(startAngle, true);
        addCap(endAngle, false);
    }
    return MeshData::create(vertices, indices);
}

MeshDataPtr makeSectorMesh(
    const glm::vec3 &axisU, const glm::vec3 &axisV, int segments, float startAngle, float endAngle)
{
    const float span = std::fabs(endAngle - startAngle);
    // The tolerance is relative to the smaller angle: 1.0 and 1.000005 count as equal, but when
    // one angle is 0 only a zero span does.
    if (span * 100000.0f <= std::min(std::fabs(startAngle), std::fabs(endAngle)))
        return nullptr;
    // A zero or negative count would divide by zero below: raised like the other builders.
    const int n = std::max(segments, 3);
    // The axes must be non-zero and not parallel, or there is no normal to normalize.
    const glm::vec3 normal = glm::normalize(glm::cross(axisU, axisV));
    // n divides a full turn, not the sector. With n = 4 and angles 0 to 2, the step is about 1.57,
    // whole is 1, and the rim has points at 0, 1.57 and 2.
    const float step = (endAngle > startAngle ? 1.0f : -1.0f) * kTwoPi / float(n);
    const int whole = int(std::floor(span / std::fabs(step)));
    Vertices vertices;
    const auto addRim = [&](float alpha) {
        const float c = std::cos(alpha), s = std::sin(alpha);
        vertices.push_back({ axisU * c + axisV * s, normal, { 0.5f + 0.5f * c, 0.5f + 0.5f * s } });
    };
    vertices.push_back({ glm::vec3(0.0f), normal, { 0.5f, 0.5f } });
    addRim(startAngle);
    for (int k = 1; k <= whole; ++k)
        addRim(startAngle + float(k) * step);
    // Adds the end only when the whole steps fall short of it; otherwise the last triangle would
    // have no area.
    if (span > float(whole) * std::fabs(step))
        addRim(endAngle);
    Indices indices;
    for (std::size_t k = 1; k + 1 < vertices.size(); ++k)
        addTriangle(indices, 0, k, k + 1);
    return MeshData::create(vertices, indices);
}

} // namespace app::renderer
