#pragma once

#include "app/renderer/IComponent.h"

namespace app::renderer {

// The component of pickable geometry. Thread that edits the scene.
class ICollider : public virtual IComponent
{
public:
    ~ICollider() override = default;
};

} // namespace app::renderer
