/*
 * Runs the life of a handle from mouse event to edit. The callbacks installed by
 * setupControlUnit() lead to press(), drag() and release(): the press stores a snapshot and a
 * start point and opens the edit, each drag step updates the current point and calls applyDrag(),
 * and the release closes the edit. Picking and drag maths come from the derived class. The colour
 * decides as well whether the mouse is accepted, since each callback asks isInteractive() first.
 */
#include "app/renderer/gizmos/HandleBase.h"

#include "app/renderer/core/ICamera3D.h"
#include "app/renderer/core/makeRenderStateOverride.h"
#include "app/renderer/gizmos/IGizmoController.h"
#include "app/renderer/scene/IAnimationCenter.h"
#include "app/renderer/scene/IGizmo.h"
#include "app/renderer/scene/IScene.h"
#include "app/renderer/scene/Tween.h"

#include <stdexcept>

namespace app::renderer {

namespace {

// Alpha 0.01 in QColor's own 16-bit steps, so that a colour made with alpha 0.01 counts.
const int kInteractiveAlpha = qRound(0.01 * 0xffff);
constexpr float kPickNear = 0.1f;

glm::vec4 toVec4(const QColor &color)
{
    return glm::vec4(
        float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()));
}

} // namespace

HandleBase::HandleBase(const std::shared_ptr<IRenderer> &renderer, const QColor &color)
    : m_storedColor(color)
    , m_color(color)
    , m_material(ColorMaterial<AlphaColorMarker>::create(renderer, color))
{
    applyRenderStateOverride();
}

sEventResult HandleBase::processEvent(int type, const QVariantMap &args)
{
    // A handle without a parent passes, so events that arrive before it is attached are still
    // processed.
    const std::shared_ptr<INode> holder = parent();
    if (holder && !std::dynamic_pointer_cast<IGizmo>(holder))
        throw std::runtime_error(
            "Gizmo handle is being attached to a root node that isn't a Gizmo.");
    return Node3DBase::processEvent(type, args);
}

void HandleBase::onGrab() { }

void HandleBase::prepareFrame(std::shared_ptr<sRenderingParams>) { }

// This tests the colour being faded to, not the one on screen, so a handle starts or stops taking
// the mouse as soon as its fade begins. An alpha of 0.01 is stored as 655 of 65535, which equals
// the limit and still counts.
bool HandleBase::isInteractive() const { return m_color.rgba64().alpha() >= kInteractiveAlpha; }

std::shared_ptr<IGizmo> HandleBase::gizmo() const
{
    return std::dynamic_pointer_cast<IGizmo>(parent());
}

std::shared_ptr<IGizmoController> HandleBase::controller() const
{
    return std::dynamic_pointer_cast<IGizmoController>(parent());
}

void HandleBase::applyRenderStateOverride()
{
    if (const ShaderProgramPtr program = m_material->shaderProgram())
        program->setRenderStateOverride(makeRenderStateOverride());
}

void HandleBase::animateColorTo(const QColor &target, std::chrono::milliseconds duration)
{
    if (target == m_color)
        return;
    // Set before the fade starts, so that a repeated call with the same target returns above and
    // does not start a second fade.
    m_color = target;
    const std::shared_ptr<IScene> owner = scene();
    const auto self = std::dynamic_pointer_cast<HandleBase>(sharedSelf());
    // A fade needs the scene's animation centre and a shared pointer to this handle; without
    // either the colour is set directly.
    if (!owner || !self || duration.count() == 0) {
        m_material->color = m_color;
        requestRedraw();
        return;
    }
    const std::shared_ptr<IAnimationCenter> animations = owner->animationCenter();
    using ColorTween = Tween<HandleBase, glm::vec4>;
    // The fade starts from the material's colour, which may be halfway through an earlier fade, so
    // the colour does not jump.
    auto fade = std::make_shared<ColorTween>(
        self, "color",
        sAnimationParams<glm::vec4> { toVec4(m_material->color), toVec4(m_color), duration },
        [](const sAnimationParams<glm::vec4> &range, double t) {
            // Linear blend of all four channels: from alpha 1 to alpha 0, t = 0.25 gives 0.75.
            const float progress = float(t);
            return range.from * (1.0f - progress) + range.to * progress;
        },
        [](const std::shared_ptr<HandleBase> &handle, const glm::vec4 &value) {
            handle->m_material->color = QColor::fromRgbF(value.r, value.g, value.b, value.a);
        },
        nullptr, nullptr, nullptr, animations->clock());
    // The centre reports the changing value through its update; no redraw is asked for here.
    animations->addAnimation(fade);
}

void HandleBase::addControlUnit(MeshDataConstPtr mesh, std::shared_ptr<IMaterial> material,
    const glm::mat4 &local, MeshDataConstPtr colliderMesh)
{
    const auto unit = addUnitWithMesh<ControlUnit>(mesh, std::move(material), local);
    // The collider is separate from the drawn mesh so that a thin shape can have a larger area to
    // grab.
    ColliderMesh::attachTo(unit.get(), colliderMesh ? colliderMesh : mesh);
    setupControlUnit(unit);
}

void HandleBase::setupControlUnit(const std::shared_ptr<ControlUnit> &unit)
{
    unit->setCapture(true);
    // The handle owns the unit and the unit owns these callbacks: plain pointers, so that
    // neither is kept alive by its own callbacks.
    ControlUnit *const self = unit.get();
    // The interactive test comes first, so a handle that is faded out refuses the press without
    // touching the snapshot or the target.
    unit->onPress = [this](const sMouseInfo &info) { return isInteractive() && press(info); };
    unit->onDrag = [this](std::shared_ptr<sMouseAnchor>, const sMouseInfo &info) {
        return isInteractive() && drag(info);
    };
    unit->onDragEnd = [this](std::shared_ptr<sMouseAnchor>, const sMouseInfo &) {
        return isInteractive() && release();
    };
    // A release without a move ends the edit the press began.
    unit->onClick = [self](const sMouseInfo &info) { return self->onDragEnd(nullptr, info); };
    unit->onEnter = [this](const sMouseInfo &) {
        return isInteractive() && reportPointer(int(eMouseEvent::Enter));
    };
    unit->onLeave = [this](const sMouseInfo &) {
        return isInteractive() && reportPointer(int(eMouseEvent::Leave));
    };
}

HandleBase::sDragSnapshot HandleBase::takeDragSnapshot(const sMouseInfo &)
{
    const std::shared_ptr<IScene> owner = scene();
    if (!owner)
        throw std::runtime_error("Can't use gizmo handle that isn't within a scene.");
    const std::shared_ptr<ICamera3D> camera = owner->camera();
    Q_ASSERT_X(camera, "HandleBase::takeDragSnapshot", "give the scene a camera first");
    sDragSnapshot snapshot;
    // Picking uses its own projection, reaching twice as far as the camera's: a far plane of 1000
    // gives a pick distance of 2000.
    snapshot.pickDistance = 2.0f * camera->farZ();
    snapshot.viewDirection = camera->direction();
    snapshot.viewProjection
        = camera->projectionMatrix(kPickNear, snapshot.pickDistance) * camera->viewMatrix();
    // Called through the controller, worldTransform() is meant to give the edited target's matrix;
    // the handle's own follows below. Without a controller targetWorld stays all zero.
    if (const std::shared_ptr<IGizmoController> gizmo = controller())
        snapshot.targetWorld = gizmo->worldTransform();
    snapshot.handleWorld = worldTransform();
    return snapshot;
}

bool HandleBase::press(const sMouseInfo &info)
{
    // An edit needs a gizmo that edits, and picking the scene's camera.
    const std::shared_ptr<IGizmoController> gizmo = controller();
    if (!gizmo)
        return false;
    // Only a scene that lacks a camera is refused here; a handle outside a scene goes on to
    // takeDragSnapshot(), which throws.
    if (const std::shared_ptr<IScene> owner = scene(); owner && !owner->camera())
        return false;
    // Must come before pointUnderCursor(), which picks with the stored snapshot and would
    // otherwise use the one from the previous press.
    m_dragSnapshot = takeDragSnapshot(info);
    if (const std::optional<glm::vec3> point = pointUnderCursor(info)) {
        // Start and current point begin equal, so the displacement is zero until the pointer
        // moves.
        m_dragStart = *point;
        m_dragCurrent = *point;
        // Runs before the edit opens, with the snapshot and both drag points already set for the
        // derived class to read.
        onGrab();
        gizmo->beginEdit(sharedSelf());
    }
    return true;
}

bool HandleBase::drag(const sMouseInfo &info)
{
    if (!gizmo())
        return false;
    // When no point is found, the last one stays in use and the step below repeats the previous
    // position.
    if (const std::optional<glm::vec3> point = pointUnderCursor(info))
        m_dragCurrent = *point;
    // A gizmo that is no controller still has the event accepted, but nothing is edited.
    if (const std::shared_ptr<IGizmoController> gizmo = controller())
        applyDrag(gizmo);
    return true;
}

bool HandleBase::release()
{
    if (!gizmo())
        return false;
    // Passes the same node that press() gave to beginEdit().
    if (const std::shared_ptr<IGizmoController> gizmo = controller())
        gizmo->endEdit(sharedSelf());
    return true;
}

bool HandleBase::reportPointer(int kind)
{
    // The event counts as handled even when there is no gizmo to tell.
    if (const std::shared_ptr<IGizmo> owner = gizmo())
        owner->onHandleEvent(this, kind);
    return true;
}

} // namespace app::renderer
