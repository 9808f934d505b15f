#pragma once

#include "app/renderer/scene/ISceneObject.h"

#include <memory>

namespace app::renderer {

class INode;

// A leaf attached to one node, its owner: drawables and colliders. Thread that edits the
// scene.
class IComponent : public virtual ISceneObject
{
public:
    ~IComponent() override = default;

    // Not owned; null without owner.
    virtual INode *owner() = 0;
    // What the first form returns.
    virtual const INode *owner() const;
    // Forgets the owner; the owner calls it when it is destroyed.
    virtual void resetOwner() = 0;
};

using ComponentPtr = std::shared_ptr<IComponent>;

} // namespace app::renderer
