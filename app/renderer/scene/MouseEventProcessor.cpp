/*
 * Sorts raw mouse events into callbacks with two pieces of state: m_anchor, held from press to
 * release, and m_dragStarted, which tells a drag from a click.
 */
#include "app/renderer/scene/MouseEventProcessor.h"

namespace app::renderer {

bool MouseEventProcessor::processMouseEvent(int kind, const sMouseInfo &info)
{
    if (onEvent)
        onEvent(kind, info);
    switch (eMouseEvent(kind)) {
    case eMouseEvent::Press:
        m_anchor = std::make_shared<sMouseAnchor>(info);
        m_dragStarted = false;
        return onPress ? onPress(info) : m_capture;
    case eMouseEvent::Move: {
        if (!m_anchor)
            return onHover ? onHover(info) : false;
        bool result = false;
        if (!m_dragStarted) {
            m_dragStarted = true;
            result = onDragStart ? onDragStart(info) : false;
        }
        // The first move of a drag calls onDragStart and then onDrag with the same info; when both
        // are set, onDrag's result is the one returned.
        if (onDrag)
            result = onDrag(m_anchor, info);
        return result;
    }
    case eMouseEvent::Release: {
        if (!m_anchor || !m_dragStarted) {
            m_anchor.reset();
            return onClick ? onClick(info) : false;
        }
        // The callback keeps the anchor past the release.
        const std::shared_ptr<sMouseAnchor> anchor = std::move(m_anchor);
        // The member is empty before onDragEnd runs, so isCaptured() is already false inside the
        // callback.
        m_anchor.reset();
        return onDragEnd ? onDragEnd(anchor, info) : false;
    }
    case eMouseEvent::Enter:
        return onEnter ? onEnter(info) : false;
    case eMouseEvent::Leave:
        return onLeave ? onLeave(info) : false;
    }
    return false;
}

} // namespace app::renderer
