#pragma once

#include <QString>

#include <glm/glm.hpp>

#include <vector>

namespace vantrel_standin {

// What the stand-in keeps of a job: the camera and background that "script.js" sets and the
// scene's triangles in world space (centimetres, z up).
struct sScene
{
    float yaw = 75.0f; // degrees
    float pitch = 30.0f; // degrees
    float distance = 75.0f; // cm
    float aspect = 4.0f / 3.0f; // width over height
    float fov = 40.0f; // degrees, vertical
    glm::vec3 center { 0.0f };
    bool transparent = false;
    std::vector<glm::vec3> triangles; // three corners each
};

// Reads the script statements into `scene`; throws std::runtime_error for an unreadable file.
void readScript(const QString &path, sScene &scene);
// Adds the triangles of every geometry instance of the COLLADA document, placed by its nodes.
void readCollada(const QString &path, sScene &scene);
// The stand-in's own scene file: a text header and the triangles.
void writeScene(const QString &path, const sScene &scene);
sScene readScene(const QString &path);

} // namespace vantrel_standin
