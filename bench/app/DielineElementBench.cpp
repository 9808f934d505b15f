// Speed of a dieline entering the document, run by hand: build/bench/dieline_element_bench
// (build in Release). Measured on drawings of growing size, a single panel whose outline is
// that many separate paths and a strip with that many creases: the element store made through
// the JSON provider, a whole dieline stored into an element of the document as one undo step,
// and undoing and redoing that step.
//
// Arguments: paths, kind (0 outline paths, 1 creases).
//
// The first build in a process also pays for the operating system handing out fresh memory
// pages, which on some virtual machines costs more than the build itself. Freed memory stays
// with the process here, so with --benchmark_min_warmup_time=1 the figures show the build
// alone; without it, the first runs show what a fresh process pays.

#include "app/dieline/json/JSONDieline.h"
#include "app/dieline/json/JsonLayout.h"
#include "app/model/DieDrawing.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "bench/common/Dielines.h"
#include "bench/common/Smoke.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QUndoStack>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using app::model::QuorvelDocument;

std::shared_ptr<const quorvel::DieDrawing> drawingFor(const benchmark::State &state)
{
    const int paths = int(state.range(0));
    return std::make_shared<const quorvel::DieDrawing>(
        state.range(1) == 0 ? bench::splitEdgePanel(paths) : bench::stripDieline(paths + 1));
}

std::unique_ptr<QuorvelDocument> newDocument()
{
    return std::make_unique<QuorvelDocument>(toolbox::qt::model::UndoStackPtr::create());
}

// An element in the document's tree, as the user's elements are.
std::shared_ptr<app::model::QuorvelElement> placedElement(QuorvelDocument &document)
{
    const auto element = app::model::createQuorvelElement(&document);
    {
        const auto quiet = document.silencer();
        document.model()->elementsList()->append(element);
    }
    return element;
}

void createElementFromJson(benchmark::State &state)
{
    const QByteArray text = app::dieline::json::layoutToJson(drawingFor(state));
    const auto document = newDocument();
    for (auto _ : state) {
        app::dieline::json::JSONDieline dieline(text, app::dieline::DielineId());
        auto result = dieline.createElement(document.get(), nullptr);
        benchmark::DoNotOptimize(result.store.get());
        state.PauseTiming();
        result = {};
        state.ResumeTiming();
    }
    state.counters["paths"] = double(state.range(0));
}

// Bytes taken from the heap so far (glibc), to show what the stores of one path cost.
double heapInUse()
{
#ifdef __GLIBC__
    return double(mallinfo2().uordblks);
#else
    return 0.0;
#endif
}

void setDielineAsOneStep(benchmark::State &state)
{
    const auto drawing = drawingFor(state);
    const auto document = newDocument();
    const auto element = placedElement(*document);
    double bytes = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = heapInUse();
        state.ResumeTiming();
        element->dieline()->setDieline(drawing);
        state.PauseTiming();
        bytes = heapInUse() - before;
        if (document->undoStack()->count() != 1)
            state.SkipWithError("storing a dieline is not one undo step");
        document->undoStack()->clear();
        state.ResumeTiming();
    }
    state.counters["paths"] = double(state.range(0));
    state.counters["bytesPerPath"] = bytes / double(state.range(0));
}

void undoRedoDieline(benchmark::State &state)
{
    const auto document = newDocument();
    const auto element = placedElement(*document);
    element->dieline()->setDieline(drawingFor(state));
    QUndoStack *stack = document->undoStack();
    if (stack->count() != 1)
        state.SkipWithError("storing a dieline is not one undo step");
    for (auto _ : state) {
        stack->undo();
        stack->redo();
    }
    state.counters["paths"] = double(state.range(0));
    state.counters["undoSteps"] = double(stack->count());
}

} // namespace

BENCHMARK(createElementFromJson)
    ->ArgsProduct({ bench::sizes({ 1000, 10000, 100000 }), { 0, 1 } })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(setDielineAsOneStep)
    ->ArgsProduct({ bench::sizes({ 1000, 10000, 100000 }), { 0, 1 } })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(undoRedoDieline)
    ->ArgsProduct({ { bench::measuredOr<std::int64_t>(100000, 1000) }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillbarrow"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    app::model::registerModelTypes();
#ifdef __GLIBC__
    // Freed memory stays with the process (no trimming, large blocks from the heap too).
    mallopt(M_TRIM_THRESHOLD, -1);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
