#pragma once

#include <QSizeF>

#include <glm/vec2.hpp>

namespace app::renderer {

// Mouse event kinds: 0 press, 1 move, 2 release, 3 pointer enters the object, 4 pointer leaves
// it.
enum class eMouseEvent : int { Press = 0, Move = 1, Release = 2, Enter = 3, Leave = 4 };

// One mouse event.
struct sMouseInfo
{
    glm::vec2 pointer { 0.0f }; // pixels of the preview item, origin top left, y down
    int buttons = 0; // Qt mouse-button bits held, bit 0 the left button
    QSizeF viewport { -1.0, -1.0 }; // size of the preview item in pixels

    glm::vec2 position() const { return pointer; }
    glm::vec2 viewportSize() const
    {
        return glm::vec2(float(viewport.width()), float(viewport.height()));
    }
};

// The press a drag belongs to.
struct sMouseAnchor
{
    sMouseAnchor() = default;
    explicit sMouseAnchor(const sMouseInfo &info)
        : position(info.position())
        , buttons(info.buttons)
    { }
    sMouseAnchor(const glm::vec2 &at, int held)
        : position(at)
        , buttons(held)
    { }

    glm::vec2 position { 0.0f };
    int buttons = 0;
};

// Anything that consumes mouse events: the scene and the clickable parts of gizmo handles. GUI
// thread.
class IMouseEventProcessor
{
public:
    virtual ~IMouseEventProcessor() = default;

    // True when the event was consumed.
    virtual bool processMouseEvent(int kind, const sMouseInfo &info) = 0;
    // True while this object must receive every event whatever is under the pointer.
    virtual bool isCaptured() const = 0;
};

} // namespace app::renderer
