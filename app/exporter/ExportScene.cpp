/*
 * Copies what an export needs from a live document into plain records, checks those records for
 * numbers that are not finite, and walks their cleaned surfaces. captureScene comes first and
 * reads settings, camera, materials and snapshots from the document's objects.
 * refuseNonFiniteGeometry and forEachSurface then work from the captured scene alone and ask its
 * snapshots for geometry. While capturing, materials and image stores are told apart by address;
 * the scene carries the result on as shared records and store numbers.
 */
#include "app/exporter/ExportScene.h"

#include "app/common/Exception.h"
#include "app/common/Settings.h"
#include "app/exporter/ExportFunctions.h"
#include "app/exporter/ExportMesh.h"
#include "app/model/Material.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "fold/engine/Snapshot.h"
#include "toolbox/qt/model/ImageObject.h"
#include "toolbox/qt/model/SubmodelsList.h"
#include "translation/translate.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace app::exporter {

namespace {

// A missing store gives a null QImage, which captureScene then treats as having no artwork or no
// foil.
QImage imageOf(const toolbox::qt::model::ImageObjectPtr &store)
{
    return store ? store->get_image() : QImage();
}

// Relies on nothing but length() and operator[], so the one template serves vectors, the columns
// of a matrix and the quaternions of the rotation keys.
template <typename Vector> bool isFinite(const Vector &v)
{
    for (int i = 0; i < Vector::length(); ++i) {
        if (!std::isfinite(v[i]))
            return false;
    }
    return true;
}

bool isFinite(const glm::mat4 &m)
{
    return isFinite(m[0]) && isFinite(m[1]) && isFinite(m[2]) && isFinite(m[3]);
}

bool isFinite(const quorvel::LineSet &lines)
{
    return std::all_of(lines.points.begin(), lines.points.end(),
        [](const glm::vec3 &point) { return isFinite(point); });
}

// Null geometries, null bones and a missing animation are passed over, so a snapshot without
// content counts as finite. The first NaN or infinity ends the search.
bool isFinite(const quorvel::Snapshot &snapshot)
{
    for (const auto &geometry : snapshot.geometries) {
        if (!geometry)
            continue;
        for (const quorvel::Vertex &vertex : geometry->vertices) {
            if (!isFinite(vertex.position) || !isFinite(vertex.normal) || !isFinite(vertex.uv))
                return false;
        }
        if (!isFinite(geometry->outlineLines) || !isFinite(geometry->creaseLines))
            return false;
    }
    for (const auto &bone : snapshot.bones) {
        if (bone && (!isFinite(bone->local) || !isFinite(bone->inverseBind)))
            return false;
    }
    if (snapshot.animation) {
        for (const auto &channel : snapshot.animation->channels) {
            for (const auto &key : channel->translationKeys) {
                if (!std::isfinite(key.time) || !isFinite(key.value))
                    return false;
            }
            for (const auto &key : channel->rotationKeys) {
                if (!std::isfinite(key.time) || !isFinite(key.rotation))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

sExportScene captureScene(const std::shared_ptr<app::model::QuorvelDocument> &doc,
    const app::model::QuorvelElement *element)
{
    sExportScene scene;
    // The pointer decides two things: which elements are taken, and whether the later steps read
    // the raw snapshot with its bones or the posed one.
    scene.animated = element != nullptr;
    scene.maxTextureSize = app::settings()->get("MaxPreviewTextureSize", 4096).toInt();
    scene.objTiling = app::settings()->get("OBJExportTiling", true).toBool();
    scene.objClamp = app::settings()->get("OBJExportClamp", false).toBool();
    scene.tileLargeTextures = app::settings()->get("TileLargeTextures", true).toBool();
    scene.texturesFormat = app::settings()->get("TexturesExportFormat", "PNG").toString();
    scene.pdfLightingMode = app::settings()->get("PDFLightingMode", "Hard").toString();
    const auto model = doc->model();
    // Without a model the scene still carries the settings read above, with no elements and the
    // default camera and colours.
    if (!model)
        return scene;
    if (auto *params = model->sceneParams()) {
        scene.backgroundFrom = params->backgroundFrom();
        scene.backgroundTo = params->backgroundTo();
        scene.showDieline3D = params->showDieline3D();
        if (params->camera()) {
            scene.camera = *params->camera()->cameraInfo();
            scene.fov = params->camera()->fov();
        }
    }
    std::map<const toolbox::qt::model::ImageObject *, int> stores;
    auto storeNumber = [&](const toolbox::qt::model::ImageObjectPtr &store) {
        if (!store)
            return 0;
        // emplace leaves an existing entry alone, so a store keeps its first number: the first
        // store gets 0 + 1 = 1, the next gets 2, and asking for the first again still gives 1.
        return stores.emplace(store.get(), int(stores.size()) + 1).first->second;
    };
    std::map<const app::model::Material *, MaterialCaptureConstPtr> captured;
    auto capture = [&](const std::shared_ptr<app::model::Material> &material) {
        if (!material)
            return MaterialCaptureConstPtr();
        // A reference into the map: the record stored through it below is what the next surface
        // with the same material gets back, which keeps the pointers equal.
        auto &slot = captured[material.get()];
        if (!slot) {
            auto record = std::make_shared<sMaterialCapture>();
            record->rgbImage = imageOf(material->rgbImage());
            // A picture that is not null proves the store exists, so it can be asked for its PNG
            // bytes without another check.
            if (!record->rgbImage.isNull())
                record->rgbPng = material->rgbImage()->pngData();
            record->foilMask = imageOf(material->foilMask());
            record->rgbTint = material->get_rgbTint();
            record->foilTint = material->get_foilTint();
            record->imageAspect = materialImageAspect(material);
            // A store whose picture is null counts as 0, like no store, and uses up no number.
            record->rgbImageStore
                = record->rgbImage.isNull() ? 0 : storeNumber(material->rgbImage());
            record->foilMaskStore
                = record->foilMask.isNull() ? 0 : storeNumber(material->foilMask());
            slot = record;
        }
        return slot;
    };
    auto *list = model->elementsList();
    for (int i = 0; list && i < list->count(); ++i) {
        auto item = std::dynamic_pointer_cast<app::model::QuorvelElement>(list->at(i));
        if (!item)
            continue;
        // An element asked for by pointer is taken even when it is hidden; visibility matters only
        // when the whole document is captured.
        if (element ? item.get() != element : !item->get_visible())
            continue;
        sElementCapture entry;
        entry.name = item->get_name();
        entry.transform = item->get_transform();
        entry.animation = item->get_animation();
        entry.snapshot = elementSnapshot(doc, item);
        for (int kind = 0; kind < 3; ++kind)
            entry.materials[size_t(kind)] = capture(materialForSide(*item, kind));
        scene.elements.push_back(std::move(entry));
    }
    return scene;
}

void refuseNonFiniteGeometry(const sExportScene &scene)
{
    for (const sElementCapture &element : scene.elements) {
        if (!element.snapshot)
            continue;
        const auto posed = element.snapshot->posedSnapshot();
        // The raw snapshot is read for animated scenes alone, so bad bones or keys do not stop a
        // static export that would not write them.
        const auto raw = scene.animated ? element.snapshot->rawSnapshot() : nullptr;
        if ((posed && !isFinite(*posed)) || (raw && !isFinite(*raw))) {
            throw ExporterException(translate("Export",
                "The folded model of '%1' holds numbers out of range: its dieline is far "
                "larger or smaller than a real one. Nothing was exported.")
                                        .arg(element.name));
        }
    }
}

void forEachSurface(const sElementCapture &element,
    const std::function<void(const quorvel::Geometry &, int kind, const MaterialCaptureConstPtr &)>
        &visit)
{
    const auto snapshot = element.snapshot ? element.snapshot->posedSnapshot() : nullptr;
    if (!snapshot)
        return;
    for (const auto &geometry : snapshot->geometries) {
        if (!geometry || geometry->vertices.empty() || geometry->indices.size() < 3)
            continue;
        // Cleaned without a folded pose, because this geometry is already posed: a triangle
        // without area here has nothing left to open.
        const quorvel::Geometry cleaned = exportGeometry(*geometry);
        // Cleaning can drop every triangle of a surface, so the emptiness test is needed again
        // after it.
        if (cleaned.indices.empty())
            continue;
        const int kind = cleaned.surface;
        // A surface kind outside 0 to 2 is still visited, with a null material, instead of reading
        // past the three captured ones.
        visit(cleaned, kind, kind >= 0 && kind < 3 ? element.materials[size_t(kind)] : nullptr);
    }
}

} // namespace app::exporter
