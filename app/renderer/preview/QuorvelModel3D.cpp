#include "app/renderer/preview/QuorvelModel3D.h"

#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/renderer/core/AABB.h"
#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/IMesh3D.h"
#include "app/renderer/gizmos/GizmoBox.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/preview/QuorvelDieline3D.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/renderer/preview/RendererProfile.h"
#include "app/renderer/preview/VisualProfile.h"
#include "app/renderer/scene/ColliderMesh.h"
#include "app/renderer/scene/MeshData.h"
#include "app/renderer/scene/Surface3D.h"
#include "fold/engine/Snapshot.h"
#include "toolbox/qt/model/MultiListener.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <map>
#include <stdexcept>

namespace app::renderer {

namespace {

// Keeps the selection box's lines off the model's outermost faces.
constexpr float kSelectionBoxMargin = 0.001f;

constexpr QuorvelModel3D::eSurface kSurfaces[]
    = { QuorvelModel3D::Front, QuorvelModel3D::Back, QuorvelModel3D::Side };

} // namespace

QuorvelModel3D::QuorvelModel3D(std::shared_ptr<app::model::QuorvelElement> element,
    std::shared_ptr<IShaderProgram> surfaceProgram)
    : m_element(std::move(element))
{
    Q_ASSERT_X(m_element, "QuorvelModel3D", "pass the element to show");
    for (const eSurface which : kSurfaces) {
        auto surface = std::make_shared<Surface3D>(this);
        surface->setMaterial(std::make_shared<SurfaceMaterial>(surfaceProgram));
        addComponent(surface);
        m_surfaces[which] = std::move(surface);
    }
    setVisible(m_element->get_visible());

    registerListener(Transform, { QStringLiteral("transform") });
    registerListener(FrontMaterial, { QStringLiteral("materialFront.*") });
    registerListener(
        BackMaterial, { QStringLiteral("materialBack.*"), QStringLiteral("backside") });
    registerListener(
        SideMaterial, { QStringLiteral("sideResourceName"), QStringLiteral("sideTintColor") });
    registerListener(
        Front, SurfaceMaterial::RgbImage, { QStringLiteral("materialFront.rgbImage.*") });
    registerListener(
        Front, SurfaceMaterial::FoilMask, { QStringLiteral("materialFront.foilMask.*") });
    registerListener(Back, SurfaceMaterial::RgbImage,
        { QStringLiteral("materialBack.rgbImage.*"), QStringLiteral("backside") });
    registerListener(Back, SurfaceMaterial::FoilMask,
        { QStringLiteral("materialBack.foilMask.*"), QStringLiteral("backside") });
    registerListener(Side, SurfaceMaterial::RgbImage, { QStringLiteral("sideResourceName") });
    addListener({ QStringLiteral("visible") }, [this] { onVisibleChanged(); });

    for (const eUpdateTarget target :
        { Transform, Geometry, FrontMaterial, BackMaterial, SideMaterial })
        scheduleUpdate(target);
}

QuorvelModel3D::~QuorvelModel3D()
{
    for (const auto &surface : m_surfaces) {
        if (const auto material = surface->material())
            material->releaseTextures();
    }
}

std::set<QuorvelModel3D::eUpdateTarget> QuorvelModel3D::pendingUpdates() const
{
    std::lock_guard<std::recursive_mutex> lock(m_pendingMutex);
    return m_pending;
}

void QuorvelModel3D::scheduleUpdate(eUpdateTarget target)
{
    std::lock_guard<std::recursive_mutex> lock(m_pendingMutex);
    m_pending.insert(target);
}

void QuorvelModel3D::setDielineVisible(bool visible)
{
    if (m_dielineLines)
        m_dielineLines->setVisible(visible);
}

void QuorvelModel3D::registerListener(eUpdateTarget target, const QStringList &keyPaths)
{
    addListener(keyPaths, [this, target] {
        scheduleUpdate(target);
        requestRedraw();
    });
}

void QuorvelModel3D::registerListener(
    eSurface surface, SurfaceMaterial::eTextureType type, const QStringList &keyPaths)
{
    addListener(keyPaths, [this, surface, type] {
        const std::shared_ptr<SurfaceMaterial> material = surfaceMaterial(surface);
        if (!material)
            throw std::runtime_error("Sirface doesn't have valid material object.");
        material->invalidateTexture(type);
        requestRedraw();
    });
}

void QuorvelModel3D::addListener(const QStringList &keyPaths, std::function<void()> action)
{
    auto listener = std::make_shared<toolbox::qt::model::MultiListener>(m_element, keyPaths, false);
    listener->onChanged = std::move(action);
    m_listeners.push_back(std::move(listener));
}

std::shared_ptr<SurfaceMaterial> QuorvelModel3D::surfaceMaterial(eSurface which) const
{
    return std::dynamic_pointer_cast<SurfaceMaterial>(m_surfaces[which]->material());
}

void QuorvelModel3D::onVisibleChanged()
{
    const bool visible = m_element->get_visible();
    if (visible) {
        for (const eSurface which : kSurfaces) {
            if (const auto material = surfaceMaterial(which))
                material->invalidateTextures();
        }
        for (const eUpdateTarget target : { FrontMaterial, BackMaterial, SideMaterial })
            scheduleUpdate(target);
    } else {
        for (const auto &surface : m_surfaces) {
            if (const auto material = surface->material())
                material->releaseTextures();
        }
    }
    setVisible(visible);
    requestRedraw();
}

void QuorvelModel3D::onBackendChanged(std::shared_ptr<IBackend> backend, bool reload)
{
    if (!m_element || !m_element->get_visible())
        return;
    if (reload) {
        scheduleUpdate(FrontMaterial);
        scheduleUpdate(BackMaterial);
    }
    for (;;) {
        eUpdateTarget target;
        {
            // Taken out before it is applied, so that a request arriving meanwhile is kept.
            std::lock_guard<std::recursive_mutex> lock(m_pendingMutex);
            if (m_pending.empty())
                return;
            target = *m_pending.begin();
            m_pending.erase(m_pending.begin());
        }
        try {
            update(backend, target);
        } catch (...) {
            scheduleUpdate(target);
            throw;
        }
    }
}

void QuorvelModel3D::onRendererChanged(const std::shared_ptr<IRenderer> &renderer)
{
    for (const auto &surface : m_surfaces)
        surface->onRendererChanged(renderer);
    m_selectionBoxMaterial = ColorMaterial<SolidColorMarker>::create(renderer, QColor(Qt::blue));
    rebuildVisuals();
}

void QuorvelModel3D::beginTransformEdit(const std::shared_ptr<INode> &)
{
    if (toolbox::qt::model::Document *document = m_element->document())
        document->sealLastUndoCommand();
    m_element->setTransformUndoBehaviour(toolbox::qt::model::DataStore::Merge);
}

void QuorvelModel3D::editWorldTransform(const glm::mat4 &world)
{
    app::model::sMatrix4x4 stored;
    std::memcpy(stored.m, glm::value_ptr(world), sizeof(stored.m));
    m_element->set_transform(stored);
}

void QuorvelModel3D::endTransformEdit()
{
    m_element->setTransformUndoBehaviour(toolbox::qt::model::DataStore::Separate);
}

std::set<std::shared_ptr<IVisualInstance3D>> QuorvelModel3D::createVisuals()
{
    const auto documentScene = std::dynamic_pointer_cast<QuorvelScene>(scene());
    if (!documentScene || !m_selectionBoxMaterial || !isSelected())
        return {};
    const std::shared_ptr<RendererProfile> rendering = documentScene->rendererProfile();
    const std::shared_ptr<VisualProfile> visuals = documentScene->visualProfile();
    // Profiles with a selection outline show that instead.
    if (!rendering || rendering->outline != 0 || !visuals)
        return {};
    const std::shared_ptr<IAABB> box = cloneAsAABB(totalAABB());
    if (!box || box->isDegenerate())
        return {};
    box->inflate(glm::vec3(kSelectionBoxMargin));
    return { GizmoBox::create(box, m_selectionBoxMaterial, float(visuals->boxLineWidth())) };
}

void QuorvelModel3D::update(const std::shared_ptr<IBackend> &backend, eUpdateTarget target)
{
    switch (target) {
    case Transform:
        setLocalTransform(glm::make_mat4(m_element->get_transform().m));
        break;
    case Geometry:
        updateGeometry(backend);
        break;
    case FrontMaterial:
        applySurfaceMaterial(backend, Front, m_element->materialFront(), false);
        break;
    case BackMaterial:
        applySurfaceMaterial(
            backend, Back, m_element->get_backside() ? m_element->materialBack() : nullptr, false);
        break;
    case SideMaterial:
        // The side image keeps its aspect ratio along the edge.
        applySurfaceMaterial(backend, Side, m_element->sideMaterial(), true);
        break;
    }
}

void QuorvelModel3D::applySurfaceMaterial(const std::shared_ptr<IBackend> &backend, eSurface which,
    const std::shared_ptr<app::model::Material> &material, bool scaleU)
{
    const std::shared_ptr<SurfaceMaterial> surfaceMaterial = this->surfaceMaterial(which);
    if (!surfaceMaterial)
        throw std::runtime_error("Surface visual material is null or has wrong type.");
    surfaceMaterial->setSource(backend, material, scaleU);
}

void QuorvelModel3D::updateGeometry(const std::shared_ptr<IBackend> &backend)
{
    std::shared_ptr<const app::model::ElementSnapshot> snapshot;
    if (auto *document = dynamic_cast<app::model::QuorvelDocument *>(m_element->document()))
        snapshot = document->geometryManager()->snapshot(m_element, false).first;

    // A later geometry of the same surface replaces an earlier one.
    std::map<int, std::shared_ptr<const quorvel::Geometry>> bySurface;
    if (snapshot && snapshot->posedSnapshot()) {
        for (const auto &geometry : snapshot->posedSnapshot()->geometries)
            bySurface[geometry->surface] = geometry;
    }
    for (const eSurface which : kSurfaces) {
        const auto found = bySurface.find(which);
        updateSurfaceMesh(backend, which, found == bySurface.end() ? nullptr : found->second);
    }
    // Once for all three surfaces.
    invalidateBounds();
    rebuildCollider();
    rebuildVisuals();
    updateDielineLines(snapshot);
}

void QuorvelModel3D::updateSurfaceMesh(const std::shared_ptr<IBackend> &backend, eSurface which,
    const std::shared_ptr<const quorvel::Geometry> &geometry)
{
    if (!geometry) {
        m_surfaces[which]->setMesh(nullptr);
        return;
    }
    m_surfaces[which]->setMesh(
        backend->createMesh(MeshData::create(geometry->vertices, geometry->indices)));
}

void QuorvelModel3D::rebuildCollider()
{
    if (m_collider) {
        removeComponent(std::dynamic_pointer_cast<IComponent>(m_collider));
        m_collider.reset();
    }
    ColliderMesh::MeshSet meshes;
    for (const auto &surface : m_surfaces) {
        if (const Mesh3DPtr mesh = surface->mesh())
            meshes.insert(mesh->meshData());
    }
    if (meshes.empty())
        return;
    // A large fold's hierarchies take a while: they are built off this thread, and picks meet
    // the model's bounds meanwhile.
    auto collider = std::make_shared<ColliderMesh>(
        this, meshes, ColliderMesh::MeshSet(), ColliderMesh::eBuild::InBackground);
    addComponent(collider);
    m_collider = std::move(collider);
}

void QuorvelModel3D::updateDielineLines(
    const std::shared_ptr<const app::model::ElementSnapshot> &snapshot)
{
    if (m_dielineLines) {
        removeChild(m_dielineLines);
        m_dielineLines.reset();
    }
    // Like the surfaces and the collider, the lines come from the folded geometries: a fold
    // with none (an empty drawing) shows nothing.
    if (!snapshot || !snapshot->posedSnapshot() || snapshot->posedSnapshot()->geometries.empty())
        return;
    // The lines are a view of the document scene only, in its pipeline's styles.
    const auto documentScene = std::dynamic_pointer_cast<QuorvelScene>(scene());
    const std::shared_ptr<VisualProfile> profile
        = documentScene ? documentScene->visualProfile() : nullptr;
    if (!profile)
        return;
    m_dielineLines = std::make_shared<QuorvelDieline3D>(snapshot, profile);
    addChild(m_dielineLines);
}

} // namespace app::renderer
