#pragma once

#include "app/renderer/core/IRendererDependable.h"
#include "app/renderer/materials/SurfaceMaterial.h"
#include "app/renderer/scene/ISceneStages.h"
#include "app/renderer/scene/Node3DBase.h"

#include <QStringList>

#include <array>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>

namespace app::model {
class ElementSnapshot;
class Material;
class QuorvelElement;
} // namespace app::model

namespace quorvel {
struct Geometry;
} // namespace quorvel

namespace toolbox::qt::model {
class MultiListener;
} // namespace toolbox::qt::model

namespace app::renderer {

class ICollider;
class IMaterial;
class IShaderProgram;
class ISurface3D;
class QuorvelDieline3D;

// The preview's picture of one folded element: three mesh surfaces (front, back and the edge
// band of the board), each with its own surface material, a picking collider over their
// meshes, and a child node with the dieline's cut and crease lines. The element's data paths
// only record what must be redone ("pending targets") and ask for a redraw; the targets are
// applied in a fixed order when the scene hands the model the backend during the preview's
// synchronisation.
// Listeners run on the GUI thread, the rest on the thread that renders the preview (also the
// GUI thread); the pending set is guarded by its own mutex and is never held while a target
// is applied. Owned by the document scene; keeps its element alive.
class QuorvelModel3D : public Visual3DBase,
                       public virtual IRendererDependable,
                       public virtual IBackendDependable
{
public:
    // Equal to the surface value of the fold engine's geometries.
    enum eSurface : int { Front = 0, Back = 1, Side = 2 };
    enum eUpdateTarget : int {
        Transform = 1,
        Geometry = 2,
        FrontMaterial = 3,
        BackMaterial = 4,
        SideMaterial = 5
    };

    // `surfaceProgram` may be empty (no pipeline yet): the surfaces then get their programs
    // from the first pipeline handed to the model.
    QuorvelModel3D(std::shared_ptr<app::model::QuorvelElement> element,
        std::shared_ptr<IShaderProgram> surfaceProgram);
    // Releases the surfaces' textures.
    ~QuorvelModel3D() override;

    const std::shared_ptr<app::model::QuorvelElement> &element() const { return m_element; }
    const std::shared_ptr<ISurface3D> &surface(eSurface which) const { return m_surfaces[which]; }
    // Empty until the first geometry with a snapshot inside the document scene.
    const std::shared_ptr<QuorvelDieline3D> &dielineLines() const { return m_dielineLines; }
    // Empty while no surface has a mesh.
    const std::shared_ptr<ICollider> &meshCollider() const { return m_collider; }
    // The targets waiting to be applied, ascending.
    std::set<eUpdateTarget> pendingUpdates() const;

    // Records the target; a pending one stays once. Asks for no redraw. Any thread.
    void scheduleUpdate(eUpdateTarget target);
    // Shows or hides the dieline lines, when there are any.
    void setDielineVisible(bool visible);

    // Applies the pending targets in ascending order: transform, geometry, front, back, side.
    // Nothing while the element is hidden (the targets wait). `reload` also re-sources the
    // front and back materials. Errors of the material sources propagate; the failed target
    // stays pending.
    void onBackendChanged(std::shared_ptr<IBackend> backend, bool reload) override;
    // Each surface takes its program from the new pipeline, and the selection box a new
    // material.
    void onRendererChanged(const std::shared_ptr<IRenderer> &renderer) override;

    // A gizmo drag: the element's "transform" changes merge into one undo command that does
    // not merge into the command before the drag.
    void beginTransformEdit(const std::shared_ptr<INode> &initiator) override;
    // Writes the matrix into the element's "transform" (undoable); the node follows through
    // the "transform" listener. The model hangs under the scene's root, so its world matrix
    // is its local one.
    void editWorldTransform(const glm::mat4 &world) override;
    void endTransformEdit() override;
    // A box slightly larger than the model's bounds while it is selected in the document scene
    // and the quality profile draws no selection outline ("Low"); nothing otherwise, nor for
    // bounds flat on one axis.
    std::set<std::shared_ptr<IVisualInstance3D>> createVisuals() override;

private:
    void registerListener(eUpdateTarget target, const QStringList &keyPaths);
    void registerListener(
        eSurface surface, SurfaceMaterial::eTextureType type, const QStringList &keyPaths);
    void addListener(const QStringList &keyPaths, std::function<void()> action);
    // "visible" changed: textures freed while hidden, reloaded when shown again.
    void onVisibleChanged();
    std::shared_ptr<SurfaceMaterial> surfaceMaterial(eSurface which) const;

    void update(const std::shared_ptr<IBackend> &backend, eUpdateTarget target);
    void applySurfaceMaterial(const std::shared_ptr<IBackend> &backend, eSurface which,
        const std::shared_ptr<app::model::Material> &material, bool scaleU);
    void updateGeometry(const std::shared_ptr<IBackend> &backend);
    void updateSurfaceMesh(const std::shared_ptr<IBackend> &backend, eSurface which,
        const std::shared_ptr<const quorvel::Geometry> &geometry);
    void rebuildCollider();
    void updateDielineLines(const std::shared_ptr<const app::model::ElementSnapshot> &snapshot);

    std::shared_ptr<app::model::QuorvelElement> m_element;
    std::array<std::shared_ptr<ISurface3D>, 3> m_surfaces;
    std::shared_ptr<QuorvelDieline3D> m_dielineLines;
    std::list<std::shared_ptr<toolbox::qt::model::MultiListener>> m_listeners;
    mutable std::recursive_mutex m_pendingMutex;
    std::set<eUpdateTarget> m_pending;
    std::shared_ptr<ICollider> m_collider;
    std::shared_ptr<IMaterial> m_selectionBoxMaterial;
};

} // namespace app::renderer
