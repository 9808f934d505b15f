#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <vector>

namespace quorvel {
struct Vertex;
} // namespace quorvel

namespace app::renderer {

// Finds the orbit centre and distance from which a perspective camera looking in a given
// direction sees every given point, with a 20 % margin; yaw and pitch stay as they are. A
// search, not a formula: the distance is doubled until every point projects inside the view,
// then bisected, and the centre is moved until the projected points sit centred. Large point
// sets are projected in parallel blocks on Qt's global pool. `fit` blocks its caller's thread;
// one object belongs to one thread.
class CameraFitter
{
public:
    // Points per parallel block of the projection tests.
    static constexpr std::size_t kBlockSize = 50000;

    // Angles in degrees; `aspect` is the viewport's width over its height.
    CameraFitter(float yaw, float pitch, float fov, float aspect);

    // Appends transform · p for every vertex position p (cm); points that are not finite are
    // left out, so a broken vertex cannot stall the search.
    void addVertices(const std::vector<quorvel::Vertex> &vertices, const glm::mat4 &transform);
    void addPoints(const std::vector<glm::vec3> &points);
    std::size_t pointCount() const { return m_vertices.size(); }

    // Without points the results keep their initial values, centre (0, 0, 0) and distance 50.
    void fit();
    glm::vec3 center() const { return m_center; }
    float distance() const { return m_distance; } // cm

private:
    struct sState;

    void findDistance(sState &state) const;
    void centre(sState &state) const;
    bool allVisible(const glm::mat4 &cameraMatrix) const;
    // Minimum x, minimum y, maximum x, maximum y of the projected points.
    glm::vec4 projectedBounds(const glm::mat4 &cameraMatrix) const;

    std::vector<glm::vec3> m_vertices;
    float m_fov;
    float m_aspect;
    float m_yaw;
    float m_pitch;
    glm::vec3 m_center { 0.0f };
    float m_distance = 50.0f;
    glm::mat4 m_projection { 1.0f };
};

} // namespace app::renderer
