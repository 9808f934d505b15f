// Speed of the batch fold in this process (options, read, fold, export, files written), run by
// hand: build/bench/batch_fold_bench
#include "app/common/FileUtils.h"
#include "app/dieline/json/JsonLayout.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "app/shell/batch/CommandLineFoldJSON.h"
#include "app/shell/controller/AppController.h"
#include "bench/common/Dielines.h"
#include "bench/common/Smoke.h"
#include "fold/engine/DieDrawing.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

QString writeLayout(const QTemporaryDir &folder, const quorvel::DieDrawing &drawing)
{
    const QString path = folder.filePath(QStringLiteral("layout.json"));
    aux::writeFile(
        path, app::dieline::json::layoutToJson(std::make_shared<quorvel::DieDrawing>(drawing)));
    return path;
}

void foldLayout(benchmark::State &state, const QString &layoutPath)
{
    QTemporaryDir out;
    const auto list = AppController::instance()->document()->model()->elementsList();
    for (auto _ : state) {
        CommandLineFoldJSON fold;
        fold.setParams(
            { { QStringLiteral("layout"), layoutPath },
                { QStringLiteral("output"), out.filePath(QStringLiteral("model.glb")) } },
            {});
        benchmark::DoNotOptimize(fold.run());
        // The export writes every element of the document: start each round with none. The
        // undo stack lets the last round's stores go too, so that each round reuses memory as
        // the engine's rounds do, instead of faulting in fresh pages for every store.
        state.PauseTiming();
        list->erase(0, list->count());
        if (QUndoStack *undo = AppController::instance()->document()->undoStack())
            undo->clear();
        state.ResumeTiming();
    }
}

void BM_BatchFoldPizzaBox(benchmark::State &state)
{
    foldLayout(state, QStringLiteral(":/samples/30x30 Pizza Box.json"));
}
BENCHMARK(BM_BatchFoldPizzaBox)->Unit(benchmark::kMillisecond);

void BM_BatchFoldStrip400(benchmark::State &state)
{
    QTemporaryDir folder;
    foldLayout(state, writeLayout(folder, bench::stripDieline(400)));
}
BENCHMARK(BM_BatchFoldStrip400)->Unit(benchmark::kMillisecond);

// A single panel whose outline is that many separate paths: the batch fold, and beside it the
// fold engine alone on the same drawing as read from the same layout. Four paths show what the
// batch fold costs for the canvas whatever its paths (artwork, textures, files).
void BM_BatchFoldSplitEdge(benchmark::State &state)
{
    QTemporaryDir folder;
    foldLayout(state, writeLayout(folder, bench::splitEdgePanel(int(state.range(0)))));
}
BENCHMARK(BM_BatchFoldSplitEdge)
    ->Apply([](benchmark::internal::Benchmark *b) {
        bench::args(b, { 4, 1000, 10000 });
    })
    ->Unit(benchmark::kMillisecond);

// What the geometry service asks of the engine for the batch fold's element: a new element's
// level of detail and flute, no thickness, the fold posed when finished.
void foldAlone(const std::shared_ptr<const quorvel::DieDrawing> &drawing)
{
    quorvel::FoldingParameters parameters;
    parameters.flute = quorvel::Horizontal;
    const auto engine = quorvel::createEngine(quorvel::V4, drawing, parameters);
    const app::model::ElementSnapshot folded(*engine, 1.0);
    benchmark::DoNotOptimize(folded.boundingBox());
}

std::shared_ptr<quorvel::DieDrawing> readLayout(const QString &path)
{
    const auto drawing = std::make_shared<quorvel::DieDrawing>();
    app::dieline::json::layoutFromJson(aux::readFile(path), drawing.get());
    return drawing;
}

// The engine alone on the drawing as the batch fold reads it from its layout.
void BM_EngineSplitEdge(benchmark::State &state)
{
    QTemporaryDir folder;
    const auto drawing
        = readLayout(writeLayout(folder, bench::splitEdgePanel(int(state.range(0)))));
    for (auto _ : state)
        foldAlone(drawing);
}
BENCHMARK(BM_EngineSplitEdge)
    ->Apply([](benchmark::internal::Benchmark *b) {
        bench::args(b, { 1000, 10000 });
    })
    ->Unit(benchmark::kMillisecond);

// Reading the layout and folding it, as `fold_inspect` does: what any fold of a layout file
// takes before the document, the artwork and the files the batch fold adds.
void BM_ReadAndEngineSplitEdge(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = writeLayout(folder, bench::splitEdgePanel(int(state.range(0))));
    for (auto _ : state)
        foldAlone(readLayout(path));
}
BENCHMARK(BM_ReadAndEngineSplitEdge)
    ->Apply([](benchmark::internal::Benchmark *b) {
        bench::args(b, { 1000, 10000 });
    })
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    AppController::skipUpdateCheck();
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillbarrow"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
