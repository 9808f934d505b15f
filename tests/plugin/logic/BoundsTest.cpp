/*
 * Checks the arithmetic of a rectangle given as left, top, right, bottom, with y growing upwards.
 */
#include "plugin/logic/Bounds.h"

#include <gtest/gtest.h>

using plugin::logic::Bounds;

namespace {

TEST(BoundsTest, emptyRectanglesNeitherIntersectNorEqual)
{
    const Bounds empty;
    EXPECT_TRUE(empty.isEmpty());
    // An empty rectangle does not equal even another empty one, so isEmpty() is the way to test
    // for it.
    EXPECT_FALSE(empty == Bounds());
    EXPECT_FALSE(empty.intersects(Bounds(-10, 10, 10, -10)));
    EXPECT_EQ(empty.centreX(), 0);
    EXPECT_EQ(empty.centreY(), 0);
    // A rectangle of no size at a given point is not empty.
    EXPECT_FALSE(Bounds(0, 0, 0, 0).isEmpty());
}

TEST(BoundsTest, touchingCountsAsIntersecting)
{
    const Bounds a(0, 100, 100, 0);
    EXPECT_TRUE(a.intersects(Bounds(100, 200, 200, 100)));
    EXPECT_FALSE(a.intersects(Bounds(100.5, 200, 200, 100)));
    EXPECT_FALSE(a.intersects(Bounds(0, -1, 100, -50)));
}

TEST(BoundsTest, growsKeepingTheBottomLeftAndMovesByTheCentre)
{
    Bounds b(10, 50, 60, 20);
    // The width of 50 grows to 100 by moving the right edge to 110; the height of 30 already
    // exceeds 10 and stays.
    b.growTo(100, 10);
    EXPECT_EQ(b, Bounds(10, 50, 110, 20));
    b.growTo(0, 80);
    EXPECT_EQ(b, Bounds(10, 100, 110, 20));
    b.centreAt(0, 0);
    EXPECT_EQ(b, Bounds(-50, 40, 50, -40));
    b.inflate(5, 10);
    EXPECT_EQ(b, Bounds(-55, 50, 55, -50));
    b.translate(5, -50);
    EXPECT_EQ(b, Bounds(-50, 0, 60, -100));
}

} // namespace
