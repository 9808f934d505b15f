/*
 * Both operations ask the callback for the document on each call, so they act on whichever project
 * is open at that moment. Cloning does everything that can fail first (finding the source, copying
 * its store, picking a free name) and only then opens the undo macro, so a null result leaves no
 * step behind. Fitting collects the posed mesh vertices of the visible elements and writes only
 * the centre and distance back to the stored camera.
 */
#include "app/shell/controller/ElementOperations.h"

#include "app/model/Camera.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/QuorvelElementMeta.h"
#include "app/model/SceneParams.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/renderer/camera/CameraFitter.h"
#include "app/renderer/camera/QuorvelDocumentCamera.h"
#include "fold/engine/Snapshot.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/paper/paper.h"
#include "toolbox/physical/units.h"
#include "toolbox/qt/files/FreeNames.h"
#include "toolbox/qt/files/WriteError.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/SubmodelsList.h"
#include "translation/translate.h"

#include <QQmlEngine>
#include <QStringList>
#include <QUndoStack>

#include <glm/gtc/type_ptr.hpp>

ElementOperations::ElementOperations(
    std::function<std::shared_ptr<app::model::QuorvelDocument>()> document,
    std::function<QSharedPointer<QUndoStack>()> undoStack)
    : m_document(std::move(document))
    , m_undoStack(std::move(undoStack))
{ }

QObject *ElementOperations::clone(QObject *element) const
{
    // The cast gives null for null and for other kinds of object; together with a missing root or
    // an unlisted element that ends as index -1, so one check covers them all.
    auto *source = qobject_cast<app::model::QuorvelElement *>(element);
    const std::shared_ptr<app::model::QuorvelDocument> project = m_document();
    const app::model::ModelPtr root = project->model();
    toolbox::qt::model::SubmodelsList *list = root ? root->elementsList() : nullptr;
    const int index = source && list ? list->indexOf(source) : -1;
    if (index < 0)
        return nullptr;

    const auto clone = std::dynamic_pointer_cast<app::model::QuorvelElement>(
        toolbox::qt::model::cloneStore(project.get(), *source));
    if (!clone)
        return nullptr;
    // Kept alive until the clone is in the list, so its geometry is computed there.
    const std::shared_ptr<app::model::GeometryManager> geometry = project->geometryManager();

    // The width carries its own unit and is converted to centimetres, because it is added to the
    // transform's translation below.
    const toolbox::paper::universal_t width = source->meta()->width();
    const double widthCm = double(width.valueIn(toolbox::physical::units::Centimeters));

    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        if (auto item = std::dynamic_pointer_cast<app::model::QuorvelElement>(list->at(i)))
            names.append(item->get_name());
    }
    // `n` counts from 0 while the name shows `n + 1`, so "Box" is tried as "Box clone #1" first.
    // The source's name is used whole: a clone of that clone starts at "Box clone #1 clone #1".
    const auto cloneName = [&](int n) {
        return translate("Main Window", "%1 clone #%2").arg(source->get_name()).arg(n + 1);
    };
    // The limit is one more than the number of names in use: three names can block at most three
    // of four different candidates, so one stays free.
    QString name;
    try {
        // Only a translation that drops the number leaves no free name.
        name = toolbox::qt::files::firstFreeName(
            cloneName(0),
            [&](int n) -> std::optional<QString> {
                const QString candidate = cloneName(n);
                if (names.contains(candidate))
                    return std::nullopt;
                return candidate;
            },
            names.size() + 1);
    } catch (const toolbox::qt::files::WriteError &error) {
        toolbox::logger::warningLine() << "Element not cloned: " << error.message();
        return nullptr;
    }

    const QSharedPointer<QUndoStack> undo = m_undoStack();
    // Whatever the rename, the move and the insertion push becomes one step. Keep early returns
    // out of this block: a macro left open blocks undo and takes in later commands.
    undo->beginMacro(QString());
    clone->set_name(name);
    app::model::sMatrix4x4 transform = clone->get_transform();
    // Element 12 of the column-major matrix is the x translation. A source at x = 10 that is 20
    // wide puts its clone at 10 + 20 + 3 = 33.
    transform.m[12] = float(double(transform.m[12]) + widthCm + 3.0);
    clone->set_transform(transform);
    list->insertAfter(index, clone);
    undo->endMacro();
    // QML would otherwise take ownership of a parentless object returned from an invokable method,
    // and its garbage collector could delete a clone that shared pointers still hold.
    QQmlEngine::setObjectOwnership(clone.get(), QQmlEngine::CppOwnership);
    return clone.get();
}

void ElementOperations::zoomCameraToScene(float aspect) const
{
    const std::shared_ptr<app::model::QuorvelDocument> project = m_document();
    const app::model::ModelPtr model = project->model();
    if (!model)
        return;
    const auto sceneParams = model->submodel<app::model::SceneParams>("sceneParams");
    const auto camera = sceneParams ? sceneParams->submodel<app::model::Camera>("camera") : nullptr;
    if (!camera)
        return;
    app::renderer::QuorvelDocumentCamera stored(camera);
    const app::renderer::sOrbitState orbit = stored.orbit();
    // The fitter gets the current yaw and pitch as fixed inputs, which is why only centre and
    // distance are written back.
    app::renderer::CameraFitter fitter(orbit.yaw, orbit.pitch, float(camera->fov()), aspect);

    const std::shared_ptr<app::model::GeometryManager> geometry = project->geometryManager();
    const toolbox::qt::model::SubmodelsList *list = model->elementsList();
    for (int i = 0; list && i < list->count(); ++i) {
        const auto element = std::dynamic_pointer_cast<app::model::QuorvelElement>(list->at(i));
        if (!element || !element->get_visible())
            continue;
        // An element whose geometry is missing, still computing or not yet posed is logged and
        // left out; the camera is still fitted to the others.
        const auto [snapshot, computing] = geometry->snapshot(element, true);
        if (!snapshot || computing || !snapshot->posedSnapshot()) {
            toolbox::logger::warningLine() << "Error getting geometry for zooming camera to scene";
            continue;
        }
        // Mesh vertices are local to their element, so each goes in with the element's transform
        // to be measured in the scene.
        const glm::mat4 transform = glm::make_mat4(element->get_transform().m);
        for (const auto &mesh : snapshot->posedSnapshot()->geometries)
            fitter.addVertices(mesh->vertices, transform);
    }
    fitter.fit();
    // Camera moves are saved with the document but are no undo steps.
    stored.setCenter(fitter.center());
    stored.setDistance(fitter.distance());
}
