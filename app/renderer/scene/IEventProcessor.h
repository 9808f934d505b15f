#pragma once

#include <QVariantMap>

#include <memory>

namespace app::renderer {

class IEventProcessor;

// What handling an event gave: `handled` 0 when nobody handled it, else the innermost object
// that did.
struct sEventResult
{
    int handled = 0;
    std::shared_ptr<IEventProcessor> handler;
};

// The event types of the scene graph; the argument map is empty for all three.
enum class eSceneEvent : int {
    ViewChanged = 0, // the view or projection changed
    Attached = 1, // the node's subtree was just registered with a scene and linked to its parent
    TransformChanged = 2, // world matrices below the node must be recomputed
};

// Something a scene event is delivered to. Thread that edits the scene.
class IEventProcessor
{
public:
    virtual ~IEventProcessor() = default;

    virtual sEventResult processEvent(int type, const QVariantMap &args) = 0;
};

} // namespace app::renderer
