// The export panel, the exporting popup and the render popup in the main window's page, driven
// by mouse and keys; the save dialogs answered by the platform double, the renders made by a
// stand-in renderer.
#include "app/AppController.h"
#include "app/exporter/Manager.h"
#include "app/model/Metadata.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/RenderingParams.h"
#include "app/rendering/BaseRenderer.h"
#include "app/rendering/Manager.h"
#include "tests/app/exporter/GlbTestSupport.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/qmlui/support/FakePlatformUi.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;
using qv::test::ConsoleErrors;
using qv::test::FakePlatformUi;
using qv::test::near;

const QString kPizzaBox = QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json");
const QColor kFilled(0xCC, 0x22, 0x22);

// Runs the event loop until `condition` holds; fails after `ms` milliseconds.
template <typename Condition>
::testing::AssertionResult eventually(Condition condition, int ms = 20000)
{
    if (QTest::qWaitFor(condition, ms))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not so after " << ms << " ms";
}

// What the test asks of the stand-in renderers it registers.
struct sStandInScript
{
    enum eOutcome { Succeed, Fail };
    // Atomic because a test may change these while a render is reading them.
    std::atomic<int> outcome { Succeed };
    // The render holds half-way until this is set or it is stopped.
    std::atomic<bool> release { false };
};

// A renderer that fills its image from the top in four steps with a log line each, holds
// half-way until released, then succeeds (saving as asked) or fails; a stop ends it there.
class StandInRenderer : public app::rendering::BaseRenderer
{
public:
    // Half of the steps come before the hold and half after it: 1 and 2, then 3 and 4.
    static constexpr int kSteps = 4;

    StandInRenderer(std::shared_ptr<app::model::QuorvelDocument> document,
        std::shared_ptr<sStandInScript> script)
        : BaseRenderer(std::move(document))
        , m_script(std::move(script))
    { }
    // Stops here rather than leave it to the base destructor: by then m_script and this class's
    // render() are gone, and a render still running would need them.
    ~StandInRenderer() override { stop(); }

protected:
    void render() override
    {
        QImage image(width(), height(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        for (int step = 1; step <= kSteps / 2; ++step)
            fill(image, step);
        // Waits in short turns of 10 ms, so that a stop request is seen even if `release` is never
        // set.
        while (!waitFor([this] { return m_script->release.load(); }, 10ms)) {
            if (isStopRequested()) {
                emit log(QStringLiteral("Stand-in stopped"));
                // Each way out of render() emits done() once: here, on the failure asked for, and
                // at the end.
                emit done(false);
                return;
            }
        }
        // Read after the hold, so a test can still choose the outcome while the render waits.
        if (m_script->outcome == sStandInScript::Fail) {
            emit log(QStringLiteral("ERROR: the stand-in failed as asked"));
            emit done(false);
            return;
        }
        for (int step = kSteps / 2 + 1; step <= kSteps; ++step)
            fill(image, step);
        // done() passes on what saveResults() returns, so painting the image alone does not make a
        // success.
        emit done(saveResults(image));
    }

private:
    void fill(QImage &image, int step)
    {
        // Multiplying before dividing lets the bands meet without a gap when the height is no
        // multiple of four: 10 rows are split into 0-1, 2-4, 5-6 and 7-9.
        for (int y = image.height() * (step - 1) / kSteps; y < image.height() * step / kSteps; ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, kFilled.rgb());
        // The image is set before the progress and the log line, so whoever reacts to those finds
        // the new rows already there. After step 2 the progress is 0.5, where the hold begins.
        setImage(image);
        setProgress(double(step) / kSteps);
        emit log(QStringLiteral("Stand-in step %1 of %2").arg(step).arg(kSteps));
    }

    std::shared_ptr<sStandInScript> m_script;
};

class ExportPopups : public qv::test::MainWindowPage
{
protected:
    void SetUp() override
    {
        qv::test::MainWindowPage::SetUp();
        // The lambda holds its own share of the script, so the test and the renderers made here
        // see the same flags, and a renderer that outlives the fixture still has them.
        controller->rendering()->add({ QStringLiteral("Stand-In Renderer"),
            [script = script](const std::shared_ptr<app::model::QuorvelDocument> &document) {
                return new StandInRenderer(document, script);
            } });
    }

    // The page, the export panel shown.
    void loadWithPanel()
    {
        load();
        leftMenuSelect(4);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(find<QQuickItem>(QStringLiteral("exportPanel"))->isVisible());
    }

    QObject *popupChild(QObject *popup, const QString &name)
    {
        auto *found = popup->findChild<QObject *>(name);
        EXPECT_NE(found, nullptr) << "no " << name.toStdString();
        return found;
    }

    QString text(QObject *popup, const QString &name)
    {
        QObject *object = popupChild(popup, name);
        return object ? object->property("text").toString() : QString();
    }

    // The exporting popup's lines.
    QStringList messages(QObject *popup)
    {
        QObject *list = popupChild(popup, QStringLiteral("exportMessages"));
        auto *model = list ? list->property("model").value<QAbstractItemModel *>() : nullptr;
        // Without a model there are no lines, so a test waiting for "OK" goes on polling instead
        // of crashing.
        if (!model)
            return {};
        const int role = model->roleNames().key("msg");
        QStringList lines;
        for (int row = 0; row < model->rowCount(); ++row)
            lines << model->index(row, 0).data(role).toString();
        return lines;
    }

    // Clicks the named item of a popup.
    void clickIn(QObject *popup, const QString &name)
    {
        auto *item = qobject_cast<QQuickItem *>(popupChild(popup, name));
        ASSERT_NE(item, nullptr);
        page().click(centreOf(item));
    }

    QString exportPath(const QString &name) { return folder.filePath(name); }

    FakePlatformUi platform;
    std::shared_ptr<sStandInScript> script = std::make_shared<sStandInScript>();
};

// Follows a successful export from the panel's button to the closing of the popup, then checks the
// file itself and where the next dialog starts.
TEST_F(ExportPopups, staticSceneExportsThroughTheDialogAndClosesASecondAfterOK)
{
    ASSERT_TRUE(pullSample(kPizzaBox));
    loadWithPanel();
    page().grab(QStringLiteral("panel"));
    const QString path = exportPath(QStringLiteral("scene.glb"));
    // Must be set before the click, as the dialog is answered from it.
    platform.fileAnswers = { path };
    page().click(centreOf(item(QStringLiteral("exportStaticScene"))));

    QObject *popup = waitFor(QStringLiteral("exportingPopup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(platform.fileCalls.size(), size_t(1));
    EXPECT_EQ(platform.fileCalls[0].kind, QStringLiteral("save"));
    EXPECT_EQ(platform.fileCalls[0].title, QStringLiteral("Export Static Scene"));
    // The *.obj filter tells the two dialogs apart: the one for animated models must not offer it.
    EXPECT_TRUE(platform.fileCalls[0].filter.contains(QStringLiteral("*.obj")))
        << platform.fileCalls[0].filter.toStdString();
    EXPECT_EQ(text(popup, QStringLiteral("exportingTitle")), QStringLiteral("Exporting..."));
    // Escape and clicks outside don't stop a running export.
    EXPECT_EQ(popup->property("closePolicy").toInt(), 0);

    // Connected before the wait for "OK", since the popup goes by itself about a second after that
    // line.
    QSignalSpy destroyed(popup, &QObject::destroyed);
    ASSERT_TRUE(eventually([&] { return messages(popup).endsWith(QStringLiteral("OK")); }))
        << messages(popup).join('\n').toStdString();
    // Starts when the test notices "OK", a little after it appeared, so the time measured can come
    // out short; the limit of 900 ms leaves room for that below the full second.
    QElapsedTimer sinceOk;
    sinceOk.start();
    const QStringList lines = messages(popup);
    EXPECT_TRUE(lines.contains(QStringLiteral("Exporting to GLB")))
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({ QString(), QStringLiteral("OK") }));
    page().grab(QStringLiteral("ok"));
    ASSERT_TRUE(destroyed.wait(5000));
    EXPECT_GE(sinceOk.elapsed(), 900);
    EXPECT_EQ(find(QStringLiteral("exportPanel"))->property("_lastExportedPath").toString(), path);

    QFile glb(path);
    ASSERT_TRUE(glb.open(QIODevice::ReadOnly));
    // Starts at -1, so that a validator run which sets no exit code does not pass for a success.
    int exitCode = -1;
    const QJsonObject report
        = qv::test::validateGlb(glb.readAll(), QStringLiteral("scene.glb"), &exitCode);
    EXPECT_EQ(exitCode, 0) << QJsonDocument(report).toJson().toStdString();

    // The next dialog starts at the last path.
    platform.fileAnswers = { QString() };
    emit controller->menuFileExportSceneTo3D();
    ASSERT_TRUE(eventually([&] { return platform.fileCalls.size() == 2; }));
    EXPECT_EQ(platform.fileCalls[1].dir, path);
}

// A popup whose export failed must stay by itself, unlike one that ended in "OK", and must yield
// to Escape, unlike one still running.
TEST_F(ExportPopups, failedExportStaysOpenWithItsErrorUntilEscape)
{
    ASSERT_TRUE(pullSample(kPizzaBox));
    loadWithPanel();
    // A folder where a file is: nothing can be written under it.
    QFile blocker(exportPath(QStringLiteral("blocker")));
    // Opening for writing creates the empty file, which makes blocker/scene.glb a path that cannot
    // be created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform.fileAnswers = { exportPath(QStringLiteral("blocker/scene.glb")) };
    page().click(centreOf(item(QStringLiteral("exportStaticScene"))));

    QObject *popup = waitFor(QStringLiteral("exportingPopup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(eventually([&] {
        return text(popup, QStringLiteral("exportingTitle")) == QStringLiteral("Export Failed");
    }));
    const QStringList lines = messages(popup);
    // The line before the last is read next, so there must be at least two.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], QString());
    EXPECT_FALSE(lines.last().isEmpty());
    EXPECT_FALSE(lines.contains(QStringLiteral("OK")));
    page().grab(QStringLiteral("failed"));

    QPointer<QObject> alive(popup);
    QSignalSpy destroyed(popup, &QObject::destroyed);
    // 1500 ms is longer than the second after which a successful export closes, so a failed one
    // that closed in the same way would be caught.
    EXPECT_FALSE(destroyed.wait(1500));
    page().key(Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return alive.isNull(); }));
    EXPECT_TRUE(eventually([&] { return page().menuBar().isEnabled(); }));
}

// Starts the export from the menu's signal with the panel hidden, and checks that a dialog left
// without a path changes nothing.
TEST_F(ExportPopups, cancelledDialogShowsNothingAndKeepsTheLastPath)
{
    loadWithPanel();
    QObject *panel = find(QStringLiteral("exportPanel"));
    const QString last = exportPath(QStringLiteral("before.glb"));
    panel->setProperty("_lastExportedPath", last);
    // The menu's command reaches the panel while another one is shown.
    leftMenuSelect(3);
    ASSERT_FALSE(find<QQuickItem>(QStringLiteral("exportPanel"))->isVisible());

    platform.fileAnswers = { QString() };
    emit controller->menuFileExportSceneTo3D();
    ASSERT_TRUE(eventually([&] { return platform.fileCalls.size() == 1; }));
    EXPECT_EQ(platform.fileCalls[0].dir, last);
    // Lets pending events run, so that a popup wrongly queued could show before the checks that
    // there is none.
    QCoreApplication::processEvents();
    EXPECT_FALSE(evaluate(QStringLiteral("Utils.popups.isShown()")).toBool());
    EXPECT_EQ(find(QStringLiteral("exportingPopup")), nullptr);
    EXPECT_EQ(panel->property("_lastExportedPath").toString(), last);
}

// The button must follow both the selection and its engine, so the element is selected first and
// its engine is switched while it stays selected.
TEST_F(ExportPopups, animatedModelNeedsASelectionFoldedByV4)
{
    loadWithPanel();
    QQuickItem *button = item(QStringLiteral("exportAnimatedModel"));
    EXPECT_FALSE(button->isEnabled());
    const QImage off = page().grab(QStringLiteral("no-selection"));

    const auto element = pullSample(kPizzaBox);
    ASSERT_TRUE(element);
    controller->setSelectedElement(element.get());
    element->set_engine(quorvel::V4);
    EXPECT_TRUE(button->isEnabled());
    const QImage on = page().grab(QStringLiteral("v4"));
    // A point 10 pixels above the centre, compared in both pictures: a button that is enabled but
    // looks the same as before fails here.
    const QPoint centre = centreOf(button) + QPoint(0, -10);
    EXPECT_NE(off.pixel(centre), on.pixel(centre));

    element->set_engine(quorvel::V3);
    EXPECT_FALSE(button->isEnabled());
    // Back to V4, as a disabled button would ignore the click below.
    element->set_engine(quorvel::V4);

    // Its dialog offers the animated formats only and shows the popup with `animated`.
    platform.fileAnswers = { exportPath(QStringLiteral("model.glb")) };
    page().click(centreOf(button));
    QObject *popup = waitFor(QStringLiteral("exportingPopup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(platform.fileCalls.size(), size_t(1));
    EXPECT_EQ(platform.fileCalls[0].title, QStringLiteral("Export Animated Model"));
    EXPECT_FALSE(platform.fileCalls[0].filter.contains(QStringLiteral("*.obj")))
        << platform.fileCalls[0].filter.toStdString();
    EXPECT_TRUE(popup->property("animated").toBool());
    QSignalSpy destroyed(popup, &QObject::destroyed);
    ASSERT_TRUE(eventually([&] { return messages(popup).endsWith(QStringLiteral("OK")); }))
        << messages(popup).join('\n').toStdString();
    ASSERT_TRUE(destroyed.wait(5000));
    EXPECT_TRUE(QFile::exists(exportPath(QStringLiteral("model.glb"))));
}

} // namespace
