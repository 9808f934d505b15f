// Speed of the batch fold in this process (options, read, fold, export, files written), run by
// hand: build/bench/batch_fold_bench
#include "app/AppController.h"
#include "app/CommandLineFoldJSON.h"
#include "app/common/FileUtils.h"
#include "app/dieline/json/JsonLayout.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "fold/engine/DieDrawing.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

quorvel::CubicSegment line(double x0, double y0, double x1, double y1)
{
    return { { x0, y0 }, { x0, y0 }, { x1, y1 }, { x1, y1 } };
}

// An accordion strip of `panels` panels joined by creases of alternating direction.
QByteArray stripLayout(int panels)
{
    const double width = 40.0;
    const double height = 200.0;
    const double margin = 10.0;
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    drawing->width = panels * width + 2 * margin;
    drawing->height = height + 2 * margin;
    const double right = margin + panels * width;
    const double top = margin + height;
    drawing->cuts.push_back({ line(margin, margin, right, margin), line(right, margin, right, top),
        line(right, top, margin, top), line(margin, top, margin, margin) });
    for (int i = 1; i < panels; ++i) {
        quorvel::Fold fold;
        fold.angle = i % 2 ? 20.0 : -20.0;
        fold.animation = "1";
        const double x = margin + i * width;
        fold.segments = { line(x, margin, x, top) };
        drawing->folds.push_back(fold);
    }
    drawing->bottom = quorvel::Anchor { { margin + width / 2, margin + height / 2 }, "" };
    return app::dieline::json::layoutToJson(drawing);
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
        // The export writes every element of the document: start each round with none.
        state.PauseTiming();
        list->erase(0, list->count());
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
    const QString path = folder.filePath(QStringLiteral("strip.json"));
    aux::writeFile(path, stripLayout(400));
    foldLayout(state, path);
}
BENCHMARK(BM_BatchFoldStrip400)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillbarrow"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
