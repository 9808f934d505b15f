// The utility drawer: the arc construction, the material it picks by alpha, and its shapes
// drawn for real into a 64 x 64 target seen through a camera that maps x and y from -1 to 1
// onto it.
#include "app/renderer/scene/UtilityDrawer.h"
#include "app/renderer/core/drawToFramebuffer.h"
#include "app/renderer/materials/ColorMaterial.h"

#include "tests/app/renderer/support/PipelineGLTest.h"
#include "tests/app/renderer/support/SceneDoubles.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

using namespace app::renderer;

namespace {

constexpr int kSize = 64;

// Each row gives the expected angles rather than the expected points, so the test rebuilds the
// points from the same centre and axes it hands to the drawer.
struct ArcCase
{
    const char *name;
    glm::vec3 centre;
    glm::vec3 axisA;
    glm::vec3 axisB;
    int segments;
    float start;
    float end;
    std::vector<float> angles; // of the points, in order
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const ArcCase &c, std::ostream *out) { *out << c.name; }

class ArcPointsTest : public ::testing::TestWithParam<ArcCase>
{
};

TEST_P(ArcPointsTest, stepsAroundTheCentreAndEndsOnTheEndAngle)
{
    const ArcCase &c = GetParam();
    const std::vector<glm::vec3> points
        = UtilityDrawer::arcPoints(c.centre, c.axisA, c.axisB, c.segments, c.start, c.end);
    // Fatal on purpose: the loop indexes both vectors with the same k.
    ASSERT_EQ(points.size(), c.angles.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        // The axes need be neither unit length nor perpendicular. They are only weighted by cosine
        // and sine, which is how the ellipse and slanted rows work.
        const glm::vec3 expected
            = c.centre + c.axisA * std::cos(c.angles[k]) + c.axisB * std::sin(c.angles[k]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(points[k][i], expected[i], 1e-5f) << "point " << k;
    }
}

constexpr float kPi = glm::pi<float>();
constexpr float kTurn = 2.0f * glm::pi<float>();

// One step is a full turn divided by the segments, so 4 segments give steps of π/2. The rows
// expect a stepped point only where another whole step still fits before the end, and then the end
// point itself. From 1.0 to 0.5 the end counts as 0.5 + 2π ≈ 6.78: 1.0, 2.57 and 4.14 are kept,
// 5.71 is dropped because 7.28 would overshoot, and 0.5 closes the arc. An arc shorter than one
// step therefore yields its end point alone.
INSTANTIATE_TEST_SUITE_P(Arcs, ArcPointsTest,
    ::testing::Values(
        // The steps sum to just below the single-precision full turn: the start point comes
        // again as the end point.
        ArcCase { "ellipseFullTurn", { 10, 0, 0 }, { 2, 0, 0 }, { 0, 3, 0 }, 8, 0.0f, kTurn,
            { 0, kTurn / 8, 2 * kTurn / 8, 3 * kTurn / 8, 4 * kTurn / 8, 5 * kTurn / 8,
                6 * kTurn / 8, 7 * kTurn / 8, kTurn } },
        ArcCase { "wrapsBelowTheStart", { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, 4, 1.0f, 0.5f,
            { 1.0f, 1.0f + kPi / 2, 1.0f + kPi, 0.5f } },
        ArcCase {
            "shorterThanOneStep", { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, 4, 0.0f, 1.0f, { 1.0f } },
        // Two quarter steps sum exactly to π: the arc still reaches its end.
        ArcCase { "halfTurnInQuarterSteps", { 0, 0, 0 }, { 1, 0, 0 }, { 0, 0, 1 }, 4, 0.0f, kPi,
            { 0.0f, kPi / 2, kPi } },
        ArcCase { "slantedAxes", { 1, 1, 1 }, { 1, 1, 0 }, { 0, 1, 1 }, 4, 0.0f, kPi / 2,
            { 0.0f, kPi / 2 } }),
    [](const auto &row) { return std::string(row.param.name); });

class UtilityDrawerTest : public qv::test::PipelineGLTest
{
protected:
    void SetUp() override
    {
        qv::test::PipelineGLTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before a framebuffer is made.
        if (HasFatalFailure())
            return;
        target = makeFramebuffer(QSize(kSize, kSize), true);
    }

    void TearDown() override
    {
        // Members outlive TearDown, so the target is released by hand before the base class takes
        // down what it set up.
        target.reset();
        qv::test::PipelineGLTest::TearDown();
    }

    // Runs the shapes against the pipeline's shared drawer with the target as destination, then
    // reads the result back as an image.
    QImage draw(const std::function<void(IUtilityDrawer &)> &shapes)
    {
        drawToFramebuffer(
            target, frame, [&] { shapes(*pipeline->utilityDrawer()); }, true);
        return glContext().readPixels(target);
    }

    // The pixel at a point of the -1..1 square.
    static QColor at(const QImage &image, float x, float y)
    {
        // Image rows run downwards, so y is flipped: (0.5, -0.5) gives column 48 and row 48. x = 1
        // or y = -1 would give 64, one past the last pixel.
        return image.pixelColor(int((x + 1.0f) / 2.0f * kSize), int((1.0f - y) / 2.0f * kSize));
    }

    FramebufferPtr target;
};

TEST_F(UtilityDrawerTest, picksTheSolidMaterialOnlyForOpaqueColours)
{
    // 255 and 254 sit on either side of the limit: the slightest transparency already needs the
    // alpha material.
    EXPECT_TRUE(std::dynamic_pointer_cast<ColorMaterial<SolidColorMarker>>(
        UtilityDrawer::makeMaterial(frame, QColor(10, 20, 30, 255))));
    EXPECT_TRUE(std::dynamic_pointer_cast<ColorMaterial<AlphaColorMarker>>(
        UtilityDrawer::makeMaterial(frame, QColor(10, 20, 30, 254))));
    EXPECT_EQ(pipeline->utilityDrawer(), pipeline->utilityDrawer());
}

TEST_F(UtilityDrawerTest, drawsTrianglesLinesAndSpheresInWorldSpace)
{
    const QImage image = draw([&](IUtilityDrawer &drawer) {
        drawer.drawTriangles(frame, { { -1, -1, 0 }, { -1, 0, 0 }, { 0, -1, 0 } }, Qt::red);
        drawer.drawLines(frame, { { -1, 0.5f, 0 }, { 1, 0.5f, 0 } }, Qt::green, false);
        // The last probe below lies 0.5 above this centre and must stay black, which bounds the
        // sphere's size on screen.
        drawer.drawSphere(frame, { 0.5f, -0.5f, 0 }, 2, Qt::blue, 0.2f);
    });
    saveArtifact(image);
    EXPECT_EQ(at(image, -0.8f, -0.8f), QColor(Qt::red));
    EXPECT_EQ(at(image, 0.3f, 0.5f), QColor(Qt::green));
    EXPECT_EQ(at(image, 0.5f, -0.5f), QColor(Qt::blue));
    EXPECT_EQ(at(image, 0.5f, 0.0f), QColor(Qt::black));
}

TEST_F(UtilityDrawerTest, aSectorIsFilledBlendedAndItsBorderNeedsTheScenesCamera)
{
    // No scene in the frame: a sector without border never asks for the camera.
    const QImage filled = draw([&](IUtilityDrawer &drawer) {
        drawer.drawSector(frame, glm::vec3(0.0f), { 0.9f, 0, 0 }, { 0, 0.9f, 0 }, 32, 0.0f, kPi / 2,
            QColor(255, 0, 0, 128), std::nullopt);
    });
    // (0.4, 0.4) is about 0.57 from the centre, well within the radius of 0.9. Alpha 128 over
    // black leaves 255 * 128 / 255 = 128 of red.
    const QColor inside = at(filled, 0.4f, 0.4f);
    EXPECT_NEAR(inside.red(), 128, 2) << "half transparent over black";
    EXPECT_EQ(at(filled, -0.4f, 0.4f), QColor(Qt::black)) << "outside the quarter";

    auto scene = std::make_shared<qv::test::TestScene>();
    // The scene gets the frame's own camera, so the border is placed by the same view as the fill.
    scene->setCamera(frame->camera);
    frame->scene = scene;
    const QImage bordered = draw([&](IUtilityDrawer &drawer) {
        // With 4 segments the quarter is a single step, from (0.9, 0) to (0, 0.9). Its outer edge
        // is a straight chord with its middle at (0.45, 0.45), where the white border is probed.
        // More segments would move the edge outwards and away from that probe.
        drawer.drawSector(frame, glm::vec3(0.0f), { 0.9f, 0, 0 }, { 0, 0.9f, 0 }, 4, 0.0f, kPi / 2,
            QColor(255, 0, 0, 128), QColor(Qt::white));
        // The negated axes start the circle at (-0.5, 0). A quarter turn is 16 of the 64 steps, so
        // one point falls on (0, -0.5), clear of the sector.
        drawer.drawArc(
            frame, glm::vec3(0.0f), { -0.5f, 0, 0 }, { 0, -0.5f, 0 }, 64, 0.0f, kTurn, Qt::green);
    });
    saveArtifact(bordered, QStringLiteral("bordered"));
    EXPECT_EQ(at(bordered, 0.45f, 0.45f), QColor(Qt::white)) << "the fan's chord";
    EXPECT_EQ(at(bordered, 0.0f, -0.5f), QColor(Qt::green)) << "the arc";
}

} // namespace
