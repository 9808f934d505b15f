// Speed of the preview's post-processing passes at 1920 x 1080 on the machine's OpenGL driver,
// run by hand on a display (headless: under xvfb-run with Mesa's llvmpipe, whose figures only
// compare the passes with each other):
//     MESA_SHADER_CACHE_DISABLE=true QT_QPA_PLATFORM=xcb xvfb-run -a build/bench/post_effects_bench
// The backend is made on the Hardware tier (the tier override), so that the Gaussian blur and
// the dilation run on any driver. One untimed run first builds the buffers and lets the driver
// compile its shader variants; each timed iteration ends with glFinish.
// - the 15 x 15 box blur, the Gaussian blur of radius 3 and the dilation by 6 of a mask;
// - the soft selection outline (mask, dilation, subtract, mixer) at resolution scales 1 and 0.5;
// - ambient occlusion with 16 samples at downsampling 0.5 with its blur of radius 3.
#include "app/renderer/core/binder.h"
#include "app/renderer/post/ImageEffects.h"
#include "app/renderer/post/OutlinerSoft.h"
#include "app/renderer/post/SSAO.h"

#include "bench/app/renderer/GLBenchContext.h"
#include "tests/app/renderer/support/FixedCamera.h"
#include "tests/app/renderer/support/SceneDoubles.h"
#include "tests/app/renderer/support/TestMeshData.h"
#include "tests/app/renderer/support/TestPipeline.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include <memory>

using namespace app::renderer;

namespace {

const QSize kSize(1920, 1080);

gl::GLBackend &backend() { return *qv::bench::glContext().backend(); }

// A frame of the test pipeline with a 1920 x 1080 target and the given camera and scene.
RenderingParamsPtr frame(const std::shared_ptr<ICamera3D> &camera, const ScenePtr &scene)
{
    auto params = std::make_shared<sRenderingParams>();
    params->renderer = std::make_shared<qv::test::TestPipeline>(backend());
    params->backend = qv::bench::glContext().backend();
    params->camera = camera;
    params->scene = scene;
    auto format = backend().createFramebufferFormat();
    format->setAttachment(eFramebufferAttachment::Depth);
    params->target = backend().createFramebuffer(kSize, nullptr, format);
    return params;
}

// A white rectangle over a third of a black 1920 x 1080 image, as a selection mask looks.
FramebufferPtr maskImage()
{
    auto format = backend().createFramebufferFormat();
    format->setPixelFormat(ePixelFormat::RGBA);
    format->setAttachment(eFramebufferAttachment::None);
    const FramebufferPtr image = backend().createFramebuffer(kSize, nullptr, format);
    const BindingPtr binding = makeBinding(&backend(), image);
    backend().clear(QColor(Qt::black), eClearFlags::Color);
    QOpenGLFunctions &gl = qv::bench::glContext().gl();
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(640, 360, 640, 360);
    backend().clear(QColor(Qt::white), eClearFlags::Color);
    gl.glDisable(GL_SCISSOR_TEST);
    return image;
}

// Runs `pass` once untimed, then once per iteration, waiting for the GPU each time.
template <typename Pass> void measure(benchmark::State &state, Pass pass)
{
    pass();
    backend().finish();
    for (auto _ : state) {
        pass();
        backend().finish();
    }
}

void BM_BoxBlur(benchmark::State &state)
{
    ImageEffects effects(qv::bench::glContext().backend());
    const FramebufferPtr source = maskImage();
    FramebufferPtr result;
    measure(state, [&] { result = effects.boxBlur(result, source); });
}
BENCHMARK(BM_BoxBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GaussianBlurRadius3(benchmark::State &state)
{
    ImageEffects effects(qv::bench::glContext().backend());
    const FramebufferPtr source = maskImage();
    FramebufferPtr result;
    measure(state, [&] { result = effects.gaussianBlur(result, source, 3); });
}
BENCHMARK(BM_GaussianBlurRadius3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DilationBy6(benchmark::State &state)
{
    ImageEffects effects(qv::bench::glContext().backend());
    const FramebufferPtr source = maskImage();
    const FramebufferPtr destination = maskImage();
    measure(state, [&] { effects.morphologicalDilation(destination, source, 6); });
}
BENCHMARK(BM_DilationBy6)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: the resolution scale in percent.
void BM_SoftOutline(benchmark::State &state)
{
    const auto scene = std::make_shared<qv::test::MeshListScene>();
    scene->meshes.push_back({ backend().createMesh(qv::test::TestMeshData::rectangle(
                                  glm::vec2(-0.3f, -0.4f), glm::vec2(0.3f, 0.4f))),
        nullptr, glm::mat4(1.0f), true });
    const RenderingParamsPtr params = frame(std::make_shared<qv::test::FixedCamera>(glm::mat4(1.0f),
                                                glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f)),
        scene);
    OutlinerSoft outliner(std::make_shared<ImageEffects>(qv::bench::glContext().backend()));
    outliner.setup(qv::bench::glContext().backend());
    outliner.setResolutionScale(double(state.range(0)) / 100.0);
    const auto drawSelection = [&] { scene->render(3, params, outliner.maskMaterial()); };
    measure(state, [&] {
        outliner.drawOutline(params, params->target, outliner.render(params, drawSelection));
    });
}
BENCHMARK(BM_SoftOutline)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SSAO16SamplesHalfSize(benchmark::State &state)
{
    const auto scene = std::make_shared<qv::test::MeshListScene>();
    const auto slab = [&](const glm::vec3 &low, const glm::vec3 &high) {
        scene->meshes.push_back({ backend().createMesh(qv::test::TestMeshData::box(low, high)),
            nullptr, glm::mat4(1.0f), false });
    };
    slab({ -50, -50, -30 }, { 50, 50, 0 });
    slab({ -50, -50, 0 }, { -20, 50, 60 });
    slab({ -50, 20, 0 }, { 50, 50, 60 });
    const RenderingParamsPtr params
        = frame(std::make_shared<qv::test::FixedCamera>(
                    glm::lookAt(glm::vec3(90, -90, 80), glm::vec3(0.0f), glm::vec3(0, 0, 1)),
                    glm::perspective(glm::radians(50.0f),
                        float(kSize.width()) / float(kSize.height()), 1.0f, 1000.0f)),
            scene);
    SSAO ssao(std::make_shared<ImageEffects>(qv::bench::glContext().backend()), 16, 4, QString());
    ssao.prepare(qv::bench::glContext().backend());
    ssao.setDownsampling(0.5f);
    ssao.setBlurRadius(3);
    measure(state, [&] { ssao.render(params); });
}
BENCHMARK(BM_SSAO16SamplesHalfSize)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
