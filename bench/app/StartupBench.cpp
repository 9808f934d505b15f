// Start-up speed of the windowed program, run by hand under Xvfb:
// MESA_SHADER_CACHE_DISABLE=true QT_QPA_PLATFORM=xcb xvfb-run -a build/bench/startup_bench
// The whole start of the program as a process, on a display of its own, up to the first
// preview frame that shows the pizza box; and the main window's page load in this process.
#include "app/dieline/DielineManager.h"
#include "app/dieline/LongOperation.h"
#include "app/dieline/json/JSONDataProvider.h"
#include "app/shell/controller/AppController.h"
#include "app/shell/startup/registerAppTypes.h"
#include "app/shell/window/MainWindow.h"
#include "bench/common/Smoke.h"
#include "qmlui/QmlWidget.h"
#include "tests/app/support/XDisplay.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A project holding the "30x30 Pizza Box", pulled and saved as the window would.
bool writeBoxProject(const QString &path)
{
    const std::shared_ptr<AppController> controller = AppController::instance();
    app::dieline::DielineManager manager([controller] { return controller->document(); },
        { { app::dieline::eProviderType::JSON,
            [] { return std::make_shared<app::dieline::json::JSONDataProvider>(); } } });
    auto *operation = manager.prepareOperation(nullptr);
    bool done = false;
    QObject::connect(operation, &app::dieline::LongOperation::done, [&done] { done = true; });
    manager.pull(operation,
        app::dieline::DielineId(QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json")));
    delete operation;
    const bool saved = done && controller->saveFile(path);
    controller->newFile();
    return saved;
}

// From the process start to the first grab of its window that shows the folded box. The grab
// is polled, so the figure is late by up to one grab (about 20 ms).
void BM_StartToFirstBoxFrame(benchmark::State &state)
{
    QTemporaryDir home;
    const QString project = home.filePath(QStringLiteral("box.quorvel3"));
    if (!writeBoxProject(project)) {
        state.SkipWithError("the pizza box project could not be written");
        return;
    }
    qv::test::XDisplay display;
    for (auto _ : state) {
        qv::test::QuorvelProcess quorvel(display, home.path());
        quorvel.setSetting(QStringLiteral("ShowQuickStartGuideAtStartup"), 0);
        quorvel.setSetting(QStringLiteral("UpdateChecker/Disabled"), true);
        QElapsedTimer clock;
        clock.start();
        quorvel.start({ project });
        const quint64 window
            = display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
        const QImage shown = display.waitForPicture(
            window, [](const QImage &picture) { return qv::test::boardShare(picture) > 0.2; },
            qv::test::kPatienceMs);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (qv::test::boardShare(shown) <= 0.2) {
            state.SkipWithError("the box never showed");
            return;
        }
    }
}
BENCHMARK(BM_StartToFirstBoxFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(5));

// The main window's page built and loaded: theme, QML engine, page components, menu bar.
void BM_PageLoad(benchmark::State &state)
{
    for (auto _ : state) {
        MainWindow window;
        window.setup();
        if (window.qmlWidget()->status() != QQuickWidget::Ready) {
            state.SkipWithError("the page did not load");
            return;
        }
    }
}
BENCHMARK(BM_PageLoad)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

} // namespace

int main(int argc, char **argv)
{
    // The settings, logs and project of the runs go to a folder of their own.
    QTemporaryDir root;
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("TMPDIR", root.path().toLocal8Bit());
    registerAppTypes();
    AppController::skipUpdateCheck();
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillbarrow"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AppController::releaseInstance();
    return 0;
}
