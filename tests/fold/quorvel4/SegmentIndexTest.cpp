#include "fold/quorvel4/SegmentIndex.h"
#include "fold/quorvel4/planarGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Named, not anonymous: the unity build puts this file beside the others of its folder.
namespace segmentindextest {

using namespace quorvel4;
using quorvel::Point2;

constexpr double kPi = 3.141592653589793;

struct Segment
{
    Point2 a, b;
};

// A fixed pseudo-random sequence of numbers in [0, range).
struct Draws
{
    std::uint32_t state;
    double operator()(double range)
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) * range;
    }
};

// The distance between two segments the long way: zero when they cross, else the nearest of
// each end to the other segment.
double distanceBetween(const Segment &p, const Segment &q)
{
    const auto side = [](const Point2 &a, const Point2 &b, const Point2 &c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    if (side(p.a, p.b, q.a) * side(p.a, p.b, q.b) < 0
        && side(q.a, q.b, p.a) * side(q.a, q.b, p.b) < 0)
        return 0.0;
    return std::sqrt(
        std::min({ squaredDistanceToSegment(p.a, q.a, q.b), squaredDistanceToSegment(p.b, q.a, q.b),
            squaredDistanceToSegment(q.a, p.a, p.b), squaredDistanceToSegment(q.b, p.a, p.b) }));
}

// How far apart the boxes of two segments are, the larger gap of the two axes.
double boxGap(const Segment &p, const Segment &q)
{
    const double x = std::max(std::min(p.a.x, p.b.x) - std::max(q.a.x, q.b.x),
        std::min(q.a.x, q.b.x) - std::max(p.a.x, p.b.x));
    const double y = std::max(std::min(p.a.y, p.b.y) - std::max(q.a.y, q.b.y),
        std::min(q.a.y, q.b.y) - std::max(p.a.y, p.b.y));
    return std::max({ x, y, 0.0 });
}

struct DrawingCase
{
    const char *name;
    DrawingBounds bounds;
    std::function<std::vector<Segment>()> segments;
};

void PrintTo(const DrawingCase &c, std::ostream *out) { *out << c.name; }

std::vector<Segment> scattered()
{
    // Short edges everywhere at any angle, some across the drawing, some reaching outside it.
    Draws next { 12345 };
    std::vector<Segment> result;
    for (int i = 0; i < 1500; ++i) {
        const Point2 a { next(1100) - 50, next(700) - 50 };
        const double length = i % 40 == 0 ? 1200.0 : i % 3 == 0 ? next(30) : next(0.5);
        const double angle = next(2 * kPi);
        result.push_back({ a, a + length * Point2(std::cos(angle), std::sin(angle)) });
    }
    return result;
}

std::vector<Segment> noisyOutline()
{
    // A square of 8,000 cuts whose points stray off its sides by up to a third of a cut, as
    // tracing tools write them, and a diagonal crease.
    Draws next { 99 };
    std::vector<Segment> result;
    const Point2 corners[] { { 10, 10 }, { 810, 10 }, { 810, 810 }, { 10, 810 } };
    for (int side = 0; side < 4; ++side) {
        const Point2 from = corners[side], to = corners[(side + 1) % 4];
        const Point2 across = Point2(from.y - to.y, to.x - from.x) / 2000.0 / 3.0;
        Point2 last = from;
        for (int i = 1; i <= 2000; ++i) {
            const Point2 on = from + (to - from) * (double(i) / 2000);
            const Point2 point = i == 2000 ? on : on + across * (next(2) - 1);
            result.push_back({ last, point });
            last = point;
        }
    }
    result.push_back({ corners[0], corners[2] });
    return result;
}

std::vector<Segment> fan()
{
    // 300 creases from one corner of a square of 4,000 cuts to points of its far sides.
    std::vector<Segment> result;
    for (int i = 0; i < 1000; ++i) {
        const double at = 10 + 0.8 * i, next = 10 + 0.8 * (i + 1);
        result.push_back({ { at, 10 }, { next, 10 } });
        result.push_back({ { 810, at }, { 810, next } });
        result.push_back({ { next, 810 }, { at, 810 } });
        result.push_back({ { 10, next }, { 10, at } });
    }
    for (int k = 0; k < 300; ++k) {
        const double along = 1600.0 * (k + 1) / 301;
        result.push_back({ { 10, 10 },
            along < 800 ? Point2(810, 10 + along) : Point2(810 - (along - 800), 810) });
    }
    return result;
}

std::vector<Segment> piled()
{
    // The same lines drawn again and again, long and short, and parallel ones just apart.
    std::vector<Segment> result;
    for (int i = 0; i < 200; ++i) {
        result.push_back({ { 0, 50 }, { 200, 50 } });
        result.push_back({ { 20, 20 + 0.01 * i }, { 180, 20 + 0.01 * i } });
        result.push_back({ { 100, 70 }, { 100.5, 70.2 } });
    }
    return result;
}

std::vector<Segment> crossedPiles()
{
    // Long lines across the drawing, piled and just apart, rising and falling at several angles:
    // pairs of them share several cells of the coarse grids, each at a different one first.
    std::vector<Segment> result;
    for (int i = 0; i < 60; ++i) {
        const double apart = 0.03 * (i % 20);
        result.push_back({ { 0, 100 - apart }, { 200, apart } });
        result.push_back({ { 0, apart }, { 200, 100 - apart } });
        result.push_back({ { 0, 60 + apart }, { 200, 35 + apart } });
        result.push_back({ { 30 + apart, 100 }, { 80 + apart, 0 } });
        result.push_back({ { 0, 100 }, { 200, 100 } });
    }
    return result;
}

std::vector<Segment> notches()
{
    // A side of 1,500 short slanted cuts 0.0156 pt apart, each within reach of some of its
    // neighbours, and the side itself.
    std::vector<Segment> result;
    for (int i = 0; i < 1500; ++i) {
        const double x = 15 + 0.0156 * i;
        result.push_back({ { x, 10 }, { x + 5, 20 } });
    }
    result.push_back({ { 10, 10 }, { 810, 10 } });
    return result;
}

const DrawingCase kDrawings[] = {
    { "scattered", { 0, 0, 1000, 600 }, scattered },
    { "noisyOutline", { 10, 10, 810, 810 }, noisyOutline },
    { "fan", { 10, 10, 810, 810 }, fan },
    { "piled", { 0, 0, 200, 100 }, piled },
    { "crossedPiles", { 0, 0, 200, 100 }, crossedPiles },
    { "notches", { 10, 10, 810, 810 }, notches },
};

constexpr SegmentIndex::Filing kFilings[]
    = { SegmentIndex::Filing::ByBox, SegmentIndex::Filing::SlantedAlongLines };

class SegmentIndexTest : public ::testing::TestWithParam<DrawingCase>
{
protected:
    void findsEverySegmentWithinReachOnce(SegmentIndex::Filing filing);
};

// Every query, at any angle and length, finds each stored segment within its reach once, and no
// segment whose box stays farther from the query's than the reach; also after segments were
// taken out and their ids given out again.
TEST_P(SegmentIndexTest, findsEverySegmentWithinReachOnce)
{
    for (const SegmentIndex::Filing filing : kFilings)
        findsEverySegmentWithinReachOnce(filing);
}

void SegmentIndexTest::findsEverySegmentWithinReachOnce(SegmentIndex::Filing filing)
{
    SCOPED_TRACE(int(filing));
    const std::vector<Segment> segments = GetParam().segments();
    SegmentIndex index(GetParam().bounds, filing);
    std::vector<bool> stored(segments.size(), false);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        index.insert(SegmentIndex::Id(i), segments[i].a, segments[i].b);
        stored[i] = true;
    }
    for (std::size_t i = 0; i < segments.size(); i += 5) {
        index.erase(SegmentIndex::Id(i));
        stored[i] = false;
    }
    for (std::size_t i = 0; i < segments.size(); i += 15) {
        index.insert(SegmentIndex::Id(i), segments[i].a, segments[i].b);
        stored[i] = true;
    }
    EXPECT_EQ(index.size(), std::size_t(std::count(stored.begin(), stored.end(), true)));

    const DrawingBounds &b = GetParam().bounds;
    Draws next { 4242 };
    std::vector<SegmentIndex::Id> found;
    for (int query = 0; query < 500; ++query) {
        Segment q;
        if (query % 4 == 0) {
            q = segments[std::size_t(next(double(segments.size())))]; // a stored one again
        } else {
            const double width = b.maxX - b.minX, height = b.maxY - b.minY;
            q.a = Point2 { b.minX - 20 + next(width + 40), b.minY - 20 + next(height + 40) };
            const double length = query % 7 == 0 ? 2 * width : next(query % 2 ? 40 : 1);
            const double angle = query % 9 == 0 ? 0.0 : next(2 * kPi);
            q.b = q.a + length * Point2(std::cos(angle), std::sin(angle));
        }
        const double reach = query % 3 == 0 ? 0.07 : next(3);
        found.clear();
        index.near(q.a, q.b, reach, found);
        const std::set<SegmentIndex::Id> answer(found.begin(), found.end());
        ASSERT_EQ(answer.size(), found.size()) << "query " << query << " met a segment twice";
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const bool within = stored[i] && distanceBetween(segments[i], q) <= reach;
            const bool met = answer.count(SegmentIndex::Id(i)) != 0;
            if (within) {
                EXPECT_TRUE(met) << "query " << query << " missed segment " << i;
            }
            if (met) {
                EXPECT_TRUE(stored[i]) << "query " << query << " met taken-out segment " << i;
                EXPECT_LE(boxGap(segments[i], q), reach) << "query " << query << ", segment " << i;
            }
        }
    }
}

// The line query finds every segment within its reach, and only segments near() finds.
TEST_P(SegmentIndexTest, theLineQueryKeepsEverySegmentWithinReach)
{
    const std::vector<Segment> segments = GetParam().segments();
    SegmentIndex index(GetParam().bounds, SegmentIndex::Filing::SlantedAlongLines);
    for (std::size_t i = 0; i < segments.size(); ++i)
        index.insert(SegmentIndex::Id(i), segments[i].a, segments[i].b);
    Draws next { 777 };
    std::vector<SegmentIndex::Id> found;
    for (int query = 0; query < 300; ++query) {
        // Stored segments, and pieces of them moved off their lines by up to four reaches.
        const Segment &from = segments[std::size_t(next(double(segments.size())))];
        const double reach = query % 2 == 0 ? 0.07 : next(3);
        const Point2 off { next(8 * reach) - 4 * reach, next(8 * reach) - 4 * reach };
        const Segment q = query % 3 == 0
            ? from
            : Segment { from.a + off + (from.b - from.a) * next(0.5), from.b + off };
        const std::vector<SegmentIndex::Id> near = index.nearInOrder(q.a, q.b, reach);
        found.clear();
        index.nearLine(q.a, q.b, reach, found);
        for (const SegmentIndex::Id id : found)
            EXPECT_TRUE(std::binary_search(near.begin(), near.end(), id)) << "query " << query;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (distanceBetween(segments[i], q) <= reach) {
                EXPECT_EQ(std::count(found.begin(), found.end(), SegmentIndex::Id(i)), 1)
                    << "query " << query << " missed segment " << i;
            }
        }
    }
}

// A long segment cut down piece by piece, as the splits of a long edge at many points along it
// cut it, and then put elsewhere, is found as the same pieces inserted afresh are; so is a
// second one reshaped in turn with it, and one erased and inserted again between its reshapes.
TEST_P(SegmentIndexTest, aReshapedSegmentIsFoundAsTheSameSegmentInsertedAfresh)
{
    const std::vector<Segment> segments = GetParam().segments();
    const DrawingBounds &b = GetParam().bounds;
    SegmentIndex reshaped(b, SegmentIndex::Filing::SlantedAlongLines);
    SegmentIndex afresh(b, SegmentIndex::Filing::SlantedAlongLines);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        reshaped.insert(SegmentIndex::Id(i), segments[i].a, segments[i].b);
        afresh.insert(SegmentIndex::Id(i), segments[i].a, segments[i].b);
    }
    const SegmentIndex::Id first = SegmentIndex::Id(segments.size()), second = first + 1;
    const Point2 low { b.minX, b.minY }, high { b.maxX, b.maxY };
    const Point2 across { b.minX, b.maxY };
    const auto place = [&](SegmentIndex::Id id, const Point2 &from, const Point2 &to) {
        reshaped.reshape(id, from, to);
        afresh.erase(id);
        afresh.insert(id, from, to);
    };
    place(first, low, high);
    place(second, across, high);
    Draws next { 31 };
    for (int step = 0; step <= 40; ++step) {
        SCOPED_TRACE(step);
        const double cut = step / 40.0;
        place(first, low + (high - low) * cut, high);
        if (step % 3 == 0)
            place(second, across, across + (high - across) * (1.0 - cut));
        if (step % 10 == 5) {
            reshaped.erase(first);
            reshaped.insert(first, low + (high - low) * cut, high);
        }
        if (step == 30)
            place(first, low, across); // elsewhere: another line
        for (int query = 0; query < 10; ++query) {
            const Point2 a { b.minX + next(b.maxX - b.minX), b.minY + next(b.maxY - b.minY) };
            const Point2 to = query % 2 == 0 ? a + Point2(next(2), next(2)) : high;
            EXPECT_EQ(reshaped.nearInOrder(a, to, 0.07), afresh.nearInOrder(a, to, 0.07));
        }
    }
    EXPECT_EQ(reshaped.size(), afresh.size());
}

INSTANTIATE_TEST_SUITE_P(Drawings, SegmentIndexTest, ::testing::ValuesIn(kDrawings),
    [](const ::testing::TestParamInfo<DrawingCase> &row) { return std::string(row.param.name); });

// A long segment reshaped from one diagonal of the drawing to the other and back: a short query
// along the line it left no longer meets it, one along the line it took does, as with the
// segment inserted afresh. Its box is the whole drawing either way, so only the cells it is
// filed in tell.
TEST(SegmentIndex, aReshapedLongSegmentIsFiledAlongItsNewLineOnly)
{
    const DrawingBounds bounds { 0, 0, 1000, 1000 };
    SegmentIndex reshaped(bounds);
    SegmentIndex afresh(bounds);
    // Short cuts along the bottom, so that the queries look into cells, not at every segment.
    SegmentIndex::Id id = 0;
    for (; id < 1000; ++id) {
        reshaped.insert(id, { id + 0.1, 1.0 }, { id + 0.9, 1.0 });
        afresh.insert(id, { id + 0.1, 1.0 }, { id + 0.9, 1.0 });
    }
    const SegmentIndex::Id moved = id;
    const Segment diagonal { { 0, 0 }, { 1000, 1000 } };
    const Segment across { { 0, 1000 }, { 1000, 0 } };
    const auto place = [&](const Segment &line) {
        reshaped.reshape(moved, line.a, line.b);
        afresh.erase(moved);
        afresh.insert(moved, line.a, line.b);
    };
    // Whether short queries along `line`, away from the drawing's middle, meet the moved segment.
    const auto metAlong = [&](SegmentIndex &index, const Segment &line) {
        std::vector<bool> met;
        for (const double at : { 0.1, 0.3, 0.7, 0.9 }) {
            const Point2 a = line.a + (line.b - line.a) * at;
            const std::vector<SegmentIndex::Id> near
                = index.nearInOrder(a, a + (line.b - line.a) * 0.002, 0.07);
            met.push_back(std::binary_search(near.begin(), near.end(), moved));
        }
        return met;
    };
    const std::vector<bool> everywhere(4, true), nowhere(4, false);
    reshaped.insert(moved, diagonal.a, diagonal.b);
    afresh.insert(moved, diagonal.a, diagonal.b);
    for (const bool isAcross : { true, false, true }) {
        SCOPED_TRACE(isAcross ? "reshaped across" : "reshaped back along the diagonal");
        place(isAcross ? across : diagonal);
        ASSERT_EQ(metAlong(afresh, diagonal), isAcross ? nowhere : everywhere);
        ASSERT_EQ(metAlong(afresh, across), isAcross ? everywhere : nowhere);
        // Stale cells would break the next reshape, which takes the segment out of them.
        ASSERT_EQ(metAlong(reshaped, diagonal), isAcross ? nowhere : everywhere);
        ASSERT_EQ(metAlong(reshaped, across), isAcross ? everywhere : nowhere);
    }
}

// A long crease from a corner of a square of 20,000 short cuts to its far side meets the cuts by
// its line, a few dozen, not the thousands in its box; and a cut meets the creases by it.
TEST(SegmentIndex, aLongQueryMeetsOnlyTheSegmentsAlongItsLine)
{
    const DrawingBounds bounds { 10, 10, 810, 810 };
    SegmentIndex index(bounds);
    SegmentIndex::Id id = 0;
    for (int i = 0; i < 5000; ++i) {
        const double at = 10 + 0.16 * i, next = 10 + 0.16 * (i + 1);
        index.insert(id++, { at, 10 }, { next, 10 });
        index.insert(id++, { 810, at }, { 810, next });
        index.insert(id++, { next, 810 }, { at, 810 });
        index.insert(id++, { 10, next }, { 10, at });
    }
    for (int k = 0; k < 100; ++k)
        index.insert(id++, { 10, 10 }, { 810, 10 + 8.0 * k });
    std::vector<SegmentIndex::Id> found;
    index.near({ 10, 10 }, { 810, 500 }, 0.07, found);
    // The creases (all share the corner), the cuts at both ends, none from the middle of a side.
    EXPECT_LT(found.size(), 140u);
    EXPECT_GT(found.size(), 100u);
    found.clear();
    index.near({ 400, 10 }, { 400.16, 10 }, 0.07, found);
    EXPECT_LT(found.size(), 10u);
}

// Short slanted cuts side by side: filed along their lines, a cut's query meets some of the
// neighbours by its line rather than the hundreds whose boxes overlap its box.
TEST(SegmentIndex, slantedCutsFiledAlongTheirLinesMeetFewerNeighbours)
{
    const std::vector<Segment> cuts = notches();
    const auto metByTheMiddleCut = [&cuts](SegmentIndex::Filing filing) {
        SegmentIndex index({ 10, 10, 810, 810 }, filing);
        for (std::size_t i = 0; i < cuts.size(); ++i)
            index.insert(SegmentIndex::Id(i), cuts[i].a, cuts[i].b);
        std::vector<SegmentIndex::Id> found;
        index.near(cuts[750].a, cuts[750].b, 0.07, found);
        return found.size();
    };
    const std::size_t byBox = metByTheMiddleCut(SegmentIndex::Filing::ByBox);
    const std::size_t alongLines = metByTheMiddleCut(SegmentIndex::Filing::SlantedAlongLines);
    EXPECT_GT(byBox, 600u);
    EXPECT_LT(alongLines, 300u);
}

// The reach is inclusive: a segment exactly at it is met, one a hair farther is not, at each
// level of the grids (drawings of three sizes).
TEST(SegmentIndex, aSegmentExactlyAtTheReachIsMetAndOnePastItIsNot)
{
    const double reach = 0.0625; // exact in binary, as are the places below
    for (const double scale : { 1.0, 1.0 / 64, 64.0 }) {
        SCOPED_TRACE(scale);
        SegmentIndex index({ 0, 0, 1024 * scale, 1024 * scale });
        const double y = 512 * scale, left = 128 * scale, right = 256 * scale;
        index.insert(7, { left, y }, { right, y });
        index.insert(8, { right + 1, 0 }, { right + 1, 1024 * scale }); // across the drawing
        std::vector<SegmentIndex::Id> found;
        const auto meets = [&](Point2 a, Point2 b, SegmentIndex::Id id) {
            found.clear();
            index.near(a, b, reach, found);
            return std::count(found.begin(), found.end(), id) == 1;
        };
        const double above = y + reach, pastAbove = std::nextafter(above, 1e300);
        EXPECT_TRUE(meets({ left, above }, { right, above }, 7));
        EXPECT_FALSE(meets({ left, pastAbove }, { right, pastAbove }, 7));
        const double beyond = right + reach, pastBeyond = std::nextafter(beyond, 1e300);
        EXPECT_TRUE(meets({ beyond, y - 4 }, { beyond, y + 4 }, 7));
        EXPECT_FALSE(meets({ pastBeyond, y - 4 }, { pastBeyond, y + 4 }, 7));
        const double before = right + 1 - reach, pastBefore = std::nextafter(before, -1e300);
        EXPECT_TRUE(meets({ before, 0 }, { before, 1024 * scale }, 8));
        EXPECT_FALSE(meets({ pastBefore, 0 }, { pastBefore, 1024 * scale }, 8));
    }
}

} // namespace segmentindextest
