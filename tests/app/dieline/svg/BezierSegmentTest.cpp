/*
 * Checks a cubic segment against values worked out by hand: its box, samples, points, halves,
 * tangents, hits and joints. A segment starts out stale, and asking for its box fills the sample
 * cache that samples() then hands out. samples() does not build the cache itself, so the tests
 * call boundingBox() before they look at samples. Changing a point drops the cache again.
 */
#include "app/dieline/svg/BezierSegment.h"

#include "tests/app/dieline/svg/parser/ParserTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using app::dieline::svg::BezierSegment;
using svgparser::test::near;

namespace {

TEST(BezierSegmentTest, straightSegmentHasTheBoxOfItsEndsFromTwoSamples)
{
    const BezierSegment segment({ 0, 0 }, { 0, 0 }, { 10, 5 }, { 10, 5 });
    EXPECT_TRUE(segment.isStale());
    const auto [low, high] = segment.boundingBox();
    EXPECT_TRUE(near(low, { 0, 0 }));
    EXPECT_TRUE(near(high, { 10, 5 }));
    ASSERT_EQ(segment.samples().size(), 2u);
    EXPECT_EQ(segment.samples().front().t, 0.0);
    EXPECT_EQ(segment.samples().back().t, 1.0);
}

TEST(BezierSegmentTest, curvedBoxIsThatOfTheCurveNotOfTheControlPolygon)
{
    const BezierSegment segment({ 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 });
    const auto [low, high] = segment.boundingBox();
    // The top of this arch is at t = 0.5, where the curve reaches 7.5, not the controls' 10.
    EXPECT_TRUE(near(low, { 0, 0 }));
    EXPECT_TRUE(near(high, { 10, 7.5 }));

    const auto &samples = segment.samples();
    ASSERT_GT(samples.size(), 2u);
    // Parameters are multiples of 1/256, so 0 to 1 holds 257 at most. Such fractions are exact in
    // a double, which is why the loop can compare without a tolerance.
    EXPECT_LE(samples.size(), 257u);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double scaled = samples[i].t * 256.0;
        EXPECT_EQ(scaled, std::floor(scaled)) << "t = " << samples[i].t;
        if (i > 0) {
            EXPECT_LT(samples[i - 1].t, samples[i].t);
        }
        EXPECT_TRUE(near(QPointF(samples[i].x, samples[i].y), segment.pointAt(samples[i].t)));
    }
}

TEST(BezierSegmentTest, coincidentPointsGiveOneBoxPointFromTwoSamples)
{
    const BezierSegment segment({ 3, 4 }, { 3, 4 }, { 3, 4 }, { 3, 4 });
    const auto [low, high] = segment.boundingBox();
    EXPECT_TRUE(near(low, { 3, 4 }));
    EXPECT_TRUE(near(high, { 3, 4 }));
    ASSERT_EQ(segment.samples().size(), 2u);
    EXPECT_TRUE(near(QPointF(segment.samples()[1].x, segment.samples()[1].y), { 3, 4 }));
}

TEST(BezierSegmentTest, cacheIsBuiltOnceKeptByCopiesAndDroppedBySetters)
{
    BezierSegment segment({ 0, 0 }, { 5, 20 }, { 15, -20 }, { 20, 0 });
    segment.boundingBox();
    EXPECT_FALSE(segment.isStale());
    const auto *first = segment.samples().data();
    segment.boundingBox();
    // The same address shows that the second call for the box did not build the samples again.
    EXPECT_EQ(segment.samples().data(), first);

    const BezierSegment copy = segment;
    EXPECT_FALSE(copy.isStale());
    EXPECT_EQ(copy.samples().size(), segment.samples().size());

    segment.setP3({ 40, 0 });
    EXPECT_TRUE(segment.isStale());
    EXPECT_TRUE(segment.samples().empty());
    // The x controls are now 0, 5, 15 and 40, so the right edge is the new end point, which a box
    // kept from before the setter would miss.
    EXPECT_TRUE(near(segment.boundingBox().second, { 40, segment.boundingBox().second.y() }));
}

TEST(BezierSegmentTest, pointAtFollowsTheBernsteinForm)
{
    const BezierSegment segment({ 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 });
    EXPECT_TRUE(near(segment.pointAt(0), { 0, 0 }));
    EXPECT_TRUE(near(segment.pointAt(1), { 10, 0 }));
    EXPECT_TRUE(near(segment.pointAt(0.5), { 5, 7.5 }));
    // The weights at 0.25 are 27, 27, 9 and 1 over 64: x = (90 + 10) / 64 = 1.5625 and y = (270 +
    // 90) / 64 = 5.625.
    EXPECT_TRUE(near(segment.pointAt(0.25), { 1.5625, 5.625 }));
}

TEST(BezierSegmentTest, reflectsAControlPointAboutAPoint)
{
    // The centre comes first: 2 * (1, 1) - (0, 3) = (2, -1).
    EXPECT_TRUE(near(app::dieline::svg::reflectPoint({ 1, 1 }, { 0, 3 }), { 2, -1 }));
}

TEST(BezierSegmentTest, splitHalvesFollowTheCurve)
{
    const BezierSegment segment({ 0, 0 }, { 5, 20 }, { 15, -20 }, { 20, 0 });
    const auto [left, right] = segment.split(0.3);
    EXPECT_TRUE(left.isStale());
    EXPECT_TRUE(near(left.p3(), segment.pointAt(0.3)));
    EXPECT_TRUE(near(right.p0(), segment.pointAt(0.3)));
    // The middle of the left part is 0.3 / 2 = 0.15 on the whole curve, that of the right part 0.3
    // + 0.7 / 2 = 0.65.
    EXPECT_TRUE(near(left.pointAt(0.5), segment.pointAt(0.15)));
    EXPECT_TRUE(near(right.pointAt(0.5), segment.pointAt(0.65)));
}

TEST(BezierSegmentTest, endTangentsRoundTrip)
{
    const BezierSegment segment({ 1, 2 }, { 4, 8 }, { 7, 3 }, { 9, 9 });
    const BezierSegment::sEndTangents tangents = segment.endTangents();
    // Tangents are derivatives, three times the handle: 3 * (4 - 1, 8 - 2) = (9, 18) at the start
    // and 3 * (9 - 7, 9 - 3) = (6, 18) at the end.
    EXPECT_TRUE(near(tangents.startTangent, { 9, 18 }));
    EXPECT_TRUE(near(tangents.endTangent, { 6, 18 }));
    const BezierSegment back(tangents);
    EXPECT_TRUE(near(back.c1(), segment.c1()));
    EXPECT_TRUE(near(back.c2(), segment.c2()));
}

TEST(BezierSegmentTest, hitTestFindsPointsNearTheCurveOnly)
{
    const BezierSegment segment({ 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 });
    double t = -1;
    QPointF hit;
    EXPECT_TRUE(segment.hitTest({ 5, 7.5 }, 0.05, 0.0, &t, &hit));
    EXPECT_NEAR(t, 0.5, 0.01);
    EXPECT_TRUE(near(hit, { 5, 7.5 }, 0.05));
    // This point lies under the arch, inside the box but far from the line, so neither the box nor
    // the enclosed area may count as a hit.
    EXPECT_FALSE(segment.hitTest({ 5, 3 }, 0.05, 0.0));
    EXPECT_FALSE(segment.hitTest({ 50, 50 }, 0.05, 0.0));
}

TEST(BezierSegmentTest, jointTests)
{
    const BezierSegment first({ 0, 0 }, { 1, 0 }, { 9, 0 }, { 10, 0 });
    const BezierSegment mirrored({ 10, 0 }, { 11, 0 }, { 19, 0 }, { 20, 0 });
    const BezierSegment kinked({ 10, 0 }, { 10, 1 }, { 19, 0 }, { 20, 0 });
    EXPECT_TRUE(first.isSmoothWith(mirrored));
    EXPECT_TRUE(first.isMirroredWith(mirrored));
    EXPECT_FALSE(first.isSmoothWith(kinked));
    EXPECT_FALSE(first.isMirroredWith(kinked));

    BezierSegment a({ 0, 0 }, { 1, 0 }, { 8, 0 }, { 10, 0 });
    BezierSegment b({ 10, 0 }, { 10, 3 }, { 19, 0 }, { 20, 0 });
    // The joint changes the segment passed in: the handle of a reaches from (8, 0) to (10, 0), so
    // c1 of b moves to the mirrored (12, 0) and loses its own length of 3.
    a.smoothJointWith(b);
    EXPECT_TRUE(near(b.c1(), { 12, 0 }));
    EXPECT_TRUE(a.isSmoothWith(b));
}

} // namespace
