#pragma once

#include "app/renderer/scene/IEventProcessor.h"

#include <cstdint>

namespace app::renderer {

// Every object of the preview's scene tree, node or component: a process-wide unique id, a
// visibility flag and the event entry point. Thread that edits the scene; the flag is also
// read by the update worker.
class ISceneObject : public virtual IEventProcessor
{
public:
    ~ISceneObject() override = default;

    virtual std::uint64_t id() const = 0;
    // Invisible objects are left out of render sets, subtree bounds, the scene's tick, frame
    // preparation and renderer and backend notifications; registration ignores the flag.
    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
};

using SceneObjectPtr = std::shared_ptr<ISceneObject>;

} // namespace app::renderer
