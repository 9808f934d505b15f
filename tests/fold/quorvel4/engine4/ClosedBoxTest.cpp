// Real cartons folded end to end: at progress 1 every panel meets its neighbours (no broken
// shape) and the folded model fills the carton's outer size, which is its mid-surface size
// plus one board thickness in every direction (half a thickness on each face).

#include "fold/engine/Snapshot.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "tests/fold/quorvel4/engine4/Layouts.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

namespace {

// The cartons' mid-surface sizes, from their drawings:
// - tuck-end-box.json: a reverse tuck end carton, body panels 100 (front, back) and 60 (sides)
//   wide and 150 high, standing on its bottom lid;
// - the built-in pizza box: base 879.03 square (2 * (539.515 - 100), its front wall crease at
//   x = 100 and the base centred on the bottom anchor), walls 90 high, and a lid 6 wider than
//   the base on each side whose side flaps hang outside the side walls.
constexpr float kPizzaBase = 879.03003f;

struct CartonCase
{
    const char *what;
    const char *layout;
    double thickness;
    float sizeX, sizeY, sizeZ; // mid-surface size of the folded carton
};

void PrintTo(const CartonCase &c, std::ostream *out) { *out << c.what; }

class ClosedCartonTest : public testing::TestWithParam<CartonCase>
{
};

} // namespace

TEST_P(ClosedCartonTest, foldsShutToItsOuterSize)
{
    const CartonCase &c = GetParam();
    auto drawing = std::make_shared<quorvel::DieDrawing>(engine4test::loadLayout(c.layout));
    quorvel::FoldingParameters parameters;
    parameters.thickness = c.thickness;
    const auto engine = quorvel::createEngine(quorvel::V4, drawing, parameters);
    ASSERT_TRUE(engine);
    const auto snapshot = engine->snapshot();
    for (const auto &problem : snapshot->problems)
        EXPECT_EQ(problem->code, 0)
            << "only diagnostic overlays, got " << std::hex << problem->code;

    EXPECT_TRUE(engine->problemsAt(0.5).empty()) << "panels stay joined while folding";
    EXPECT_TRUE(engine->problemsAt(1.0).empty()) << "panels meet when folded";

    const auto posed = dielines::transformSnapshot(snapshot, glm::mat4(1.0f), 1.0);
    const quorvel::BoundingBox box = posed->boundingBox();
    const float t = float(c.thickness);
    EXPECT_NEAR(box[3] - box[0], c.sizeX + t, 0.05f);
    EXPECT_NEAR(box[4] - box[1], c.sizeY + t, 0.05f);
    EXPECT_NEAR(box[5] - box[2], c.sizeZ + t, 0.05f);
    EXPECT_NEAR(box[0] + box[3], 0.0f, 0.05f) << "centred on x = 0";
    EXPECT_NEAR(box[1] + box[4], 0.0f, 0.05f) << "centred on y = 0";
    EXPECT_NEAR(box[2], 0.0f, 0.05f) << "standing on z = 0";
}

INSTANTIATE_TEST_SUITE_P(Cartons, ClosedCartonTest,
    testing::Values(CartonCase { "tuck end box", "tuck-end-box.json", 0.0, 100.0f, 60.0f, 150.0f },
        CartonCase { "tuck end box of board", "tuck-end-box.json", 2.0, 100.0f, 60.0f, 150.0f },
        CartonCase { "pizza box", ":/samples/30x30 Pizza Box.json", 0.0, kPizzaBase,
            kPizzaBase + 12.0f, 90.0f },
        CartonCase { "pizza box of board", ":/samples/30x30 Pizza Box.json", 4.535, kPizzaBase,
            kPizzaBase + 12.0f, 90.0f }),
    qv::test::NameFromWhat());
