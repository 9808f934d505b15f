#pragma once

#include "app/renderer/IEventProcessor.h"

namespace app::renderer {

// Every object of the preview's scene tree, node or component. Thread that edits the scene.
class ISceneObject : public virtual IEventProcessor
{
public:
    ~ISceneObject() override = default;
};

} // namespace app::renderer
