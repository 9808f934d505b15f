/*
 * Checks that aux::centerWindowRect leaves a window alone when enough of it shows on the screen,
 * and otherwise centres it there with its size unchanged.
 */
#include "app/common/WindowPlacement.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <ostream>

namespace {

struct PlacementCase
{
    const char *what;
    // Offset of the 100 by 100 window's top left corner from the primary screen's bottom
    // right pixel.
    int dx;
    int dy;
    bool kept;
};

void PrintTo(const PlacementCase &c, std::ostream *out) { *out << c.what; }

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(WindowPlacementTest, keptWhenEnoughShowsElseCentred)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect::right() is the last pixel inside, so the overlap is 1 - dx wide and 1 - dy high: -50
    // and -49 give 51 by 50. That stays, while 50 by 50 moves.
    const QRect window(screen.right() + GetParam().dx, screen.bottom() + GetParam().dy, 100, 100);

    const QRect placed = aux::centerWindowRect(window);
    if (GetParam().kept) {
        EXPECT_EQ(placed, window);
    } else {
        EXPECT_EQ(placed.size(), window.size());
        EXPECT_EQ(placed.center(), screen.center());
    }
}

INSTANTIATE_TEST_SUITE_P(Overlaps, WindowPlacementTest,
    ::testing::Values(PlacementCase { "inside", -300, -300, true },
        PlacementCase { "overlap 51 by 50 stays", -50, -49, true },
        PlacementCase { "overlap 50 by 51 stays", -49, -50, true },
        PlacementCase { "overlap 50 by 50 moves", -49, -49, false },
        PlacementCase { "off screen moves", 5000, 5000, false }),
    qv::test::NameFromWhat {});

TEST(WindowPlacementEdgeTest, windowLargerThanTheScreenStays)
{
    // Nearly all of this window lies off the screen though it covers the screen whole, so a rule
    // asking for a fixed share of the window would move it.
    const QRect huge(-100000, -100000, 200000, 200000);
    EXPECT_EQ(aux::centerWindowRect(huge), huge);
}

} // namespace
