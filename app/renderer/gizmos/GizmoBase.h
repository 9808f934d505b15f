#pragma once

#include "app/renderer/scene/IGizmo.h"
#include "app/renderer/scene/ISceneStages.h"
#include "app/renderer/scene/Node3DBase.h"

#include <glm/vec3.hpp>

#include <optional>

namespace app::renderer {

// What every gizmo does: it hangs under its target (put there by the target's
// `attachGizmo`), follows it with the target's whole transform while active or with its
// position only while inactive, and, with a screen size, rescales itself before every frame so
// that its largest dimension spans that many pixels at its position. Drawn in the scene's
// overlay pass. Thread that edits the scene and prepares the frames (the GUI thread).
class GizmoBase : public virtual Node3DBase,
                  public virtual IGizmo,
                  public virtual IRenderPreparationStage
{
public:
    std::shared_ptr<const IVisualInstance3D> target() const override;
    std::shared_ptr<IVisualInstance3D> target() override;
    void onAttached() override { updateParentTransform(); }
    std::optional<float> screenSize() const override { return m_screenSize; }
    void setScreenSize(std::optional<float> pixels) override { m_screenSize = pixels; }
    void onHandleEvent(INode *, int) override { }
    bool isActive() const override { return m_active; }
    // While a gizmo controller edits, only the flag is stored; the edit's end applies it.
    void setActive(bool active) override;

    // Inactive: at the target's world position with identity rotation and unit scale; active:
    // exactly on the target's frame. The gizmo's own local matrix is dropped either way.
    void applyParentMode() override;
    // Like a node's, but while inactive the local translation takes the target's world
    // position, rotation and scale staying the gizmo's own.
    void updateParentTransform() override;
    // The constant screen size: needs the frame's target framebuffer and camera.
    void prepare(std::shared_ptr<sRenderingParams> params) override;

    // The size of the gizmo's own geometry in its own space, measured once from the first
    // frame in which its renderables have a proper box; empty until then.
    std::optional<glm::vec3> extent();

private:
    bool m_active = true;
    std::optional<float> m_screenSize;
    std::optional<glm::vec3> m_extent;
};

} // namespace app::renderer
