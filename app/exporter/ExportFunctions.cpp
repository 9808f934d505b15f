/*
 * Small helpers for exporters: they fetch an element's geometry and materials, encode pictures,
 * estimate text sizes and build matrices. The surface kinds 0, 1 and 2 tie the side functions
 * together, so a new kind has to be added to each of them. The one piece of state is the shared
 * default material, guarded by the detached document's mutex; the other functions work from their
 * arguments.
 */
#include "app/exporter/ExportFunctions.h"

#include "app/common/Exception.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/ILogger.h"
#include "app/model/Material.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "app/model/geometry/GeometryManager.h"
#include "fold/engine/Snapshot.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/ImageObject.h"
#include "translation/translate.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QImage>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace app::exporter {

std::shared_ptr<const app::model::ElementSnapshot> elementSnapshot(
    const std::shared_ptr<app::model::QuorvelDocument> &doc,
    const std::shared_ptr<const app::model::QuorvelElement> &element)
{
    if (!element)
        throw Exception(translate("Export", "No element is provided"));
    auto geometry = doc->geometryManager()->geometryFor(element, true);
    if (!geometry)
        throw Exception(translate("Export", "Can't get data for element"));
    return geometry->snapshot();
}

QString sideName(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Front");
    case 1:
        return QStringLiteral("Back");
    case 2:
        return QStringLiteral("Side");
    default:
        return QString();
    }
}

bool isSideMaterial(int kind) { return kind == 2; }

std::shared_ptr<app::model::Material> materialForSide(
    const app::model::QuorvelElement &element, int kind)
{
    switch (kind) {
    case 0:
        return element.materialFront();
    case 1:
        // The back material is asked for only when the element has a backside; whatever
        // materialBack holds otherwise does not come out of here.
        return element.get_backside() ? element.materialBack() : defaultMaterial();
    case 2:
        return element.sideMaterial();
    default:
        return nullptr;
    }
}

std::shared_ptr<app::model::Material> defaultMaterial()
{
    static std::shared_ptr<app::model::Material> material;
    auto &detached = toolbox::qt::model::detached::instance();
    // The lock covers the first creation and every later read of the pointer, so two threads
    // arriving together still make one material. The mutex is not recursive: a caller that already
    // holds it would lock itself out.
    const std::lock_guard<std::mutex> lock(detached.mutex);
    if (!material)
        material = toolbox::qt::model::create<app::model::Material>(&detached.document);
    return material;
}

float materialImageAspect(const std::shared_ptr<const app::model::Material> &material)
{
    if (!material)
        return 1.0f;
    const auto store = material->rgbImage();
    if (!store)
        return 1.0f;
    const QImage image = store->get_image();
    // The width test keeps the division below defined. A picture 200 wide and 100 high gives 0.5.
    if (image.isNull() || image.width() == 0)
        return 1.0f;
    return float(image.height()) / float(image.width());
}

QByteArray encodeImage(const QImage &image, const QString &fileName)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The text after the last dot decides the format: "board.v2.png" gives "PNG".
    const QByteArray format = QFileInfo(fileName).suffix().toUpper().toLatin1();
    if (!withoutColourProfile(image).save(&buffer, format.constData()))
        throw ExporterException(QStringLiteral("Can't encode the image '%1'").arg(fileName));
    return bytes;
}

QImage withoutColourProfile(QImage image)
{
    if (image.colorSpace().isValid())
        image.setColorSpace(QColorSpace());
    return image;
}

int expectedTextBytes(const sExportScene &scene, double perVertex, double perTriangle)
{
    // The sum is kept in double and capped before the cast, because a large scene could exceed the
    // range of int; 1 << 30 still fits.
    constexpr double kMost = 1 << 30;
    double bytes = 4096.0;
    for (const auto &element : scene.elements) {
        const auto snapshot = element.snapshot ? element.snapshot->posedSnapshot() : nullptr;
        if (!snapshot)
            continue;
        for (const auto &geometry : snapshot->geometries) {
            if (geometry) {
                // With 100 bytes a vertex and 50 a triangle, 1000 vertices and 3000 indices add
                // 100000 + 50000, which makes 154096 with the starting 4096.
                bytes += perVertex * double(geometry->vertices.size())
                    + perTriangle * double(geometry->indices.size() / 3);
            }
        }
    }
    return int(std::min(bytes, kMost));
}

void logLine(ILogger *logger, const QString &line)
{
    if (logger)
        logger->log(line);
}

glm::mat4 toGlm(const app::model::sMatrix4x4 &m)
{
    glm::mat4 result;
    // The floats are copied in order without transposing, so the first four become the first
    // column of the glm matrix.
    std::memcpy(glm::value_ptr(result), m.m, sizeof(m.m));
    return result;
}

glm::mat4 orbitViewMatrix(const glm::vec3 &target, float yaw, float pitch, float distance)
{
    // The view's axes come from the angles alone, so a camera standing on its target
    // (distance 0) still has a view; lookAt would normalise a zero vector there.
    const float psi = yaw - glm::pi<float>();
    const glm::vec3 d(
        std::cos(pitch) * std::cos(psi), std::cos(pitch) * std::sin(psi), std::sin(pitch));
    // This is the derivative of d by pitch, so it has length 1 and is perpendicular to d at every
    // pitch. A fixed z axis would be parallel to d when looking straight up or down, and the cross
    // product below would vanish. At pitch 90° and psi 0, d is (0, 0, 1) and up is (-1, 0, 0).
    const glm::vec3 up(
        -std::sin(pitch) * std::cos(psi), -std::sin(pitch) * std::sin(psi), std::cos(pitch));
    const glm::vec3 eye = target + distance * d;
    const glm::vec3 forward = -d;
    // Both factors are perpendicular unit vectors, so the cross products need no normalising.
    const glm::vec3 side = glm::cross(forward, up);
    const glm::vec3 top = glm::cross(side, forward);
    glm::mat4 view(1.0f);
    for (int i = 0; i < 3; ++i) {
        // glm indexes the column first, so the three axes end up as the rows of the rotation.
        view[i][0] = side[i];
        view[i][1] = top[i];
        view[i][2] = -forward[i];
    }
    // The last column moves the eye to the origin. With the target at the origin, yaw π, pitch 0
    // and distance 5, the eye is (5, 0, 0) and forward (-1, 0, 0); the third entry is -5, so the
    // target lies 5 units ahead along the negative z axis.
    view[3][0] = -glm::dot(side, eye);
    view[3][1] = -glm::dot(top, eye);
    view[3][2] = glm::dot(forward, eye);
    return view;
}

} // namespace app::exporter
