/*
 * Builds the gizmo's handles and keeps their visibility and colour in step with the mode, the
 * hover and the drag. prepare() builds them on the first frame that has a document scene with a
 * profile; before that the handle array holds nulls, which is why the loops test each entry.
 * Events change m_states, and updateColours() turns the states into colour fades. An edit runs
 * from beginEdit() to endEdit(), which goes back through setMode() to restore what the grab
 * changed.
 */
#include "app/renderer/preview/QuorvelControlGizmo.h"

#include "app/renderer/core/makeRenderStateOverride.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/gizmos/HandleArrow.h"
#include "app/renderer/gizmos/HandlePlane.h"
#include "app/renderer/gizmos/HandleRotation.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/renderer/scene/StandardShapes.h"
#include "app/renderer/scene/Surface3D.h"

#include <chrono>

namespace app::renderer {

namespace {

// Index of the first ring in m_handles; beginEdit() casts every handle from here on to
// HandleRotation.
constexpr int kFirstRing = 6;
constexpr float kSphereRadius = 11.25f;

// The arguments are where the handle's own x, y and z axes end up. An arrow points along its own
// x, so columns(y, z, x) turns it to Y.
glm::mat3 columns(const glm::vec3 &c0, const glm::vec3 &c1, const glm::vec3 &c2)
{
    return glm::mat3(c0, c1, c2);
}

QColor red(double alpha) { return QColor::fromRgbF(1.0, 0.0, 0.0, alpha); }
QColor green(double alpha) { return QColor::fromRgbF(0.0, 0.8, 0.0, alpha); }
QColor blue(double alpha) { return QColor::fromRgbF(0.0, 0.0, 1.0, alpha); }

} // namespace

QuorvelControlGizmo::QuorvelControlGizmo(VisualProfile::sControlGizmoParams parameters)
    : m_parameters(parameters)
{ }

void QuorvelControlGizmo::buildHandles(const std::shared_ptr<IRenderer> &renderer)
{
    if (m_built)
        return;
    const auto documentScene = std::dynamic_pointer_cast<QuorvelScene>(scene());
    const std::shared_ptr<VisualProfile> profile
        = documentScene ? documentScene->visualProfile() : nullptr;
    // m_built stays false, so the next prepare() tries again.
    if (!profile)
        return;
    const auto lineWidth = float(profile->gizmoLineWidth());
    const glm::vec3 x(1, 0, 0);
    const glm::vec3 y(0, 1, 0);
    const glm::vec3 z(0, 0, 1);

    HandleArrow::sArrowParams arrow;
    arrow.length = 14.0f;
    arrow.lineWidth = lineWidth;
    arrow.thickness = 1.0f;
    arrow.tipLength = 4.0f;
    arrow.segments = 3;
    HandlePlane::sPlaneParams plane;
    // The square is thin along its own y, so the second column of its transform becomes its
    // normal; the rings likewise turn about their own y.
    plane.size = glm::vec3(2.25f, 0.1f, 2.25f);
    plane.offset = glm::vec3(2.7f, 0.0f, 2.7f);
    HandleRotation::sCircleParams ring;
    ring.radius = 12.0f;
    ring.tubeRadius = 1.0f;
    ring.sphereRadius = kSphereRadius;
    ring.lineWidth = lineWidth;
    ring.segments = 8;

    // The order is fixed: three arrows, three planes, three rings. ControlGizmoStates, kFirstRing
    // and callers of handle() address the handles by these positions.
    m_handles = {
        std::make_shared<HandleArrow>(renderer, arrow.withTransform(columns(x, y, z), red(0.85))),
        std::make_shared<HandleArrow>(renderer, arrow.withTransform(columns(y, z, x), green(0.85))),
        std::make_shared<HandleArrow>(renderer, arrow.withTransform(columns(z, x, y), blue(0.85))),
        std::make_shared<HandlePlane>(
            renderer, HandlePlane::sPlaneParamsWithTransform(plane, columns(y, z, x), blue(0.65))),
        std::make_shared<HandlePlane>(
            renderer, HandlePlane::sPlaneParamsWithTransform(plane, columns(x, y, z), green(0.65))),
        std::make_shared<HandlePlane>(
            renderer, HandlePlane::sPlaneParamsWithTransform(plane, columns(y, x, z), red(0.65))),
        std::make_shared<HandleRotation>(
            renderer, ring.withTransform(columns(y, -z, x), blue(0.85))),
        std::make_shared<HandleRotation>(
            renderer, ring.withTransform(columns(x, -y, z), green(0.85))),
        std::make_shared<HandleRotation>(renderer, ring.withTransform(columns(y, x, z), red(0.85))),
    };
    for (const std::shared_ptr<HandleBase> &handle : m_handles)
        addChild(handle);

    m_backdrop = std::make_shared<Node3DBase>();
    addChild(m_backdrop);
    const std::shared_ptr<Surface3D> surface = Surface3D::attachTo(m_backdrop.get());
    // The sphere is slightly smaller than the rings' sphereRadius, 11.25 * 0.975, about 10.97, so
    // the two surfaces do not coincide.
    surface->setMeshData(StandardSphere::makeMesh(3, kSphereRadius * 0.975f));
    const std::shared_ptr<ColorMaterialBase> material = ColorMaterial<AlphaColorMarker>::create(
        renderer, QColor::fromRgbF(0.35, 0.35, 0.35, 0.05));
    if (const ShaderProgramPtr program = material->shaderProgram())
        program->setRenderStateOverride(makeRenderStateOverride());
    surface->setMaterial(material);

    m_built = true;
    // Applies a mode that was set before the handles existed.
    setMode(m_mode);
}

void QuorvelControlGizmo::prepare(std::shared_ptr<sRenderingParams> params)
{
    // Comes first so that handles built in this frame are already children when the base class and
    // the loop below prepare them.
    buildHandles(params->renderer);
    GizmoControl::prepare(params);
    for (const std::shared_ptr<HandleBase> &handle : m_handles) {
        if (handle)
            handle->prepareFrame(params);
    }
    updateColours();
}

void QuorvelControlGizmo::setMode(std::uint8_t mode)
{
    // During a drag the new mode is dropped, not stored, so the caller has to set it again
    // afterwards.
    if (isEditing())
        return;
    m_mode = mode;
    for (int i = 0; i < ControlGizmoStates::kHandleCount; ++i) {
        if (const std::shared_ptr<HandleBase> &handle = m_handles[std::size_t(i)])
            handle->setVisible(ControlGizmoStates::visibleInMode(i, mode));
    }
    m_states.showAll();
    // The backdrop belongs to the rings: modes 2 and 3 show it, mode 1 hides it.
    if (m_backdrop)
        m_backdrop->setVisible((mode & 2u) != 0);
    updateColours();
}

void QuorvelControlGizmo::onHandleEvent(INode *handle, int kind)
{
    if (isEditing() || (kind != 3 && kind != 4))
        return;
    // Kind 3 is the pointer entering the handle, kind 4 leaving it.
    m_states.setHovered(indexOf(handle), kind == 3);
    updateColours();
}

void QuorvelControlGizmo::beginEdit(const std::shared_ptr<INode> &handle)
{
    GizmoControl::beginEdit(handle);
    if (m_backdrop)
        m_backdrop->setVisible(false);
    // A node that is not one of the nine handles still hides the backdrop but changes no handle
    // state.
    const int index = indexOf(handle.get());
    if (index < 0)
        return;
    m_states.grab(index);
    if (index >= kFirstRing)
        std::static_pointer_cast<HandleRotation>(m_handles[std::size_t(index)])->setDragging(true);
    updateColours();
}

void QuorvelControlGizmo::endEdit(const std::shared_ptr<INode> &handle)
{
    // The base class has to end the edit first, because setMode() below does nothing while
    // isEditing() holds.
    GizmoControl::endEdit(handle);
    if (const auto ring = std::dynamic_pointer_cast<HandleRotation>(handle))
        ring->setDragging(false);
    m_states.release();
    setMode(m_mode);
}

// Compares by identity and returns -1 for a node that is not a handle, which includes any node
// before the build.
int QuorvelControlGizmo::indexOf(const INode *handle) const
{
    for (int i = 0; i < ControlGizmoStates::kHandleCount; ++i) {
        const std::shared_ptr<HandleBase> &candidate = m_handles[std::size_t(i)];
        if (candidate && static_cast<const INode *>(candidate.get()) == handle)
            return i;
    }
    return -1;
}

void QuorvelControlGizmo::updateColours()
{
    bool changed = false;
    for (int i = 0; i < ControlGizmoStates::kHandleCount; ++i) {
        const std::shared_ptr<HandleBase> &handle = m_handles[std::size_t(i)];
        if (!handle)
            continue;
        // Starts from the stored colour rather than the current one, so repeated state changes do
        // not add up.
        const QColor colour = ControlGizmoStates::stateColor(
            m_states.state(i), handle->storedColor(), m_parameters.a, m_parameters.b);
        if (colour != handle->color()) {
            handle->animateColorTo(colour, std::chrono::milliseconds(m_parameters.duration));
            changed = true;
        }
    }
    // prepare() calls this every frame, so an unconditional request would keep the preview
    // redrawing without end.
    if (changed)
        requestRedraw();
}

} // namespace app::renderer
