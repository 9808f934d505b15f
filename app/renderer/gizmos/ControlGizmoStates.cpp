/*
 * Keeps three flags for each handle and turns one handle's flags into a colour. setHovered(),
 * grab() and release() rewrite the flags in m_states, while stateColor() works only on the state
 * passed to it. release() ends the dimming but not the hiding, so handles hidden by grab() stay
 * hidden until showAll() or another grab() shows them.
 */
#include "app/renderer/gizmos/ControlGizmoStates.h"

#include <algorithm>

namespace app::renderer {

namespace {

constexpr int kFirstPlane = 3;
constexpr int kFirstRing = 6;

qreal clamp01(qreal value) { return std::clamp<qreal>(value, 0.0, 1.0); }

// The two arrows a plane handle spans.
bool planeSpansArrow(int plane, int arrow)
{
    switch (plane) {
    case 3:
        return arrow == 0 || arrow == 1;
    case 4:
        return arrow == 0 || arrow == 2;
    default:
        return arrow == 1 || arrow == 2;
    }
}

} // namespace

bool ControlGizmoStates::visibleInMode(int index, std::uint8_t mode)
{
    // Mode 1 shows index 5 but not index 6, mode 2 the reverse, mode 3 both, and mode 0 neither.
    return index < kFirstRing ? (mode & 1u) != 0 : (mode & 2u) != 0;
}

QColor ControlGizmoStates::stateColor(
    const sState &state, const QColor &base, float highlight, float dim)
{
    QColor colour = base;
    if (!state.shown) {
        colour.setAlphaF(0.0);
        return colour;
    }
    qreal hue = 0.0;
    qreal saturation = 0.0;
    qreal lightness = 0.0;
    qreal alpha = 0.0;
    // A grey base reports hue -1, which fromHslF() accepts, so the hue goes through unclamped; the
    // other parts must stay within 0 to 1 to give a valid colour.
    base.getHslF(&hue, &saturation, &lightness, &alpha);
    if (state.dimmed)
        return QColor::fromHslF(hue, clamp01(saturation - qreal(dim)),
            clamp01(lightness - qreal(dim)), clamp01(alpha * 0.33))
            .toRgb();
    if (state.highlighted)
        return QColor::fromHslF(hue, saturation, clamp01(lightness + qreal(highlight)),
            clamp01(alpha + qreal(highlight)))
            .toRgb();
    return colour;
}

void ControlGizmoStates::showAll()
{
    for (sState &state : m_states)
        state.shown = true;
}

void ControlGizmoStates::setHovered(int index, bool entered)
{
    for (int i = 0; i < kHandleCount; ++i)
        m_states[std::size_t(i)].highlighted = i == index && entered;
}

void ControlGizmoStates::grab(int index)
{
    if (index < 0 || index >= kHandleCount)
        return;
    for (int i = 0; i < kHandleCount; ++i) {
        sState &state = m_states[std::size_t(i)];
        // With index 1, arrow 0 ends up shown and dimmed, arrow 1 shown and highlighted, and
        // handle 4 hidden.
        if (index < kFirstPlane) {
            const bool arrow = i < kFirstPlane;
            state = { arrow, arrow && i == index, !(arrow && i == index) };
        } else if (index < kFirstRing) {
            const bool inSet = i == index || (i < kFirstPlane && planeSpansArrow(index, i));
            state = { inSet, i == index, i != index };
        } else {
            // Highlight and dimming flags keep their earlier values here.
            state.shown = i == index;
        }
    }
}

void ControlGizmoStates::release()
{
    for (sState &state : m_states)
        state.dimmed = false;
}

} // namespace app::renderer
