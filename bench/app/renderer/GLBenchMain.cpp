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
    try {
        gContext = std::make_unique<qv::test::GLTestContext>();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gContext.reset();
    return 0;
}
