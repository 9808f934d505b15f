#include "fold/quorvel4/NestedIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

namespace {

using quorvel4::DrawingBounds;

DrawingBounds box(double x0, double y0, double x1, double y1)
{
    DrawingBounds bounds;
    bounds.minX = x0;
    bounds.minY = y0;
    bounds.maxX = x1;
    bounds.maxY = y1;
    return bounds;
}

// Every child whose box holds the point comes back, in the order added, whatever the sizes of
// the boxes (a grid of small holes, boxes over many cells, boxes far out) and wherever the point
// lies, on a box's edge included.
TEST(NestedIndexTest, givesEveryChildWhoseBoxHoldsThePointInOrder)
{
    std::vector<DrawingBounds> boxes;
    for (int i = 0; i < 400; ++i) {
        const double x = 8.0 * (i % 20), y = 8.0 * (i / 20);
        boxes.push_back(box(x + 2, y + 2, x + 6, y + 6));
    }
    boxes.push_back(box(-1000, -1000, 1000, 1000)); // over many cells
    boxes.push_back(box(1e300, 1e300, 2e300, 2e300)); // beyond the grid's reach
    std::mt19937 random(7);
    std::uniform_real_distribution<double> size(0.0, 30.0), place(-10.0, 170.0);
    for (int i = 0; i < 200; ++i) {
        const double x = place(random), y = place(random);
        boxes.push_back(box(x, y, x + size(random), y + size(random)));
    }
    quorvel4::NestedIndex index;
    for (const DrawingBounds &bounds : boxes)
        index.add(bounds);

    std::vector<quorvel::Point2> points { { 2, 2 }, { 6, 6 }, { 4, 4 }, { 7, 7 },
        { 1.5e300, 1.5e300 }, { -5000, 0 }, { 1e301, 0 } };
    for (int i = 0; i < 2000; ++i)
        points.push_back({ place(random), place(random) });
    for (const quorvel::Point2 &point : points) {
        std::vector<std::size_t> holding;
        for (std::size_t child = 0; child < boxes.size(); ++child) {
            if (boxes[child].contains(point))
                holding.push_back(child);
        }
        const std::vector<std::size_t> near = index.near(point);
        ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
        ASSERT_TRUE(std::includes(near.begin(), near.end(), holding.begin(), holding.end()))
            << point.x << ", " << point.y;
        // The grid narrows the search: a point among the small holes meets a few of them.
        if (point.x >= 0 && point.x <= 160 && point.y >= 0 && point.y <= 160) {
            EXPECT_LT(near.size(), 100u);
        }
    }
}

TEST(NestedIndexTest, anEmptyIndexGivesNoChild)
{
    EXPECT_TRUE(quorvel4::NestedIndex().near({ 0, 0 }).empty());
}

} // namespace
