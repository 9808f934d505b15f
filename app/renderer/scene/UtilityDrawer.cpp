/*
 * Draws simple coloured helpers directly, without scene nodes: lines, triangles, spheres, arcs and
 * sectors. Each call makes its material from the colour. Lines and triangles go to the backend's
 * primitive drawer, arcs and sectors are first turned into point lists by arcPoints, and a sphere
 * gets a mesh of its own.
 */
#include "app/renderer/scene/UtilityDrawer.h"

#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/ICamera3D.h"
#include "app/renderer/core/IMesh3D.h"
#include "app/renderer/core/IPrimitiveDrawer.h"
#include "app/renderer/core/binder.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/math/transforms.h"
#include "app/renderer/scene/IScene.h"
#include "app/renderer/scene/StandardShapes.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace app::renderer {

namespace {

constexpr float kFullTurn = 6.2831855f;
// How far a sector's border is lifted towards the camera, per unit of |axisA x axisB|.
constexpr float kBorderLift = 0.1f;

sDrawItem drawItem(const std::shared_ptr<sRenderingParams> &params, const QColor &color)
{
    sDrawItem item;
    item.material = UtilityDrawer::makeMaterial(params, color);
    return item;
}

} // namespace

std::shared_ptr<IMaterial> UtilityDrawer::makeMaterial(
    const std::shared_ptr<sRenderingParams> &params, const QColor &color)
{
    // Only full opacity takes the solid material; an alpha of 254 already selects the other one.
    if (color.alpha() == 255)
        return ColorMaterial<SolidColorMarker>::create(params->renderer, color);
    return ColorMaterial<AlphaColorMarker>::create(params->renderer, color);
}

void UtilityDrawer::drawLines(const std::shared_ptr<sRenderingParams> &params,
    const std::vector<glm::vec3> &points, const QColor &color, bool strip)
{
    params->backend->primitiveDrawer()->drawLines(params, points, drawItem(params, color), strip);
}

void UtilityDrawer::drawTriangles(const std::shared_ptr<sRenderingParams> &params,
    const std::vector<glm::vec3> &points, const QColor &color)
{
    params->backend->primitiveDrawer()->drawTriangles(params, points, drawItem(params, color));
}

void UtilityDrawer::drawSphere(const std::shared_ptr<sRenderingParams> &params,
    const glm::vec3 &centre, int subdivisions, const QColor &color, float radius)
{
    // Generated and uploaded again on each call, so the cost grows about fourfold with each
    // subdivision above one.
    const Mesh3DPtr mesh
        = params->backend->createMesh(StandardSphere::makeMesh(subdivisions, radius));
    sDrawItem item = drawItem(params, color);
    math::setTranslation(item.modelMatrix, centre);
    const BindingPtr binding = makeBinding(params->backend.get(), item.material);
    mesh->draw(params, item);
}

void UtilityDrawer::drawArc(const std::shared_ptr<sRenderingParams> &params,
    const glm::vec3 &centre, const glm::vec3 &axisA, const glm::vec3 &axisB, int segments,
    float startAngle, float endAngle, const QColor &color)
{
    std::vector<glm::vec3> points = arcPoints(centre, axisA, axisB, segments, startAngle, endAngle);
    // Needed before front(), which is undefined on an empty vector.
    if (points.empty())
        return;
    // Repeating the first point closes the strip, so a half turn is drawn with its chord.
    points.push_back(points.front());
    drawLines(params, points, color, true);
}

void UtilityDrawer::drawSector(const std::shared_ptr<sRenderingParams> &params,
    const glm::vec3 &centre, const glm::vec3 &axisA, const glm::vec3 &axisB, int segments,
    float startAngle, float endAngle, const QColor &fill, std::optional<QColor> border)
{
    const std::vector<glm::vec3> arc
        = arcPoints(centre, axisA, axisB, segments, startAngle, endAngle);
    std::vector<glm::vec3> fan;
    fan.reserve(arc.size() * 3);
    for (std::size_t k = 0; k < arc.size(); ++k) {
        fan.push_back(centre);
        fan.push_back(arc[k]);
        fan.push_back(arc[(k + 1) % arc.size()]);
    }
    drawTriangles(params, fan, fill);
    if (!border)
        return;
    // Not normalized: perpendicular axes of length 2 give a normal of length 4 and a lift of 0.4,
    // so the lift grows with the sector.
    glm::vec3 normal = glm::cross(axisA, axisB);
    // Turns the normal to the camera's viewing side, so that subtracting it below moves towards
    // the camera. Only a sector with a border needs params->scene and its camera.
    if (glm::dot(params->scene->camera()->direction(), normal) < 0.0f)
        normal = -normal;
    // Done after the fill has been drawn, so only the border moves.
    for (glm::vec3 &point : fan)
        point -= kBorderLift * normal;
    // As one strip, the triangle corners trace the spokes as well as the rim.
    drawLines(params, fan, *border, true);
}

std::vector<glm::vec3> UtilityDrawer::arcPoints(const glm::vec3 &centre, const glm::vec3 &axisA,
    const glm::vec3 &axisB, int segments, float startAngle, float endAngle)
{
    // Builds without Qt assertions skip this check, so callers must ensure a positive count.
    Q_ASSERT_X(segments > 0, "UtilityDrawer::arcPoints", "give at least one segment per turn");
    // An end below the start is taken as lying one turn further: 5 to 1 gives -4 + 6.28, about
    // 2.28. Equal angles give a sweep of 0 and a single point, not a full circle.
    float sweep = endAngle - startAngle;
    if (sweep < 0.0f)
        sweep += kFullTurn;
    const float step = kFullTurn / float(segments);
    const int count = int(std::floor(sweep / step));
    const auto pointAt
        = [&](float angle) { return centre + axisA * std::cos(angle) + axisB * std::sin(angle); };
    std::vector<glm::vec3> points;
    // If the sweep is still negative after one added turn, as from 10 to 0, count is negative too.
    // Without the clamp it would become a huge size; with it the result is an empty list.
    points.reserve(std::size_t(std::max(count, 0)) + 1);
    float reached = 0.0f;
    for (int k = 0; k < count; ++k) {
        points.push_back(pointAt(startAngle + reached));
        reached += step;
    }
    // Also when the steps sum exactly to the sweep: otherwise an arc such as a half turn in
    // quarter steps would stop one step short of its end.
    if (sweep >= reached)
        points.push_back(pointAt(endAngle));
    return points;
}

} // namespace app::renderer
