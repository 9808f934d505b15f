#pragma once

#include "app/renderer/scene/IMouseEventProcessor.h"

#include <functional>
#include <memory>

namespace app::renderer {

// Turns the raw event stream into press, click, hover, drag and enter/leave callbacks. Any move
// after a press starts a drag, and a release after a drag is never a click. The owner assigns
// the callbacks directly; a missing one leaves the event unconsumed (a press then reports the
// capture flag). GUI thread.
class MouseEventProcessor : public virtual IMouseEventProcessor
{
public:
    using InfoCallback = std::function<bool(const sMouseInfo &)>;
    using DragCallback = std::function<bool(std::shared_ptr<sMouseAnchor>, const sMouseInfo &)>;

    bool processMouseEvent(int kind, const sMouseInfo &info) override;
    // A press is held and capture is on.
    bool isCaptured() const override { return m_anchor && m_capture; }

    bool capture() const { return m_capture; }
    void setCapture(bool capture) { m_capture = capture; }

    InfoCallback onPress;
    InfoCallback onClick;
    InfoCallback onHover;
    InfoCallback onDragStart;
    DragCallback onDrag;
    DragCallback onDragEnd;
    InfoCallback onEnter;
    InfoCallback onLeave;
    // Sees every event first; its result is ignored.
    std::function<void(int, const sMouseInfo &)> onEvent;

private:
    bool m_dragStarted = false;
    bool m_capture = false;
    std::shared_ptr<sMouseAnchor> m_anchor;
};

} // namespace app::renderer
