/*
 * Connects a drawable component to its owner node: the owner supplies the world matrix and the
 * scene, and a tracker made on first use supplies the bounds. Visibility changes and scene events
 * only tell that tracker to refresh. Drawing code takes the effective material and passes it to
 * drawItem, which packs it with the owner's matrix and the current pass.
 */
#include "app/renderer/scene/ComponentRenderable.h"

#include "app/renderer/materials/IMaterial.h"
#include "app/renderer/scene/INode.h"
#include "app/renderer/scene/IScene.h"
#include "app/renderer/scene/IVisualInstance3D.h"
#include "app/renderer/scene/ObjectMatrixTracker.h"

#include <stdexcept>

namespace app::renderer {

namespace {

// Static because viewSpaceAABB returns a reference, which must stay valid when there is no
// tracker.
const sViewSpaceAABB kUnjudged { true, 0.0f, 0.0f };

} // namespace

ComponentRenderable::ComponentRenderable(INode *owner)
    : ComponentBase(owner)
{ }

void ComponentRenderable::setVisible(bool visible)
{
    // Events are ignored while hidden, so the bounds may be out of date by the time the component
    // is shown again.
    ComponentBase::setVisible(visible);
    if (visible) {
        if (const auto tracker = matrixTracker())
            tracker->refresh();
    }
}

sEventResult ComponentRenderable::processEvent(int type, const QVariantMap &)
{
    if ((type == int(eSceneEvent::ViewChanged) || type == int(eSceneEvent::TransformChanged))
        && isVisible()) {
        if (const auto tracker = matrixTracker())
            tracker->refresh();
    }
    return {};
}

void ComponentRenderable::resetOwner()
{
    // With the owner cleared and the tracker dropped, matrixTracker can't make another, and later
    // bounds queries take their ownerless answers.
    ComponentBase::resetOwner();
    m_tracker.reset();
}

void ComponentRenderable::setMaterial(std::shared_ptr<IMaterial> material)
{
    m_material = std::move(material);
}

void ComponentRenderable::setOverrideMaterial(std::shared_ptr<IMaterial> material, unsigned)
{
    // The pass is ignored: one override serves every pass, and an empty pointer brings the plain
    // material back.
    m_override = std::move(material);
}

RenderStatePtr ComponentRenderable::renderState() const
{
    const std::shared_ptr<IMaterial> effective = effectiveMaterial();
    return effective ? effective->renderState() : sShaderRenderState::defaultState();
}

std::shared_ptr<IAABB> ComponentRenderable::worldAABB()
{
    const auto tracker = matrixTracker();
    return tracker ? tracker->worldAABB() : nullptr;
}

const sViewSpaceAABB &ComponentRenderable::viewSpaceAABB()
{
    const auto tracker = matrixTracker();
    return tracker ? tracker->viewSpaceAABB() : kUnjudged;
}

std::shared_ptr<ObjectMatrixTracker> ComponentRenderable::matrixTracker()
{
    // An owner that is not a 3D node still gets a tracker, which is then given a null pointer for
    // it.
    if (!m_tracker && owner()) {
        m_tracker = std::make_shared<ObjectMatrixTracker>(
            this, dynamic_cast<IVisualInstance3D *>(owner()));
    }
    return m_tracker;
}

std::shared_ptr<IMaterial> ComponentRenderable::effectiveMaterial() const
{
    return m_override ? m_override : m_material;
}

const glm::mat4 &ComponentRenderable::ownerWorldTransform() const
{
    // Returned by reference, so it has to outlive the call.
    static const glm::mat4 identity(1.0f);
    const INode *holder = owner();
    if (!holder)
        throw std::runtime_error("Can't use ComponentRenderable component without owner.");
    const auto *placed = dynamic_cast<const IVisualInstance3D *>(holder);
    return placed ? placed->worldTransform() : identity;
}

std::shared_ptr<IScene> ComponentRenderable::ownerScene() const
{
    const INode *holder = owner();
    return holder ? holder->scene() : nullptr;
}

sDrawItem ComponentRenderable::drawItem(const std::shared_ptr<IMaterial> &material,
    const std::function<void(std::shared_ptr<IShaderProgram>)> &programBound) const
{
    sDrawItem item;
    const auto scene = ownerScene();
    item.pass = scene ? int(scene->currentPass()) : 0;
    item.material = material;
    item.modelMatrix = ownerWorldTransform();
    // The callback is captured by copy, so the item may outlive the argument, but whatever the
    // callback itself refers to must live until the item is drawn. Without a callback,
    // setupUniforms keeps its default.
    if (programBound)
        item.setupUniforms = [programBound](const std::shared_ptr<IShaderProgram> &program) {
            programBound(program);
        };
    return item;
}

} // namespace app::renderer
