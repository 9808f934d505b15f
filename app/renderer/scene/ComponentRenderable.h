#pragma once

#include "app/renderer/core/sDrawItem.h"
#include "app/renderer/scene/ComponentBase.h"
#include "app/renderer/scene/IRenderable.h"

#include <glm/mat4x4.hpp>

namespace app::renderer {

class IScene;
class ObjectMatrixTracker;

// The shared base of the drawable components: materials, the render state of the effective
// material, and world and view-space bounds that follow the owner's moves and the camera. An
// ownerless component has no bounds. Thread that edits the scene; drawn on the GUI thread.
class ComponentRenderable : public ComponentBase, public virtual IRenderable
{
public:
    explicit ComponentRenderable(INode *owner);

    // Making the component visible refreshes its bounds.
    void setVisible(bool visible) override;
    // Refreshes the bounds on ViewChanged and TransformChanged while visible; handles nothing.
    sEventResult processEvent(int type, const QVariantMap &args) override;
    // Drops the bounds tracker with the owner, so it never reaches a destroyed node.
    void resetOwner() override;

    std::shared_ptr<IMaterial> material() const override { return m_material; }
    std::shared_ptr<IMaterial> material() override { return m_material; }
    void setMaterial(std::shared_ptr<IMaterial> material) override;
    std::shared_ptr<IMaterial> overrideMaterial() override { return m_override; }
    void setOverrideMaterial(std::shared_ptr<IMaterial> material, unsigned pass) override;
    RenderStatePtr renderState() const override;
    std::shared_ptr<IAABB> worldAABB() override;
    const sViewSpaceAABB &viewSpaceAABB() override;

    // Empty without owner.
    std::shared_ptr<ObjectMatrixTracker> matrixTracker();
    // The override when set, else the material.
    std::shared_ptr<IMaterial> effectiveMaterial() const;
    // Throws std::runtime_error without owner; identity for an owner that is not 3D.
    const glm::mat4 &ownerWorldTransform() const;
    // Empty without owner.
    std::shared_ptr<IScene> ownerScene() const;
    // The item that draws `material` at the owner's place in the scene's current pass (0 without
    // a scene); `programBound`, when set, runs once the material's program is bound.
    sDrawItem drawItem(const std::shared_ptr<IMaterial> &material,
        const std::function<void(std::shared_ptr<IShaderProgram>)> &programBound) const;

private:
    std::shared_ptr<IMaterial> m_material;
    std::shared_ptr<IMaterial> m_override;
    std::shared_ptr<ObjectMatrixTracker> m_tracker;
};

} // namespace app::renderer
