#include "app/exporter/ScenePicture.h"

#include "app/exporter/DepthRaster.h"
#include "app/exporter/ExportFunctions.h"
#include "app/exporter/ExportScene.h"
#include "fold/engine/Snapshot.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace app::exporter {

namespace {

// Drawn this many times larger, then scaled down smoothly: the edges come out smooth.
constexpr int kOversample = 2;
// Artwork is scaled down to this many pixels on its longer side: a picture of the page's size
// shows no more of it.
constexpr int kLargestTexture = 1024;
// The share of light a surface gets however it faces the camera's light.
constexpr float kAmbient = 0.45f;

// A material as the picture paints it: its artwork tinted and scaled down, or its tint alone.
struct sPaint
{
    QImage texture; // null without artwork
    QColor colour; // the tint, for surfaces without artwork
};

sPaint paintOf(const MaterialCaptureConstPtr &material)
{
    sPaint paint;
    paint.colour = material ? material->rgbTint : QColor(Qt::white);
    if (!material || material->rgbImage.isNull())
        return paint;
    QImage art = material->rgbImage;
    if (std::max(art.width(), art.height()) > kLargestTexture)
        art = art.scaled(
            kLargestTexture, kLargestTexture, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    art = art.convertToFormat(QImage::Format_RGB32);
    const QColor tint = paint.colour;
    for (int y = 0; y < art.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(art.scanLine(y));
        for (int x = 0; x < art.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgb(qRed(p) * tint.red() / 255, qGreen(p) * tint.green() / 255,
                qBlue(p) * tint.blue() / 255);
        }
    }
    paint.texture = art;
    return paint;
}

// The scene's orbit camera as a pinhole onto the oversampled picture.
class Camera
{
public:
    Camera(const sExportScene &scene, QSize pixels)
        : m_pixels(pixels)
    {
        const auto &info = scene.camera;
        const float toRadians = glm::pi<float>() / 180.0f;
        const glm::vec3 target(info.centerX, info.centerY, info.centerZ);
        m_view
            = orbitViewMatrix(target, info.yaw * toRadians, info.pitch * toRadians, info.distance);
        m_eye = glm::vec3(glm::inverse(m_view)[3]);
        m_towardsEye = glm::vec3(glm::transpose(m_view)[2]);
        const float aspect = float(pixels.width()) / float(pixels.height());
        const float half = std::tan(float(scene.fov) * toRadians / 2.0f);
        // The field of view spans the shorter side.
        m_focal = 1.0f / (aspect >= 1.0f ? half : half / aspect);
        m_near = std::max(info.distance * 1e-3f, 1e-4f);
    }

    const glm::vec3 &eye() const { return m_eye; }
    // The unit direction from the scene towards the camera: its light shines along it, so a
    // flat surface is lit evenly.
    const glm::vec3 &towardsEye() const { return m_towardsEye; }

    // The pixel of a world point and its depth; false behind or too close to the eye.
    bool project(const glm::vec3 &world, QPointF &pixel, float &depth) const
    {
        const glm::vec4 v = m_view * glm::vec4(world, 1.0f);
        depth = -v.z;
        if (!(depth > m_near))
            return false;
        const float scale = m_focal * float(m_pixels.height()) / 2.0f / depth;
        pixel = QPointF(m_pixels.width() / 2.0 + double(v.x * scale),
            m_pixels.height() / 2.0 - double(v.y * scale));
        return std::isfinite(pixel.x()) && std::isfinite(pixel.y());
    }

private:
    QSize m_pixels;
    glm::mat4 m_view;
    glm::vec3 m_eye;
    glm::vec3 m_towardsEye;
    float m_focal = 1.0f;
    float m_near = 0.0f;
};

} // namespace

ScenePicture::ScenePicture(const sExportScene &scene, QSize size)
    : m_scene(scene)
    , m_size(size)
{ }

QImage ScenePicture::draw(const QColor &background) const
{
    if (m_size.isEmpty())
        return QImage();
    const QSize pixels = m_size * kOversample;
    const Camera camera(m_scene, pixels);
    DepthRaster raster(pixels, background);
    std::map<const sMaterialCapture *, sPaint> paints;
    bool drawn = false;
    for (const auto &element : m_scene.elements) {
        const glm::mat4 placement = toGlm(element.transform);
        const glm::mat3 normalPlacement = glm::transpose(glm::inverse(glm::mat3(placement)));
        forEachSurface(element,
            [&](const quorvel::Geometry &geometry, int kind,
                const MaterialCaptureConstPtr &material) {
                auto found = paints.find(material.get());
                if (found == paints.end())
                    found = paints.emplace(material.get(), paintOf(material)).first;
                const sPaint &paint = found->second;
                // The edge band's picture repeats along the band, as in the other formats.
                const float repeat = kind == 2 && material ? material->imageAspect : 1.0f;
                const QSizeF texture = paint.texture.size();
                for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
                    std::array<DepthRaster::sCorner, 3> corners;
                    glm::vec3 world[3];
                    glm::vec3 normal(0.0f);
                    bool visible = true;
                    for (size_t k = 0; k < 3 && visible; ++k) {
                        const quorvel::Vertex &v = geometry.vertices[geometry.indices[i + k]];
                        world[k] = glm::vec3(placement * glm::vec4(v.position, 1.0f));
                        visible = camera.project(world[k], corners[k].pixel, corners[k].depth);
                        corners[k].texel = QPointF(double(v.uv.x * repeat) * texture.width(),
                            double(v.uv.y) * texture.height());
                        normal += normalPlacement * v.normal;
                    }
                    if (!visible)
                        continue;
                    // The face's own plane, turned to the side its vertex normals point to,
                    // tells whether the camera sees its front: a surface seen from behind is
                    // hidden by the board's other side.
                    glm::vec3 face = glm::cross(world[1] - world[0], world[2] - world[0]);
                    if (glm::dot(face, normal) < 0.0f)
                        face = -face;
                    const glm::vec3 centre = (world[0] + world[1] + world[2]) / 3.0f;
                    if (!(glm::dot(face, camera.eye() - centre) > 0.0f))
                        continue;
                    const float lit = std::max(
                        0.0f, glm::dot(normal, camera.towardsEye()) / glm::length(normal));
                    raster.fill(corners, &paint.texture, paint.colour.rgb(),
                        kAmbient + (1.0f - kAmbient) * lit);
                    drawn = true;
                }
            });
    }
    if (!drawn)
        return QImage();
    return raster.image().scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace app::exporter
