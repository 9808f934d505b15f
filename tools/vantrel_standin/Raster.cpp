/*
 * Draws a scene in a single pass: each triangle's corners go through the orbit camera to pixel
 * coordinates, then the pixels whose centres it covers are set to one grey. There is neither depth
 * buffer nor shading, and none is needed: with one colour the order of the triangles can't change
 * the picture.
 */
#include "tools/vantrel_standin/Raster.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace vantrel_standin {

namespace {

const QRgb kSurface = qRgba(150, 150, 150, 255);

glm::mat4 viewMatrix(const sScene &scene)
{
    // The half turn puts the eye on the negative x side at yaw 0, and on the positive x side at
    // yaw 180.
    const float yaw = glm::radians(scene.yaw) - glm::pi<float>();
    const float pitch = glm::radians(scene.pitch);
    const glm::vec3 towardsEye(
        std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch));
    // This is the derivative of towardsEye by pitch, so it stays perpendicular to the view even
    // looking straight down, where a fixed z axis would be parallel to it and lookAt would fail.
    const glm::vec3 up(
        -std::sin(pitch) * std::cos(yaw), -std::sin(pitch) * std::sin(yaw), std::cos(pitch));
    return glm::lookAt(scene.center + scene.distance * towardsEye, scene.center, up);
}

// Twice the signed area of the triangle a, b, p; the sign tells on which side of the line a-b the
// point lies. With a (0, 0), b (2, 0) and p (0, 3) it is 6.
float edge(const glm::vec2 &a, const glm::vec2 &b, const glm::vec2 &p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

} // namespace

QImage rasterise(const sScene &scene, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(scene.transparent ? qRgba(0, 0, 0, 0) : qRgba(255, 255, 255, 255));
    const float nearZ = std::max(0.01f, scene.distance * 0.001f);
    const glm::mat4 viewProjection
        = glm::perspective(glm::radians(scene.fov), scene.aspect, nearZ, scene.distance * 100.0f)
        * viewMatrix(scene);
    for (size_t t = 0; t + 2 < scene.triangles.size(); t += 3) {
        glm::vec2 corners[3];
        bool visible = true;
        for (int k = 0; k < 3; ++k) {
            const glm::vec4 clip = viewProjection * glm::vec4(scene.triangles[t + size_t(k)], 1.0f);
            // Triangles reaching behind the camera are left out rather than clipped.
            if (clip.w < nearZ) {
                visible = false;
                break;
            }
            // Clip space has y upwards and image rows run downwards, hence the flipped sign: y/w
            // of 1 lands on row 0.
            corners[k] = glm::vec2((clip.x / clip.w + 1.0f) * 0.5f * float(width),
                (1.0f - clip.y / clip.w) * 0.5f * float(height));
        }
        const float area = visible ? edge(corners[0], corners[1], corners[2]) : 0.0f;
        if (area == 0.0f)
            continue;
        // The bounding box is cut to the image, so scanLine() never gets a row outside it; a
        // triangle wholly outside leaves an empty range.
        const int x0
            = std::max(0, int(std::floor(std::min({ corners[0].x, corners[1].x, corners[2].x }))));
        const int x1 = std::min(
            width - 1, int(std::ceil(std::max({ corners[0].x, corners[1].x, corners[2].x }))));
        const int y0
            = std::max(0, int(std::floor(std::min({ corners[0].y, corners[1].y, corners[2].y }))));
        const int y1 = std::min(
            height - 1, int(std::ceil(std::max({ corners[0].y, corners[1].y, corners[2].y }))));
        for (int y = y0; y <= y1; ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                // Dividing by the signed area makes all three weights positive inside for either
                // winding, so back faces are filled too.
                const float w0 = edge(corners[1], corners[2], p) / area;
                const float w1 = edge(corners[2], corners[0], p) / area;
                const float w2 = edge(corners[0], corners[1], p) / area;
                if (w0 >= 0.0f && w1 >= 0.0f && w2 >= 0.0f)
                    row[x] = kSurface;
            }
        }
    }
    return image;
}

} // namespace vantrel_standin
