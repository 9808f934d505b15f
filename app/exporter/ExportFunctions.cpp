#include "app/exporter/ExportFunctions.h"

#include "app/common/Exception.h"
#include "app/model/Material.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/GeometryManager.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/ImageObject.h"
#include "translation/translate.h"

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
    if (image.isNull() || image.width() == 0)
        return 1.0f;
    return float(image.height()) / float(image.width());
}

} // namespace app::exporter
