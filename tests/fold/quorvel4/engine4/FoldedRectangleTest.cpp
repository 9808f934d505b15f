// Engine V4 end to end on the rectangle with one 90-degree crease: two 100 x 100 pt panels
// side by side (200 x 100 flat). Folded, one panel lies flat and the other stands upright, so
// the box is 100 in every direction; the board thickness adds to it. The engine stands the
// folded model centred on x = y = 0 with its lowest point at z = 0.

#include "fold/engine/Snapshot.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "tests/fold/quorvel4/engine4/Layouts.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct FoldCase
{
    const char *what;
    double thickness; // points
    float progress;
    float extentX, extentY, extentZ; // sorted: smallest first
};

void PrintTo(const FoldCase &c, std::ostream *out) { *out << c.what; }

class FoldedRectangleTest : public testing::TestWithParam<FoldCase>
{
};

} // namespace

TEST_P(FoldedRectangleTest, posedBoxFollowsFromThePanels)
{
    const FoldCase &c = GetParam();
    auto drawing
        = std::make_shared<quorvel::DieDrawing>(engine4test::loadLayout("rectangle-crease.json"));
    quorvel::FoldingParameters parameters;
    parameters.thickness = c.thickness;
    const auto engine = quorvel::createEngine(quorvel::V4, drawing, parameters);
    ASSERT_TRUE(engine);
    const auto snapshot = engine->snapshot();

    for (const auto &problem : snapshot->problems)
        EXPECT_EQ(problem->code, 0) << std::hex << problem->code;
    EXPECT_EQ(snapshot->animation->channels.size(), snapshot->bones.empty() ? 0u : 3u)
        << "one channel per hinge";
    EXPECT_EQ(snapshot->geometries.size(), c.thickness > 0 ? 3u : 2u) << "front, back, edge band";

    const auto posed = dielines::transformSnapshot(snapshot, glm::mat4(1.0f), c.progress);
    const quorvel::BoundingBox box = posed->boundingBox();
    std::array<float, 3> extents { box[3] - box[0], box[4] - box[1], box[5] - box[2] };
    std::sort(extents.begin(), extents.end());
    EXPECT_NEAR(extents[0], c.extentX, 0.05f);
    EXPECT_NEAR(extents[1], c.extentY, 0.05f);
    EXPECT_NEAR(extents[2], c.extentZ, 0.05f);
    EXPECT_TRUE(engine->problemsAt(c.progress).empty()) << "the panels stay joined";
    if (c.progress == 1.0f) {
        EXPECT_NEAR(box[0] + box[3], 0.0f, 0.05f) << "centred on x = 0";
        EXPECT_NEAR(box[1] + box[4], 0.0f, 0.05f) << "centred on y = 0";
        EXPECT_NEAR(box[2], 0.0f, 0.05f) << "standing on z = 0";
    }
}

INSTANTIATE_TEST_SUITE_P(Progress, FoldedRectangleTest,
    testing::Values(FoldCase { "flat sheet", 0.0, 0.0f, 0.0f, 100.0f, 200.0f },
        FoldCase { "folded sheet", 0.0, 1.0f, 100.0f, 100.0f, 100.0f },
        FoldCase { "flat board", 2.0, 0.0f, 2.0f, 100.0f, 200.0f }),
    qv::test::NameFromWhat());
