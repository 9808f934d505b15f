// The main of the preview benchmarks: a GUI application with one OpenGL context (under Xvfb on
// a machine without a display), then the benchmarks named on the command line.
#include "bench/app/renderer/GLBenchContext.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<qv::test::GLTestContext> gContext;

} // namespace

qv::test::GLTestContext &qv::bench::glContext() { return *gContext; }

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
#ifdef QV_BENCH_HARDWARE_TIER
    // The program measures the Hardware tier's paths, which it takes on any driver.
    qputenv(app::renderer::gl::GLBackend::kTierVariable, "0");
#endif
    try {
        gContext = std::make_unique<qv::test::GLTestContext>();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
#ifdef QV_BENCH_HARDWARE_TIER
    qunsetenv(app::renderer::gl::GLBackend::kTierVariable);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gContext.reset();
    return 0;
}
