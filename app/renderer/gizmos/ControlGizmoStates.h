#pragma once

#include <QColor>

#include <array>
#include <cstdint>

namespace app::renderer {

// What the control gizmo shows of its nine handles (arrows X, Y, Z at 0 to 2, planes with
// normals Z, Y, X at 3 to 5, rings about Z, Y, X at 6 to 8): which handles a mode shows,
// which are shown, highlighted and dimmed while the pointer hovers and while one is dragged,
// and the colour each state gives a handle. Owned by the gizmo; thread of the preview frames.
class ControlGizmoStates
{
public:
    static constexpr int kHandleCount = 9;

    struct sState
    {
        bool shown = true;
        bool highlighted = false;
        bool dimmed = false;
    };

    // Bit 0 of the mode shows the arrows and planes, bit 1 the rings.
    static bool visibleInMode(int index, std::uint8_t mode);
    // Hidden: transparent. Dimmed (before highlighted): less saturated and darker by `dim` in
    // HSL, a third as opaque. Highlighted: lighter and more opaque by `highlight`.
    static QColor stateColor(const sState &state, const QColor &base, float highlight, float dim);

    const sState &state(int index) const { return m_states.at(std::size_t(index)); }
    // Every handle shown again, as after a mode change.
    void showAll();
    // Entering a handle highlights it alone; leaving clears every highlight. -1: no handle.
    void setHovered(int index, bool entered);
    // The states while the handle at `index` is dragged: an arrow shows the arrows, the others
    // dimmed; a plane shows itself and the two arrows it spans, those dimmed; a ring shows
    // itself alone.
    void grab(int index);
    // Ends every dimming; highlights stay for the handle still under the pointer.
    void release();

private:
    std::array<sState, kHandleCount> m_states {};
};

} // namespace app::renderer
