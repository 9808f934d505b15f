// The camera fit: every point ends up inside the view with the margin, centred, from the
// camera's own direction; degenerate and huge point sets end with a finite answer, and parallel
// blocks give the same result as one.
#include "app/renderer/camera/CameraFitter.h"

#include "app/renderer/math/transforms.h"
#include "fold/engine/Snapshot.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>
#include <random>

using app::renderer::CameraFitter;

namespace {

constexpr float kFov = 40.0f;

struct sProjected
{
    glm::vec2 low { std::numeric_limits<float>::max() };
    glm::vec2 high { -std::numeric_limits<float>::max() };
};

sProjected projectAll(const CameraFitter &fitter, const std::vector<glm::vec3> &points, float yaw,
    float pitch, float aspect)
{
    const glm::mat4 view = app::renderer::math::orbitViewMatrix(
        fitter.center(), glm::radians(yaw), glm::radians(pitch), fitter.distance());
    const glm::mat4 projection = glm::perspective(glm::radians(kFov), aspect, 0.1f, 1e6f);
    sProjected result;
    for (const glm::vec3 &point : points) {
        const glm::vec4 clip = projection * view * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        result.low = glm::min(result.low, ndc);
        result.high = glm::max(result.high, ndc);
    }
    return result;
}

std::vector<glm::vec3> boxCorners(const glm::vec3 &low, const glm::vec3 &high)
{
    std::vector<glm::vec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.emplace_back(
            i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z);
    return corners;
}

struct FitCase
{
    const char *what;
    std::vector<glm::vec3> points;
    float yaw;
    float pitch;
    float aspect;
};

void PrintTo(const FitCase &c, std::ostream *out) { *out << c.what; }

class CameraFitTest : public ::testing::TestWithParam<FitCase>
{
};

// The points span about 1/1.2 of the view in its tighter direction, centred, none outside.
TEST_P(CameraFitTest, everyPointIsInViewWithTheMarginAndCentred)
{
    const FitCase &c = GetParam();
    CameraFitter fitter(c.yaw, c.pitch, kFov, c.aspect);
    fitter.addPoints(c.points);
    fitter.fit();

    ASSERT_TRUE(std::isfinite(fitter.distance()));
    ASSERT_GT(fitter.distance(), 0.0f);
    const sProjected seen = projectAll(fitter, c.points, c.yaw, c.pitch, c.aspect);
    EXPECT_LT(glm::max(seen.high.x, seen.high.y), 1.0f);
    EXPECT_GT(glm::min(seen.low.x, seen.low.y), -1.0f);
    // Centred at the distance of the last round, before the final search and the margin.
    EXPECT_NEAR(seen.low.x + seen.high.x, 0.0f, 0.1f);
    EXPECT_NEAR(seen.low.y + seen.high.y, 0.0f, 0.1f);
    const float span = glm::max(seen.high.x - seen.low.x, seen.high.y - seen.low.y) / 2.0f;
    if (span > 0.0f) {
        // Perspective: near points shrink less than far ones as the camera backs off.
        EXPECT_NEAR(span, 1.0f / 1.2f, 0.08f);
    }
}

INSTANTIATE_TEST_SUITE_P(Clouds, CameraFitTest,
    ::testing::Values(
        FitCase { "cube", boxCorners(glm::vec3(-5.0f), glm::vec3(5.0f)), 30.0f, 35.0f, 1.0f },
        FitCase { "flat sheet off centre wide view",
            boxCorners(glm::vec3(100.0f, 40.0f, 0.0f), glm::vec3(160.0f, 70.0f, 0.2f)), -60.0f,
            20.0f, 1.6f },
        FitCase { "tall box tall view", boxCorners(glm::vec3(0.0f), glm::vec3(2.0f, 2.0f, 30.0f)),
            10.0f, 5.0f, 0.6f },
        FitCase { "from below", boxCorners(glm::vec3(-1.0f), glm::vec3(3.0f)), 0.0f, -70.0f, 1.0f },
        FitCase { "one point", { glm::vec3(4.0f, 5.0f, 6.0f) }, 30.0f, 35.0f, 1.0f },
        FitCase {
            "coincident points", std::vector<glm::vec3>(5, glm::vec3(-2.0f)), 30.0f, 35.0f, 1.0f }),
    qv::test::NameFromWhat());

TEST(CameraFitterTest, withoutPointsTheResultsStayAtTheirDefaults)
{
    CameraFitter fitter(30.0f, 35.0f, kFov, 1.0f);
    fitter.fit();
    EXPECT_EQ(fitter.center(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(fitter.distance(), 50.0f);
}

// Vertices go through the element's transform; points that are not finite are left out and
// cannot stall the search.
TEST(CameraFitterTest, verticesAreTransformedAndNonFiniteOnesSkipped)
{
    const float infinity = std::numeric_limits<float>::infinity();
    std::vector<quorvel::Vertex> vertices(5);
    vertices[0].position = glm::vec3(0.0f);
    vertices[1].position = glm::vec3(10.0f, 0.0f, 0.0f);
    vertices[2].position = glm::vec3(infinity, 0.0f, 0.0f);
    vertices[3].position = glm::vec3(0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f);
    vertices[4].position = glm::vec3(0.0f, 10.0f, 0.0f);
    const glm::mat4 shift = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 7.0f));

    CameraFitter fitter(0.0f, 30.0f, kFov, 1.0f);
    fitter.addVertices(vertices, shift);
    ASSERT_EQ(fitter.pointCount(), 3u);
    fitter.fit();
    ASSERT_TRUE(std::isfinite(fitter.distance()));
    const sProjected seen = projectAll(fitter,
        { glm::vec3(0.0f, 0.0f, 7.0f), glm::vec3(10.0f, 0.0f, 7.0f), glm::vec3(0.0f, 10.0f, 7.0f) },
        0.0f, 30.0f, 1.0f);
    EXPECT_NEAR(seen.low.x + seen.high.x, 0.0f, 0.1f);
    EXPECT_NEAR(seen.low.y + seen.high.y, 0.0f, 0.1f);
    EXPECT_NEAR(
        glm::max(seen.high.x - seen.low.x, seen.high.y - seen.low.y) / 2.0f, 1.0f / 1.2f, 0.08f);
}

// Over 50,000 points run in parallel blocks; points inside the corners' box change nothing,
// so the answer equals that of the corners alone, tested on one thread.
TEST(CameraFitterTest, parallelBlocksGiveTheSequentialResult)
{
    const std::vector<glm::vec3> corners
        = boxCorners(glm::vec3(-20.0f, -5.0f, 0.0f), glm::vec3(25.0f, 12.0f, 8.0f));
    std::vector<glm::vec3> cloud = corners;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    while (cloud.size() < 2 * CameraFitter::kBlockSize + 123)
        cloud.emplace_back(
            -20.0f + 45.0f * unit(random), -5.0f + 17.0f * unit(random), 8.0f * unit(random));

    CameraFitter alone(30.0f, 35.0f, kFov, 1.3f);
    alone.addPoints(corners);
    alone.fit();
    CameraFitter parallel(30.0f, 35.0f, kFov, 1.3f);
    parallel.addPoints(cloud);
    parallel.fit();

    EXPECT_FLOAT_EQ(parallel.distance(), alone.distance());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_FLOAT_EQ(parallel.center()[axis], alone.center()[axis]) << axis;
}

} // namespace
