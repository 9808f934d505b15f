#pragma once

#include "app/renderer/scene/IComponent.h"
#include "app/renderer/scene/SceneObjectBase.h"

namespace app::renderer {

// A leaf of a node. The owner is fixed at construction (`addComponent` does not set it) and
// cleared by the owner's destructor. Handles no event. Thread that edits the scene.
class ComponentBase : public SceneObjectBase,
                      public virtual IEventProcessor,
                      public virtual IComponent
{
public:
    // `owner` may be null.
    explicit ComponentBase(INode *owner);

    sEventResult processEvent(int type, const QVariantMap &args) override;
    INode *owner() override { return m_owner; }
    using IComponent::owner;
    void resetOwner() override;

private:
    INode *m_owner;
};

} // namespace app::renderer
