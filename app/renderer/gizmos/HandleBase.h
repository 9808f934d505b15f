#pragma once

#include "app/renderer/core/IMeshData.h"
#include "app/renderer/gizmos/ControlUnit.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/materials/IMaterial.h"
#include "app/renderer/scene/ColliderMesh.h"
#include "app/renderer/scene/IMouseEventProcessor.h"
#include "app/renderer/scene/Node3DBase.h"
#include "app/renderer/scene/Surface3D.h"

#include <QColor>

#include <glm/glm.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace app::renderer {

class IGizmo;
class IGizmoController;
class IRenderer;
struct sRenderingParams;

// The part of a control gizmo that the user grabs: an arrow, a plane square or a ring. It
// draws itself through one colour material shared by its visible parts (drawn without depth
// test and culling), owns the clickable control units that receive the mouse, turns a press,
// the drag and the release into one edit of its gizmo's target (through `IGizmoController`),
// reports the pointer entering and leaving to the gizmo, and fades its colour through the
// scene's animation centre. A handle must hang under a gizmo. The kinds add their units in
// their constructors and supply the point under the pointer and the drag maths. Thread that
// delivers the mouse to the scene and prepares the frames (the GUI thread).
class HandleBase : public virtual Node3DBase
{
public:
    // The camera and matrices of the latest press; the drag steps pick with them, so a camera
    // that moves during a drag changes nothing.
    struct sDragSnapshot
    {
        glm::mat4 viewProjection { 0.0f }; // projection (near 0.1, far pickDistance) x view
        glm::vec3 viewDirection { 0.0f }; // unit vector from the eye to the orbit centre
        float pickDistance = 0.0f; // twice the camera's far plane
        glm::mat4 targetWorld { 0.0f }; // the edited target's world matrix
        glm::mat4 handleWorld { 0.0f }; // the handle's own world matrix
    };

    // Throws std::runtime_error "Renderer can't construct color shader." when the pipeline
    // serves no alpha colour program.
    HandleBase(const std::shared_ptr<IRenderer> &renderer, const QColor &color);

    // Throws std::runtime_error "Gizmo handle is being attached to a root node that isn't a
    // Gizmo." on any event while the parent is not a gizmo.
    sEventResult processEvent(int type, const QVariantMap &args) override;

    // The world point of the handle under the pointer, if any.
    virtual std::optional<glm::vec3> pointUnderCursor(const sMouseInfo &info) = 0;
    // A press found a point; nothing here.
    virtual void onGrab();
    // Turns dragStart, dragCurrent and the snapshot into an edit of the gizmo's target.
    virtual void applyDrag(const std::shared_ptr<IGizmoController> &gizmo) = 0;
    // Called by the gizmo before every frame; nothing here.
    virtual void prepareFrame(std::shared_ptr<sRenderingParams> params);

    // The colour the handle was made with; the gizmo derives its state colours from it.
    const QColor &storedColor() const { return m_storedColor; }
    // The colour shown or being faded to.
    const QColor &color() const { return m_color; }
    std::shared_ptr<ColorMaterialBase> material() const { return m_material; }
    // A nearly transparent handle (alpha of `color` below 0.01) takes no mouse events.
    bool isInteractive() const;
    // The parent as a gizmo, or as a gizmo controller; empty otherwise.
    std::shared_ptr<IGizmo> gizmo() const;
    std::shared_ptr<IGizmoController> controller() const;

    // Fades the visible colour to `target` over `duration`, from whatever colour it shows now;
    // at once (with a redraw request) outside a scene or for a zero duration. The same target
    // as `color` changes nothing.
    void animateColorTo(const QColor &target, std::chrono::milliseconds duration);
    // The material draws without depth test and culling.
    void applyRenderStateOverride();

    // A new child unit placed at `local`; `setup` runs on it before it is added (so before it
    // has a parent or a scene).
    template <typename T>
    std::shared_ptr<T> createUnit(
        const glm::mat4 &local, const std::function<void(std::shared_ptr<T>)> &setup)
    {
        auto unit = std::make_shared<T>();
        setup(unit);
        unit->setLocalTransform(local);
        addChild(unit);
        return unit;
    }

    // A child unit that draws `mesh` with `material`.
    template <typename T>
    std::shared_ptr<T> addUnitWithMesh(
        MeshDataConstPtr mesh, std::shared_ptr<IMaterial> material, const glm::mat4 &local)
    {
        return createUnit<T>(local, [&](std::shared_ptr<T> unit) {
            const std::shared_ptr<Surface3D> surface = Surface3D::attachTo(unit.get());
            surface->setMeshData(mesh);
            surface->setMaterial(material);
        });
    }

    // A clickable unit drawing `mesh`, picked through `colliderMesh` (the visible mesh when
    // empty).
    void addControlUnit(MeshDataConstPtr mesh, std::shared_ptr<IMaterial> material,
        const glm::mat4 &local, MeshDataConstPtr colliderMesh);
    // Captures the mouse on a press and installs the unit's callbacks.
    void setupControlUnit(const std::shared_ptr<ControlUnit> &unit);
    // Throws std::runtime_error "Can't use gizmo handle that isn't within a scene." outside a
    // scene.
    sDragSnapshot takeDragSnapshot(const sMouseInfo &info);

    const sDragSnapshot &dragSnapshot() const { return m_dragSnapshot; }
    const glm::vec3 &dragStart() const { return m_dragStart; }
    const glm::vec3 &dragCurrent() const { return m_dragCurrent; }

private:
    // The unit's callbacks; each refuses the event while the handle is not interactive.
    bool press(const sMouseInfo &info);
    bool drag(const sMouseInfo &info);
    bool release();
    bool reportPointer(int kind);

    QColor m_storedColor;
    QColor m_color;
    sDragSnapshot m_dragSnapshot;
    glm::vec3 m_dragStart { 0.0f };
    glm::vec3 m_dragCurrent { 0.0f };
    std::shared_ptr<ColorMaterialBase> m_material;
};

} // namespace app::renderer
