#include "fold/quorvel4/EdgeParts.h"

#include <gtest/gtest.h>

#include <vector>

// Named, not anonymous: the unity build puts this file beside the others of its folder.
namespace edgepartstest {

using quorvel4::EdgeParts;
using Part = EdgeParts::Part;

std::vector<quorvel4::PointIndex> starts(const std::vector<Part> &parts)
{
    std::vector<quorvel4::PointIndex> result;
    for (const Part &part : parts)
        result.push_back(part.from);
    return result;
}

// The starts of the parts near() finds.
std::vector<quorvel4::PointIndex> near(
    const EdgeParts &parts, double low, double high, double margin)
{
    std::vector<Part> found { Part {} };
    parts.near(low, high, margin, found);
    return starts(found);
}

TEST(EdgeParts, findsThePartsReachingAStretchInOrder)
{
    // The edge 0 to 1, 100 pt long, cut at 30 (point 2) and at 60 (point 3).
    EdgeParts parts(0, 1, 100.0);
    EXPECT_TRUE(parts.whole());
    // Whole, the edge is what the query of it found near it, wherever that lies.
    EXPECT_EQ(near(parts, 40, 50, 0.05), (std::vector<quorvel4::PointIndex> { 0 }));
    EXPECT_EQ(near(parts, 100.06, 120, 0.05), (std::vector<quorvel4::PointIndex> { 0 }));
    parts.replace(Part { 0, 1, 0, 100 }, { Part { 0, 2, 0, 30 }, Part { 2, 1, 30, 100 } });
    parts.replace(Part { 2, 1, 30, 100 }, { Part { 2, 3, 30, 60 }, Part { 3, 1, 60, 100 } });
    EXPECT_FALSE(parts.whole());
    EXPECT_EQ(starts(parts.all()), (std::vector<quorvel4::PointIndex> { 0, 2, 3 }));

    // Within a part, from the part before, and reaching a part only by the margin.
    EXPECT_EQ(near(parts, 40, 50, 0.05), (std::vector<quorvel4::PointIndex> { 2 }));
    EXPECT_EQ(near(parts, 20, 40, 0.05), (std::vector<quorvel4::PointIndex> { 0, 2 }));
    EXPECT_EQ(near(parts, 60.04, 70, 0.05), (std::vector<quorvel4::PointIndex> { 2, 3 }));
    EXPECT_EQ(near(parts, 60.06, 70, 0.05), (std::vector<quorvel4::PointIndex> { 3 }));
    EXPECT_EQ(near(parts, -5, 105, 0.0), (std::vector<quorvel4::PointIndex> { 0, 2, 3 }));
    EXPECT_TRUE(near(parts, 100.1, 120, 0.05).empty());
}

TEST(EdgeParts, keepsPiecesWithinThePartTheyReplace)
{
    // A point snapped to lies a little beyond the part's end along the line; a part taken out
    // leaves a gap.
    EdgeParts parts(0, 1, 10.0);
    parts.replace(Part { 0, 1, 0, 10 }, { Part { 0, 2, 0, 10.004 }, Part { 2, 1, 10.004, 10 } });
    const std::vector<Part> all = parts.all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].toAlong, 10.0);
    EXPECT_EQ(all[1].fromAlong, 10.0);
    EXPECT_EQ(all[1].toAlong, 10.0);

    EdgeParts gap(0, 1, 10.0);
    gap.replace(Part { 0, 1, 0, 10 }, { Part { 0, 2, 0, 4 }, Part { 3, 1, 6, 10 } });
    EXPECT_TRUE(near(gap, 4.5, 5.5, 0.05).empty());
    EXPECT_EQ(starts(gap.all()), (std::vector<quorvel4::PointIndex> { 0, 3 }));
}

} // namespace edgepartstest
