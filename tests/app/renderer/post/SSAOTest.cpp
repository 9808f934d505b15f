// Ambient occlusion of a floor slab with two walls standing on it and a thin plate above it,
// seen from a fixed camera: the G-buffer against positions and normals worked out here from the
// camera, the occlusion buffers, the kernel against the generator written out here, and the
// buffer sizes and blurs against the downsampling.
#include "app/renderer/post/SSAO.h"

#include "tests/app/renderer/support/FixedCamera.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/app/renderer/support/SceneDoubles.h"
#include "tests/app/renderer/support/TestMeshData.h"
#include "tests/app/renderer/support/TestPipeline.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdint>
#include <stdexcept>

using namespace app::renderer;

namespace {

const QSize kTargetSize(240, 180);
// On the open floor, far from the walls and from the plate.
const glm::vec3 kOpenFloor(10.0f, -30.0f, 0.0f);
const glm::vec3 kFarOpenFloor(-5.0f, -42.0f, 0.0f);
// On the floor in the inner corner where both walls meet it, and along one wall.
const glm::vec3 kInnerCorner(-19.0f, 19.0f, 0.0f);
const glm::vec3 kAlongWall(-19.0f, -10.0f, 0.0f);
// On the inner face of the wall at x = -20, which faces +x.
const glm::vec3 kWallFace(-20.0f, 0.0f, 30.0f);

// The kernel of `size` samples as the generator defines it: Park and Miller's minimal standard
// stream (48271, modulus 2^31 - 1, seed 1), four draws per sample.
std::vector<glm::vec3> expectedKernel(int size)
{
    std::uint64_t state = 1;
    const auto uniform = [&state] {
        state = state * 48271u % 2147483647u;
        return float(std::int64_t(state) - 1) * 0x1p-31f;
    };
    std::vector<glm::vec3> kernel;
    for (int i = 0; i < size; ++i) {
        const float x = float(2.0 * double(uniform()) - 1.0);
        const float y = float(2.0 * double(uniform()) - 1.0);
        const float z = uniform();
        const float length = std::sqrt(x * x + y * y + z * z);
        glm::vec3 sample = glm::vec3(x, y, z) / length * uniform();
        const float share = float(i) / float(size);
        kernel.push_back(sample * (0.1f + 0.9f * share * share));
    }
    return kernel;
}

// A frame of the slabs on the backend of the fixture `Base`.
template <typename Base> class WithSlabs : public Base
{
protected:
    void makeFrame(const QSize &targetSize)
    {
        scene = std::make_shared<qv::test::MeshListScene>();
        const auto slab = [this](const glm::vec3 &low, const glm::vec3 &high) {
            scene->meshes.push_back(
                { this->backend().createMesh(qv::test::TestMeshData::box(low, high)), nullptr,
                    glm::mat4(1.0f), false });
        };
        // Every slab is at least 25.5 thick, so its SSAO factor is 1; the plate's is 0.
        slab({ -50, -50, -30 }, { 50, 50, 0 }); // floor
        slab({ -50, -50, 0 }, { -20, 50, 60 }); // wall facing +x
        slab({ -50, 20, 0 }, { 50, 50, 60 }); // wall facing -y
        slab({ 25, -10, 5 }, { 45, 10, 5.2f }); // plate
        view = glm::lookAt(glm::vec3(90, -90, 80), glm::vec3(0, 0, 0), glm::vec3(0, 0, 1));
        projection = glm::perspective(glm::radians(50.0f),
            float(targetSize.width()) / float(targetSize.height()), 1.0f, 1000.0f);
        pipeline = std::make_shared<qv::test::TestPipeline>(this->backend());
        params = this->orthoFrame(pipeline);
        params->camera = std::make_shared<qv::test::FixedCamera>(view, projection);
        params->scene = scene;
        params->target = this->makeFramebuffer(targetSize);
    }

    // GPU objects go while their context is still there.
    void TearDown() override
    {
        params.reset();
        scene.reset();
        pipeline.reset();
        Base::TearDown();
    }

    // The pixel (column, row from the top) of a buffer of `size` that shows `point`.
    QPoint pixelOf(const glm::vec3 &point, const QSize &size) const
    {
        const glm::vec4 clip = projection * view * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        const int column = int(std::floor((ndc.x * 0.5f + 0.5f) * float(size.width())));
        const int rowUp = int(std::floor((ndc.y * 0.5f + 0.5f) * float(size.height())));
        return QPoint(column, size.height() - 1 - rowUp);
    }

    // Where the ray through the centre of `pixel` meets the plane through `origin` with
    // `normal`, in world space.
    glm::vec3 hitAt(const QPoint &pixel, const QSize &size, const glm::vec3 &origin,
        const glm::vec3 &normal) const
    {
        const glm::vec2 ndc((float(pixel.x()) + 0.5f) / float(size.width()) * 2.0f - 1.0f,
            (float(size.height() - 1 - pixel.y()) + 0.5f) / float(size.height()) * 2.0f - 1.0f);
        const glm::mat4 inverse = glm::inverse(projection * view);
        const glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
        const glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
        const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
        const glm::vec3 to = glm::vec3(farPoint) / farPoint.w;
        const float t = glm::dot(origin - from, normal) / glm::dot(to - from, normal);
        return from + (to - from) * t;
    }

    glm::mat4 view { 1.0f };
    glm::mat4 projection { 1.0f };
    std::shared_ptr<qv::test::TestPipeline> pipeline;
    std::shared_ptr<qv::test::MeshListScene> scene;
    RenderingParamsPtr params;
};

class SSAOTest : public WithSlabs<qv::test::HardwareTierGLTest>
{
protected:
    void SetUp() override
    {
        HardwareTierGLTest::SetUp();
        if (HasFatalFailure())
            return;
        effects = std::make_shared<ImageEffects>(backendPtr());
        ssao = std::make_unique<SSAO>(effects, 16, 4, QString());
        ssao->prepare(backendPtr());
        makeFrame(kTargetSize);
    }

    void TearDown() override
    {
        ssao.reset();
        effects.reset();
        WithSlabs::TearDown();
    }

    // The red channel of an 8-bit occlusion buffer as 0 .. 1, top row first.
    qv::test::sFloatPixels occlusionOf(const FramebufferPtr &buffer)
    {
        return glContext().readFloatPixels(buffer);
    }

    // The mean occlusion of the 3 x 3 pixels around where `point` is seen.
    float meanAround(const qv::test::sFloatPixels &occlusion, const glm::vec3 &point)
    {
        const QPoint centre = pixelOf(point, QSize(occlusion.width, occlusion.height));
        float sum = 0.0f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                sum += occlusion.at(centre.x() + dx, centre.y() + dy).r;
        return sum / 9.0f;
    }

    ImageEffectsPtr effects;
    std::unique_ptr<SSAO> ssao;
};

TEST_F(SSAOTest, theGBufferHoldsViewSpaceNormalsPositionsAndFactors)
{
    const auto [occlusion, gbuffer] = ssao->render(params);
    ASSERT_TRUE(gbuffer);
    EXPECT_EQ(gbuffer->size(0), kTargetSize);
    EXPECT_EQ(gbuffer->size(1), kTargetSize);
    const qv::test::sFloatPixels normals = glContext().readFloatPixels(gbuffer, 0);
    const qv::test::sFloatPixels positions = glContext().readFloatPixels(gbuffer, 1);

    struct
    {
        const char *what;
        glm::vec3 point;
        glm::vec3 normal; // world space
    } const surfaces[] = { { "open floor", kOpenFloor, { 0, 0, 1 } },
        { "floor in the corner", kInnerCorner, { 0, 0, 1 } }, { "wall", kWallFace, { 1, 0, 0 } } };
    for (const auto &surface : surfaces) {
        const QPoint pixel = pixelOf(surface.point, kTargetSize);
        const glm::vec3 world = hitAt(pixel, kTargetSize, surface.point, surface.normal);
        const glm::vec3 expectedPosition = glm::vec3(view * glm::vec4(world, 1.0f));
        const glm::vec3 expectedNormal = glm::normalize(glm::mat3(view) * surface.normal);
        const glm::vec4 clip = projection * view * glm::vec4(world, 1.0f);
        const float expectedDepth = clip.z / clip.w * 0.5f + 0.5f;
        const glm::vec4 normal = normals.at(pixel.x(), pixel.y());
        const glm::vec4 position = positions.at(pixel.x(), pixel.y());
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(normal[i], expectedNormal[i], 1e-4) << surface.what << " normal " << i;
            EXPECT_NEAR(position[i], expectedPosition[i], 0.02)
                << surface.what << " position " << i;
        }
        EXPECT_EQ(normal.w, 1.0f) << surface.what << ": a thick slab";
        EXPECT_NEAR(position.w, expectedDepth, 1e-5) << surface.what << " depth";
    }
    const QPoint plate = pixelOf(glm::vec3(35, 0, 5.2f), kTargetSize);
    EXPECT_EQ(normals.at(plate.x(), plate.y()).w, 0.0f) << "the plate is too thin";
}

TEST_F(SSAOTest, theRawBufferIsOneOnThePlateAndOnEverySkippedPixel)
{
    ssao->setBlurRadius(1); // 1 x 0.5 does not blur
    const auto [occlusion, gbuffer] = ssao->render(params);
    ASSERT_TRUE(occlusion);
    ASSERT_EQ(occlusion->size(0), QSize(120, 90));
    const qv::test::sFloatPixels raw = occlusionOf(occlusion);
    const qv::test::sFloatPixels factors = glContext().readFloatPixels(gbuffer, 0);
    saveArtifact(glContext().readPixels(occlusion).scaled(kTargetSize * 2), "raw");

    int onPlate = 0;
    int occluded = 0;
    for (int y = 0; y < raw.height; ++y) {
        const int rowUp = raw.height - 1 - y;
        for (int x = 0; x < raw.width; ++x) {
            const float value = raw.at(x, y).r;
            if ((x + rowUp) % 2 == 0) {
                ASSERT_EQ(value, 1.0f) << "skipped pixel " << x << "," << y;
                continue;
            }
            // The occlusion pass reads the G-buffer between the four pixels under this one.
            bool plate = true;
            for (const QPoint &under : { QPoint(2 * x, 2 * y), QPoint(2 * x + 1, 2 * y),
                     QPoint(2 * x, 2 * y + 1), QPoint(2 * x + 1, 2 * y + 1) })
                plate = plate && factors.at(under.x(), under.y()).w == 0.0f;
            if (plate) {
                ++onPlate;
                ASSERT_EQ(value, 1.0f) << "plate pixel " << x << "," << y;
            }
            occluded += value < 0.9f ? 1 : 0;
        }
    }
    EXPECT_GT(onPlate, 20);
    EXPECT_GT(occluded, 20) << "the raw buffer is not all open";
}

TEST_F(SSAOTest, theInnerCornerIsClearlyDarkerThanOpenFloor)
{
    // A sampling radius of 20 at half resolution: several pixels of this view.
    ssao->setRadius(0.5f, 40.0f);
    const auto [occlusion, gbuffer] = ssao->render(params);
    ASSERT_TRUE(occlusion);
    EXPECT_EQ(occlusion->size(0), QSize(120, 90));
    saveArtifact(glContext().readPixels(occlusion).scaled(kTargetSize * 2), "blurred");
    const qv::test::sFloatPixels blurred = occlusionOf(occlusion);
    const float open = meanAround(blurred, kOpenFloor);
    const float farOpen = meanAround(blurred, kFarOpenFloor);
    const float corner = meanAround(blurred, kInnerCorner);
    const float wall = meanAround(blurred, kAlongWall);
    EXPECT_GT(open, 0.95f);
    EXPECT_GT(farOpen, 0.95f);
    // Half the pixels of the raw buffer are skipped (1), so the blur halves the darkening.
    EXPECT_LT(corner, open - 0.08f);
    EXPECT_LT(wall, open - 0.05f);
    EXPECT_LT(corner, wall) << "two walls occlude more than one";
}

TEST_F(SSAOTest, theProgramReceivesTheGeneratorsKernel)
{
    ssao->render(params);
    const std::vector<glm::vec3> expected = expectedKernel(16);
    ASSERT_EQ(ssao->kernel().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string name = "uSSAOKernel[" + std::to_string(i) + "]";
        const std::vector<float> sent = uniformFloats(ssao->ssaoProgram(), name.c_str(), 3);
        for (int c = 0; c < 3; ++c) {
            EXPECT_FLOAT_EQ(sent[size_t(c)], expected[i][c]) << name << " component " << c;
            EXPECT_EQ(ssao->kernel()[i][c], sent[size_t(c)]) << name << " component " << c;
        }
        EXPECT_GE(expected[i].z, 0.0f);
        EXPECT_LE(glm::length(expected[i]), 1.0f);
    }
    EXPECT_LE(glm::length(expected[0]), 0.1f) << "the first sample is scaled by 0.1";

    // Another stage of the same sizes holds the same kernel.
    SSAO other(effects, 16, 4, QString());
    other.prepare(backendPtr());
    EXPECT_EQ(other.kernel(), ssao->kernel());
    EXPECT_EQ(uniformFloats(ssao->ssaoProgram(), "uBias", 1)[0], 0.025f);
    EXPECT_EQ(uniformFloats(ssao->ssaoProgram(), "uDownsampling", 1)[0], 0.5f);
    EXPECT_EQ(uniformFloats(ssao->ssaoProgram(), "uMinRadius", 1)[0], 0.5f);
    EXPECT_EQ(uniformFloats(ssao->ssaoProgram(), "uMaxRadius", 1)[0], 10.0f);
}

struct DownsamplingCase
{
    const char *what;
    QSize target;
    float downsampling;
    int blurRadius;
    QSize occlusion;
    int gaussianRadius; // 0: the raw buffer comes back
};

void PrintTo(const DownsamplingCase &c, std::ostream *out) { *out << c.what; }

class DownsamplingTest : public SSAOTest, public ::testing::WithParamInterface<DownsamplingCase>
{
};

TEST_P(DownsamplingTest, setsTheBufferSizeAndTheBlur)
{
    const DownsamplingCase &c = GetParam();
    makeFrame(c.target);
    ssao->setDownsampling(c.downsampling);
    ssao->setBlurRadius(0);
    const FramebufferPtr raw = ssao->render(params).first;
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->size(0), c.occlusion);
    // A blur of an earlier frame must not come back when this one does not blur.
    ssao->setBlurRadius(3);
    ssao->render(params);

    ssao->setBlurRadius(c.blurRadius);
    const auto [occlusion, gbuffer] = ssao->render(params);
    EXPECT_EQ(gbuffer->size(0), c.target);
    EXPECT_EQ(gbuffer->size(1), c.target);
    ASSERT_EQ(occlusion->size(0), c.occlusion);
    if (c.gaussianRadius == 0) {
        EXPECT_EQ(occlusion, raw);
        return;
    }
    EXPECT_NE(occlusion, raw);
    const QImage result = glContext().readPixels(occlusion);
    EXPECT_EQ(
        result, glContext().readPixels(effects->gaussianBlur(nullptr, raw, c.gaussianRadius)));
    EXPECT_NE(
        result, glContext().readPixels(effects->gaussianBlur(nullptr, raw, c.gaussianRadius + 1)));
}

INSTANTIATE_TEST_SUITE_P(Settings, DownsamplingTest,
    ::testing::Values(
        DownsamplingCase { "half of an odd size", QSize(1001, 601), 0.5f, 3, QSize(501, 301), 2 },
        DownsamplingCase { "full size", QSize(200, 150), 1.0f, 3, QSize(200, 150), 3 },
        DownsamplingCase { "0.65", QSize(200, 150), 0.65f, 3, QSize(130, 98), 2 },
        DownsamplingCase { "radius 1 at full size", QSize(200, 150), 1.0f, 1, QSize(200, 150), 0 },
        DownsamplingCase { "radius 2 at half size", QSize(200, 150), 0.5f, 2, QSize(100, 75), 0 },
        DownsamplingCase {
            "radius 1 at one and a half", QSize(100, 80), 1.5f, 1, QSize(150, 120), 2 }),
    qv::test::NameFromWhat());

TEST_F(SSAOTest, aFrameItCannotServeIsRefused)
{
    EXPECT_TRUE(SSAO::isSupported(backend()));
    const auto expectError = [this](const char *text) {
        try {
            ssao->render(params);
            FAIL() << "rendered";
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(), text);
        }
    };
    const FramebufferPtr target = params->target;
    params->target = nullptr;
    expectError("SSAO::render() needs the frame's target framebuffer.");
    params->target = makeFramebuffer(QSize(3, 3));
    ssao->setDownsampling(0.1f);
    expectError("SSAO::render() has no occlusion buffer: the target or the downsampling leaves it "
                "under one pixel.");
    params->target = target;
    params->scene = nullptr;
    expectError("SSAO::render() needs the frame's scene.");
}

// llvmpipe as it is: the Software tier blurs with the box blur.
class SoftwareTierSSAOTest : public WithSlabs<qv::test::GLTest>
{
};

TEST_F(SoftwareTierSSAOTest, blursWithTheBoxBlur)
{
    if (backend().hardwareTier() != eHardwareTier::Software)
        GTEST_SKIP() << "the driver is not a software rasteriser";
    const auto effects = std::make_shared<ImageEffects>(backendPtr());
    SSAO ssao(effects, 8, 4, QStringLiteral("float mapSSAO(float v) { return sqrt(v); }"));
    ssao.prepare(backendPtr());
    makeFrame(kTargetSize);
    ssao.setBlurRadius(0);
    const FramebufferPtr raw = ssao.render(params).first;
    ssao.setBlurRadius(3);
    const FramebufferPtr blurred = ssao.render(params).first;
    EXPECT_EQ(
        glContext().readPixels(blurred), glContext().readPixels(effects->boxBlur(nullptr, raw)));
}

} // namespace
