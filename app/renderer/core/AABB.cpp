/*
 * Keeps a box as two corners and grows, tests or moves it one axis at a time. The empty box is
 * inverted, with min above max, and the comparisons rely on that: a first finite point replaces
 * both corners, and merging an empty box changes nothing. Extend at least once before reading min
 * and max as real bounds.
 */
#include "app/renderer/core/AABB.h"

#include <glm/common.hpp>

#include <cfloat>
#include <cmath>

namespace app::renderer {

AABB::AABB()
    : m_min(FLT_MAX)
    , m_max(-FLT_MAX)
{ }

AABB::AABB(const glm::vec3 &min, const glm::vec3 &max)
    : m_min(min)
    , m_max(max)
{ }

std::shared_ptr<IClonable> AABB::clone() const { return std::make_shared<AABB>(m_min, m_max); }

// An empty box gives (0, 0, 0), because the two opposite extremes cancel.
glm::vec3 AABB::center() const { return (m_min + m_max) / 2.0f; }

// A flat 10 x 10 x 0 box also gives zero on every axis, not (10, 10, 0).
glm::vec3 AABB::size() const { return isDegenerate() ? glm::vec3(0.0f) : m_max - m_min; }

void AABB::reset()
{
    m_min = glm::vec3(FLT_MAX);
    m_max = glm::vec3(-FLT_MAX);
}

void AABB::extend(const glm::vec3 &point)
{
    for (int i = 0; i < 3; ++i) {
        if (point[i] < m_min[i])
            m_min[i] = point[i];
        // Not an else: the first point put into an empty box must set both corners.
        if (point[i] > m_max[i])
            m_max[i] = point[i];
    }
}

void AABB::extend(const std::shared_ptr<IAABB> &box)
{
    const glm::vec3 &otherMin = box->min();
    const glm::vec3 &otherMax = box->max();
    for (int i = 0; i < 3; ++i) {
        if (otherMin[i] < m_min[i])
            m_min[i] = otherMin[i];
        if (otherMax[i] > m_max[i])
            m_max[i] = otherMax[i];
    }
}

void AABB::inflate(const glm::vec3 &size)
{
    m_min -= size / 2.0f;
    m_max += size / 2.0f;
}

bool AABB::intersects(const std::shared_ptr<IAABB> &box) const
{
    const glm::vec3 &otherMin = box->min();
    const glm::vec3 &otherMax = box->max();
    for (int i = 0; i < 3; ++i) {
        if (m_min[i] > otherMax[i] || otherMin[i] > m_max[i])
            return false;
    }
    return true;
}

bool AABB::contains(const glm::vec3 &point) const
{
    for (int i = 0; i < 3; ++i) {
        // Negated so that a NaN coordinate, which fails both comparisons, counts as outside.
        if (!(m_min[i] <= point[i] && point[i] <= m_max[i]))
            return false;
    }
    return true;
}

bool AABB::isEmpty() const { return m_min.x > m_max.x || m_min.y > m_max.y || m_min.z > m_max.z; }

bool AABB::isDegenerate() const
{
    return m_min.x >= m_max.x || m_min.y >= m_max.y || m_min.z >= m_max.z;
}

void AABB::transformed(const glm::mat4 &matrix)
{
    // Centre and half extent instead of eight corners: the same box, one product each.
    const glm::vec3 c = (m_min + m_max) / 2.0f;
    const glm::vec3 e = c - m_min;
    const glm::vec3 movedCentre = glm::vec3(matrix * glm::vec4(c, 1.0f));
    glm::vec3 extent(0.0f);
    // Absolute values add up the farthest reach along each world axis. A quarter turn about z
    // takes half extents (2, 1, 0) to (1, 2, 0); signed terms could cancel and shrink the box.
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k)
            extent[r] += std::fabs(matrix[k][r]) * e[k];
    }
    m_min = movedCentre - extent;
    m_max = movedCentre + extent;
}

std::array<glm::vec3, 8> AABB::corners() const
{
    std::array<glm::vec3, 8> result;
    for (int i = 0; i < 8; ++i) {
        result[std::size_t(i)] = glm::vec3(
            (i & 1) ? m_max.x : m_min.x, (i & 2) ? m_max.y : m_min.y, (i & 4) ? m_max.z : m_min.z);
    }
    return result;
}

bool AABB::operator==(const AABB &other) const
{
    // Exact comparison, without tolerance.
    return m_min == other.m_min && m_max == other.m_max;
}

} // namespace app::renderer

namespace app::renderer {

std::shared_ptr<IAABB> cloneAsAABB(const std::shared_ptr<IAABB> &box)
{
    return cloneAs<IAABB>(box);
}

} // namespace app::renderer
