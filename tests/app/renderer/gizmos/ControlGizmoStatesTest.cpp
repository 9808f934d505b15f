// The control gizmo's handle states: which handles each mode shows, what grabbing each kind of
// handle shows, dims and highlights, how hovering and releasing change that, and the colour of
// every state.
#include "app/renderer/gizmos/ControlGizmoStates.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <string>

using app::renderer::ControlGizmoStates;

namespace {

// One letter per handle 0 to 8: '-' hidden, 'h' shown and highlighted, 'd' shown and dimmed,
// 'o' shown only; a hidden handle is dimmed too unless marked '_'.
std::string describe(const ControlGizmoStates &states)
{
    std::string text;
    for (int i = 0; i < ControlGizmoStates::kHandleCount; ++i) {
        // The state is read afresh for each handle, and position i of the text stands for handle
        // i, so a failed comparison shows at once which handles differ.
        const ControlGizmoStates::sState &s = states.state(i);
        // Visibility is decided first, so the highlight of a hidden handle leaves no trace in the
        // text. A capital 'D' means dimmed and highlighted together; no expected text contains it,
        // so that mix fails a case.
        if (!s.shown)
            text += s.dimmed ? '-' : '_';
        else if (s.dimmed)
            text += s.highlighted ? 'D' : 'd';
        else
            text += s.highlighted ? 'h' : 'o';
    }
    return text;
}

struct ModeCase
{
    const char *what;
    // Works as two bits: 1 shows handles 0 to 5, 2 shows the rings 6 to 8, and 3 shows both
    // groups.
    int mode;
    const char *visible; // one '1' per visible handle
};

// GoogleTest finds this overload by argument lookup and prints the case's name in messages instead
// of its raw bytes.
void PrintTo(const ModeCase &c, std::ostream *out) { *out << c.what; }

class ControlGizmoModeTest : public testing::TestWithParam<ModeCase>
{
};

TEST_P(ControlGizmoModeTest, showsTheHandlesOfTheMode)
{
    std::string visible;
    for (int i = 0; i < ControlGizmoStates::kHandleCount; ++i)
        visible += ControlGizmoStates::visibleInMode(i, std::uint8_t(GetParam().mode)) ? '1' : '0';
    EXPECT_EQ(visible, GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Modes, ControlGizmoModeTest,
    testing::Values(ModeCase { "selection", 0, "000000000" },
        ModeCase { "translation", 1, "111111000" }, ModeCase { "rotation", 2, "000000111" },
        ModeCase { "both", 3, "111111111" }),
    qv::test::NameFromWhat());

struct GrabCase
{
    const char *what;
    int hovered; // -1: none
    int grabbed;
    // Both texts are in the notation of describe().
    const char *whileGrabbed;
    const char *afterRelease;
};

void PrintTo(const GrabCase &c, std::ostream *out) { *out << c.what; }

class ControlGizmoGrabTest : public testing::TestWithParam<GrabCase>
{
};

TEST_P(ControlGizmoGrabTest, showsDimsAndHighlightsPerGrabbedHandle)
{
    const GrabCase &c = GetParam();
    ControlGizmoStates states;
    // Hovering comes before the grab, as with a real pointer. A case with -1 skips it, so no
    // highlight is set.
    if (c.hovered >= 0)
        states.setHovered(c.hovered, true);
    states.grab(c.grabbed);
    EXPECT_EQ(describe(states), c.whileGrabbed);
    states.release();
    // The text is compared only after both calls, so it describes their joint result: everything
    // shown, nothing dimmed, and the hovered handle still highlighted.
    states.showAll();
    EXPECT_EQ(describe(states), c.afterRelease);
}

// Grabbing the XY plane, handle 3, gives "dd-h-----": arrows 0 and 1 stay visible but dimmed, 3 is
// highlighted, and the rest are hidden and dimmed. A grabbed ring hides the others without dimming
// them, hence the '_'. Index 12 is outside 0 to 8, and grabbing it changes nothing.
INSTANTIATE_TEST_SUITE_P(Handles, ControlGizmoGrabTest,
    testing::Values(GrabCase { "X arrow", 0, 0, "hdd------", "hoooooooo" },
        GrabCase { "Z arrow", 2, 2, "ddh------", "oohoooooo" },
        GrabCase { "plane XY spans X and Y", 3, 3, "dd-h-----", "ooohooooo" },
        GrabCase { "plane XZ spans X and Z", 4, 4, "d-d-h----", "oooohoooo" },
        GrabCase { "plane YZ spans Y and Z", 5, 5, "-dd--h---", "ooooohooo" },
        // A ring keeps the highlight and dimming it had; only the others vanish.
        GrabCase { "Y ring", 7, 7, "_______h_", "oooooooho" },
        GrabCase { "not a handle", -1, 12, "ooooooooo", "ooooooooo" }),
    qv::test::NameFromWhat());

struct ColourCase
{
    const char *what;
    // The initialisers below give shown, highlighted and dimmed, in that order.
    ControlGizmoStates::sState state;
    QColor base;
    QColor expected;
};

void PrintTo(const ColourCase &c, std::ostream *out) { *out << c.what; }

class ControlGizmoColourTest : public testing::TestWithParam<ColourCase>
{
};

TEST_P(ControlGizmoColourTest, givesEachStateItsColour)
{
    const ColourCase &c = GetParam();
    // Highlighting adds 0.15 to lightness and alpha: green goes from lightness 0.4 to 0.55, which
    // is (0.1, 1, 0.1), and alpha from 0.85 to 1. Dimming takes lightness to 0.3 and saturation to
    // 0.9, which is (0.03, 0.57, 0.03), and alpha to 0.85 * 0.33 = 0.2805. A hidden handle keeps
    // its colour and gets alpha 0, even when highlighted.
    const QColor colour = ControlGizmoStates::stateColor(c.state, c.base, 0.15f, 0.1f);
    // QColor stores its components as integers, so the trip through HSL and back rounds; an exact
    // comparison would be too strict.
    EXPECT_NEAR(colour.redF(), c.expected.redF(), 1e-3);
    EXPECT_NEAR(colour.greenF(), c.expected.greenF(), 1e-3);
    EXPECT_NEAR(colour.blueF(), c.expected.blueF(), 1e-3);
    EXPECT_NEAR(colour.alphaF(), c.expected.alphaF(), 1e-3);
}

// Green (0, 0.8, 0) is hue 120°, saturation 1, lightness 0.4 in HSL.
INSTANTIATE_TEST_SUITE_P(States, ControlGizmoColourTest,
    testing::Values(ColourCase { "plain", { true, false, false }, QColor::fromRgbF(0, 0.8, 0, 0.85),
                        QColor::fromRgbF(0, 0.8, 0, 0.85) },
        ColourCase { "hidden", { false, true, false }, QColor::fromRgbF(0, 0.8, 0, 0.85),
            QColor::fromRgbF(0, 0.8, 0, 0) },
        ColourCase { "highlighted arrow", { true, true, false }, QColor::fromRgbF(0, 0.8, 0, 0.85),
            QColor::fromRgbF(0.1, 1.0, 0.1, 1.0) },
        ColourCase { "highlighted plane", { true, true, false }, QColor::fromRgbF(0, 0, 1, 0.65),
            QColor::fromRgbF(0.3, 0.3, 1, 0.8) },
        ColourCase { "dimmed", { true, false, true }, QColor::fromRgbF(0, 0.8, 0, 0.85),
            QColor::fromRgbF(0.03, 0.57, 0.03, 0.2805) },
        ColourCase { "dimmed wins over highlighted", { true, true, true },
            QColor::fromRgbF(0, 0.8, 0, 0.85), QColor::fromRgbF(0.03, 0.57, 0.03, 0.2805) }),
    qv::test::NameFromWhat());

} // namespace
