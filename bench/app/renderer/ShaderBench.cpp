// Speed of building the preview's shader programs on the machine's OpenGL driver, run by hand
// on a display (headless: under xvfb-run with Mesa's llvmpipe):
//     MESA_SHADER_CACHE_DISABLE=true QT_QPA_PLATFORM=xcb xvfb-run -a build/bench/shader_bench
// The driver's own shader cache must be off, or later runs measure the cache instead.
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/shaders/ShaderCache.h"
#include "bench/app/renderer/GLBenchContext.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The 24 programs of the shader library with the header each needs; the two included files
// are read through them.
struct sProgram
{
    const char *name;
    const char *header;
};

const sProgram kPrograms[] = { { "texture-screen", "" }, { "texture", "" }, { "solid-color", "" },
    { "alpha-color", "" }, { "depth-only", "" }, { "background-screen", "" }, { "line3d", "" },
    { "mask", "" },
    { "blender", "vec4 blendFunc(vec4 a, vec4 b) { return clamp(a + b, vec4(0.0), vec4(1.0)); }" },
    { "box-blur-x", "" }, { "box-blur-y", "" }, { "gaussian-blur", "" },
    { "morphological-dilation-linear", "" }, { "border-mixer-blurred", "" },
    { "border-mixer-hard", "const int BORDER_WIDTH = 2;" }, { "border-mixer", "" },
    { "soft-border-subtract", "" },
    { "ssao", "const int cKernelSize = 16;\nfloat mapSSAO(float v) { return sqrt(v); }\n" },
    { "surface-modern-np", "" }, { "ssao-mixer", "" }, { "debug-draw", "" },
    { "surface-simple", "" }, { "surface-modern-albedo", "" }, { "surface-xray", "" } };
constexpr int kProgramCount = int(sizeof(kPrograms) / sizeof(kPrograms[0]));

app::renderer::gl::GLBackend &backend() { return *qv::bench::glContext().backend(); }

// Reading, expanding, splitting and parsing every file of the library in a new cache.
void BM_LoadLibraryThroughFreshCache(benchmark::State &state)
{
    for (auto _ : state) {
        app::renderer::ShaderCache cache(backend());
        for (const sProgram &program : kPrograms)
            benchmark::DoNotOptimize(cache.load(
                QStringLiteral(":/shaders/%1.shader").arg(QString::fromUtf8(program.name)),
                QString::fromUtf8(program.header)));
    }
    state.SetItemsProcessed(state.iterations() * kProgramCount);
}
BENCHMARK(BM_LoadLibraryThroughFreshCache)->Unit(benchmark::kMillisecond);

// One program compiled and linked from the backend's warm cache, as every request is.
void BM_CompileAndLink(benchmark::State &state)
{
    const sProgram &program = kPrograms[state.range(0)];
    state.SetLabel(program.name);
    const app::renderer::sShaderRequest request { QString::fromUtf8(program.name),
        QString::fromUtf8(program.header) };
    for (auto _ : state)
        benchmark::DoNotOptimize(backend().createShaderProgram(request));
}
BENCHMARK(BM_CompileAndLink)->DenseRange(0, kProgramCount - 1)->Unit(benchmark::kMillisecond);

} // namespace
