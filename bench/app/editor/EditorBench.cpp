// Speed of the 2D dieline editor on generated dielines of about 100 to 10,000 creases, run by
// hand under Xvfb (build in Release):
// QT_QPA_PLATFORM=xcb xvfb-run -a build-release/bench/editor_bench
// One whole paint of the editor item at 1280 x 800 zoomed to fit (grid, cuts, dashed creases,
// the anchor label), and one hover hit test (the cursor rule's question) at points spread over
// the view, most of them beside every crease, so each walks the whole curve list.
//
// Arguments: panels of the generated grid dieline (creases: one fewer).

#include "app/editor/Item.h"
#include "app/editor/Presenter.h"
#include "app/model/DieDrawing.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "bench/common/Dielines.h"
#include "bench/common/Smoke.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QUndoStack>

#include <memory>

namespace {

constexpr QSize kView(1280, 800);

// An element of its own (not in the document's list, so nothing folds it in the background)
// with a generated dieline, its presenter and the editor zoomed to fit.
struct sEditor
{
    explicit sEditor(int panels)
        : document(std::make_unique<app::model::QuorvelDocument>(
            toolbox::qt::model::UndoStackPtr::create()))
        , element(app::model::createQuorvelElement(document.get()))
    {
        auto drawing = std::make_shared<quorvel::DieDrawing>(bench::gridDieline(panels, false));
        drawing->bottom = quorvel::Anchor { { 100.0, 100.0 }, "" };
        element->dieline()->setDieline(drawing);
        presenter = std::make_unique<app::editor::Presenter>(*element);
        item.setSize(kView);
        item.setPresenter(presenter.get());
        item.zoomToFit();
    }

    int creases() const
    {
        int count = 0;
        for (const app::editor::EditorCurve &curve : presenter->curves())
            count += curve.isCut ? 0 : 1;
        return count;
    }

    std::unique_ptr<app::model::QuorvelDocument> document;
    std::shared_ptr<app::model::QuorvelElement> element;
    std::unique_ptr<app::editor::Presenter> presenter;
    app::editor::Item item;
};

void paint(benchmark::State &state)
{
    sEditor editor(int(state.range(0)));
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        editor.item.paint(&painter);
    }
    state.counters["creases"] = editor.creases();
    state.counters["zoom"] = editor.item.zoom();
}

void hover(benchmark::State &state)
{
    sEditor editor(int(state.range(0)));
    // The labels' areas come from a paint.
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        editor.item.paint(&painter);
    }
    QVector<QPointF> points;
    for (int y = 3; y < kView.height(); y += 37)
        for (int x = 5; x < kView.width(); x += 41)
            points.append(editor.item.inverse().map(QPointF(x, y)));
    int next = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += editor.item.isInteractiveAt(points[next]) ? 1 : 0;
        next = (next + 1) % points.size();
    }
    benchmark::DoNotOptimize(hits);
    state.counters["creases"] = editor.creases();
    state.counters["hitShare"] = double(hits) / double(state.iterations());
}

} // namespace

BENCHMARK(paint)
    ->Apply([](benchmark::internal::Benchmark *b) {
        bench::args(b, { 100, 1000, 10000 });
    })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(hover)
    ->Apply([](benchmark::internal::Benchmark *b) {
        bench::args(b, { 100, 1000, 10000 });
    })
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    app::model::registerModelTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
