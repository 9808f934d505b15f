// The export panel, the exporting popup and the render popup in the main window's page, driven
// by mouse and keys; the save dialogs answered by the platform double, the renders made by a
// stand-in renderer.
#include "app/exporter/Manager.h"
#include "app/model/Metadata.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/RenderingParams.h"
#include "app/rendering/BaseRenderer.h"
#include "app/rendering/Manager.h"
#include "app/shell/controller/AppController.h"
#include "qmlui/WrapAtSeparators.h"
#include "tests/app/exporter/GlbTestSupport.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/support/Patience.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QFile>
#include <QJSValue>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlProperty>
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
using qv::test::itemNamed;
using qv::test::near;

const QString kPizzaBox = QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json");
// Set in the image through rgb() and looked for in grabs of the page with a tolerance of 8, since
// the preview draws the picture scaled down.
const QColor kFilled(0xCC, 0x22, 0x22);

// Runs the event loop until `condition` holds; fails after the tests' patience.
template <typename Condition>::testing::AssertionResult eventually(Condition condition)
{
    // The result is an AssertionResult and not a bool, so EXPECT_TRUE prints the message of a wait
    // that ran out; a caller such as failedExport() can still store it as a bool.
    if (qv::test::waitUntil(condition, qv::test::kPatienceMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not so after " << qv::test::kPatienceMs << " ms";
}

// What the test asks of the stand-in renderers it registers.
// How a failed render's error line reads: longer than the log is wide.
const QString kFailure = QStringLiteral(
    "Can't write the file '/tmp/quorvel renders/autumn samples 2026/second round/30x30 Pizza "
    "Box/render.png': No space left on device.");

// Shared by the test and the renderers its factory makes. The fields are atomic because render()
// reads them while the test may be writing. The outcome is read only once the hold has ended, so a
// test may choose it at any time before it sets `release`.
struct sStandInScript
{
    enum eOutcome { Succeed, Fail };
    std::atomic<int> outcome { Succeed };
    // The render holds half-way until this is set or it is stopped.
    std::atomic<bool> release { false };
};

// A renderer that fills its image from the top in four steps with a log line each, holds
// half-way until released, then succeeds (saving as asked) or fails; a stop ends it there.
class StandInRenderer : public app::rendering::BaseRenderer
{
public:
    // Must stay even: render() fills kSteps / 2 steps before the hold and the rest after it. With
    // 4 the progress at the hold is 2 / 4 = 0.5, a value the tests compare exactly, and the log
    // ends with step 2.
    static constexpr int kSteps = 4;

    StandInRenderer(std::shared_ptr<app::model::QuorvelDocument> document,
        std::shared_ptr<sStandInScript> script)
        : BaseRenderer(std::move(document))
        , m_script(std::move(script))
    { }
    // Stopped here rather than left to the base class: when the base destructor runs, m_script,
    // which render() reads, has already been destroyed.
    ~StandInRenderer() override { stop(); }

protected:
    // Each way out emits done() once: false after a stop, false after the failure asked for, and
    // otherwise what saveResults() returns, so an image that can't be saved ends as a failed
    // render too.
    void render() override
    {
        // A new QImage holds undefined pixels. Filling it with white makes the part not yet
        // rendered recognisable: the test finds white at 0.9 of the preview's height during the
        // hold.
        QImage image(width(), height(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        for (int step = 1; step <= kSteps / 2; ++step)
            fill(image, step);
        // Waits in slices of 10 ms so that a stop request is noticed soon while nobody releases
        // the render. After the release the loop is left for good, and the remaining steps run
        // without looking at stop requests.
        while (!waitFor([this] { return m_script->release.load(); }, 10ms)) {
            if (isStopRequested()) {
                emit log(QStringLiteral("Stand-in stopped"));
                emit done(false);
                return;
            }
        }
        // Checked after the hold, so a failing render has logged steps 1 and 2 and shown half its
        // picture, but never gets to steps 3 and 4 or to saving.
        if (m_script->outcome == sStandInScript::Fail) {
            emit log(QStringLiteral("ERROR: the stand-in failed as asked: %1").arg(kFailure));
            emit done(false);
            return;
        }
        for (int step = kSteps / 2 + 1; step <= kSteps; ++step)
            fill(image, step);
        emit done(saveResults(image));
    }

private:
    void fill(QImage &image, int step)
    {
        // Multiplying before dividing makes the bands meet without gap or overlap at any height.
        // For 400 rows, step 2 fills 100 to 199; for 10 rows the four steps fill 0-1, 2-4, 5-6 and
        // 7-9.
        for (int y = image.height() * (step - 1) / kSteps; y < image.height() * step / kSteps; ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, kFilled.rgb());
        setImage(image);
        // Without the cast the integer division would give 0 for steps 1 to 3.
        setProgress(double(step) / kSteps);
        emit log(QStringLiteral("Stand-in step %1 of %2").arg(step).arg(kSteps));
    }

    std::shared_ptr<sStandInScript> m_script;
};

// The texts an item's `text` property takes, in order.
class TextRecorder : public QObject
{
    Q_OBJECT

public:
    // Records changes only, not the text the item has at this moment. The source is read just from
    // its own notify signal, so the recorder may outlive it, as it does when the popup is
    // destroyed before the end of a test.
    explicit TextRecorder(QObject *source)
        : m_source(source)
    {
        // The property is reached by name through its notify signal, so this needs no C++ type for
        // the item. The old SLOT() form is what QQmlProperty takes here, hence Q_OBJECT in this
        // source file and the .moc include at its end.
        QQmlProperty(source, QStringLiteral("text")).connectNotifySignal(this, SLOT(record()));
    }

    QStringList texts;

private slots:
    // The notify signal is connected without using any value it might carry, so the new text is
    // read back from the item.
    void record() { texts << m_source->property("text").toString(); }

private:
    QObject *m_source;
};

// Fixture for both kinds of popup. Tests queue dialog answers in `platform` and steer the renders
// through `script`; the helpers open a popup, bring it to a known state and return it, or null
// when that state can't be reached. Popups destroy themselves on closing, so a test that closes
// one watches it through a QPointer or a spy on destroyed() instead of using the pointer again.
class ExportPopups : public qv::test::MainWindowPage
{
protected:
    void SetUp() override
    {
        qv::test::MainWindowPage::SetUp();
        // Added after the renderers already registered, which makes it "renderer2" in the
        // selector. The lambda copies the shared pointer and not `this`, so a renderer made later
        // still has a valid script, and changes the test makes to the script after this call reach
        // it.
        controller->rendering()->add({ QStringLiteral("Stand-In Renderer"),
            [script = script](const std::shared_ptr<app::model::QuorvelDocument> &document) {
                return new StandInRenderer(document, script);
            } });
    }

    // The page, the export panel shown.
    void loadWithPanel()
    {
        // An ASSERT that fails in here returns from this helper only; the calling test goes on
        // with its next line.
        load();
        leftMenuSelect(4);
        ASSERT_TRUE(find<QQuickItem>(QStringLiteral("exportPanel"))->isVisible());
    }

    // The object called `name` in a popup, repeated and pushed items included; null when
    // there is none.
    static QObject *lookUp(QObject *popup, const QString &name)
    {
        // Two searches, because findChild() follows QObject parents, while items made by a
        // repeater or pushed on a stack may hang under the popup only as visual children. The
        // second walks the item tree from the content item.
        if (auto *found = popup->findChild<QObject *>(name))
            return found;
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        return content ? itemNamed(content, name) : nullptr;
    }

    QObject *popupChild(QObject *popup, const QString &name)
    {
        // For items that must be there: a missing one is recorded as a failure. Code that polls
        // for an item which may not exist yet uses lookUp() or text(), which stay quiet. The
        // result can still be null, so callers check it before use.
        QObject *found = lookUp(popup, name);
        EXPECT_NE(found, nullptr) << "no " << name.toStdString();
        return found;
    }

    // The text of a popup's item, "" while there is no such item.
    static QString text(QObject *popup, const QString &name)
    {
        // A missing item and an empty text look the same here. That lets eventually() poll for a
        // title or log line before its page exists, without a failure on each round.
        QObject *object = lookUp(popup, name);
        return object ? object->property("text").toString() : QString();
    }

    // The exporting popup's lines, as the user copies them (without the marks that wrap them).
    QStringList messages(QObject *popup)
    {
        QObject *list = popupChild(popup, QStringLiteral("exportMessages"));
        // The lines live in the list's model and not in its delegates, so lines scrolled out of
        // view are read too.
        auto *model = list ? list->property("model").value<QAbstractItemModel *>() : nullptr;
        if (!model)
            return {};
        // roleNames() maps numbers to names, so the number is found by a reverse lookup with
        // key().
        const int role = model->roleNames().key("msg");
        QStringList lines;
        for (int row = 0; row < model->rowCount(); ++row)
            lines << ui::withoutWrapMarks(model->index(row, 0).data(role).toString());
        return lines;
    }

    // Clicks the named item of a popup.
    void clickIn(QObject *popup, const QString &name)
    {
        // A real mouse click at the item's centre, so whatever covers or disables the item there
        // swallows it. On the render popup's pages, call settled() first when the page has just
        // changed.
        auto *item = qobject_cast<QQuickItem *>(popupChild(popup, name));
        ASSERT_NE(item, nullptr);
        page().click(centreOf(item));
    }

    QString exportPath(const QString &name) { return folder.filePath(name); }

    // The exporting popup of the pizza box's export into a folder that cannot be made, once it
    // shows the failure; null when it does not.
    QObject *failedExport()
    {
        if (!pullSample(kPizzaBox))
            return nullptr;
        loadWithPanel();
        // A folder where a file is: nothing can be written under it.
        QFile blocker(exportPath(QStringLiteral("blocker")));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Queued before the click, since the dialog is answered from this list as soon as the
        // panel asks for a file. "blocker" is a plain file, so no directory of that name can be
        // made for scene.glb.
        platform.fileAnswers = { exportPath(QStringLiteral("blocker/scene.glb")) };
        page().click(centreOf(item(QStringLiteral("exportStaticScene"))));

        QObject *popup = waitFor(QStringLiteral("exportingPopup"));
        if (!popup)
            return nullptr;
        // The quiet lookUp() is enough, as the expectation below covers both cases: the button
        // must exist, and it must be hidden while the export runs.
        auto *button = qobject_cast<QQuickItem *>(lookUp(popup, QStringLiteral("exportClose")));
        EXPECT_TRUE(button && !button->isVisible()) << "no Close button while it runs";
        // Kept in a bool because it decides the result too: the tests get null for a popup that
        // never showed the failure and stop at their ASSERT_NE.
        const bool failed = eventually([&] {
            return text(popup, QStringLiteral("exportingTitle")) == QStringLiteral("Export Failed");
        });
        EXPECT_TRUE(failed);
        return failed ? popup : nullptr;
    }

    // The render popup's renderer object.
    QObject *rendererOf(QObject *popup)
    {
        // A QML property may hand over an object wrapped in a QJSValue or as a plain pointer,
        // depending on how it was declared and set; both forms are unwrapped.
        const QVariant value = popup->property("renderer");
        if (value.canConvert<QJSValue>())
            return value.value<QJSValue>().toQObject();
        return value.value<QObject *>();
    }

    // The page with a preview twice as wide as high and the render popup open on its selector.
    QObject *openRenderPopup()
    {
        load();
        leftMenuSelect(4);
        // The test counts on 272 px of the width not being the preview's: 1272 - 272 = 1000, and
        // 1000 / 500 is exactly 2.0, so the aspect can be compared without a tolerance.
        page().widget().setFixedSize(QSize(272 + 1000, 500));
        // Waited for before the popup is opened, because the render's default height is worked out
        // from this aspect.
        EXPECT_TRUE(eventually([&] {
            return evaluate(QStringLiteral("mainWindow.previewAspect()")).toDouble() == 2.0;
        })) << evaluate(QStringLiteral("mainWindow.previewAspect()")).toDouble();
        page().click(centreOf(item(QStringLiteral("renderScene"))));
        // Found as soon as it exists, which can be before its opening has ended; `opened` turns
        // true after that, and only then are clicks sent to it.
        QObject *popup = waitFor(QStringLiteral("renderingPopup"));
        if (popup) {
            EXPECT_TRUE(eventually([&] { return popup->property("opened").toBool(); }));
        }
        return popup;
    }

    // Waits for the render popup's pages to end their fade; they take no clicks meanwhile.
    ::testing::AssertionResult settled(QObject *popup)
    {
        QObject *pages = lookUp(popup, QStringLiteral("renderingPages"));
        if (!pages)
            return ::testing::AssertionFailure() << "no pages";
        return eventually([pages] { return !pages->property("busy").toBool(); });
    }

    // Picks the stand-in, the third renderer, on the selector page.
    QObject *pickStandIn(QObject *popup)
    {
        EXPECT_EQ(text(popup, QStringLiteral("renderingTitle")),
            QStringLiteral("Select Rendering Engine"));
        // The names count from zero, so this is the third entry.
        clickIn(popup, QStringLiteral("renderer2"));
        EXPECT_TRUE(eventually([&] {
            return text(popup, QStringLiteral("renderingTitle"))
                == QStringLiteral("Rendering Options");
        }));
        // The title already names the options page while the pages are still fading, so the title
        // alone doesn't mean that the page takes clicks.
        EXPECT_TRUE(settled(popup));
        QObject *renderer = rendererOf(popup);
        EXPECT_NE(renderer, nullptr);
        return renderer;
    }

    // Starts the render with the output set in the document and waits until it holds half-way.
    QObject *startHeldRender()
    {
        app::model::RenderingParams *params = controller->model()->metadata()->rendering();
        // An output is needed, or "Start" would only mark the output section and stay on the
        // options page. It is set before the popup opens so that the renderer finds it in the
        // document.
        params->set_saveToClipboard(true);
        QObject *popup = openRenderPopup();
        if (!popup)
            return nullptr;
        pickStandIn(popup);
        clickIn(popup, QStringLiteral("renderStart"));
        EXPECT_TRUE(eventually([&] {
            return text(popup, QStringLiteral("renderingTitle")) == QStringLiteral("Rendering...");
        }));
        EXPECT_TRUE(settled(popup));
        // At step 2 the renderer stands in its hold loop, or is about to enter it, and stays there
        // until the test sets `release` or stops it. What the test does next therefore can't race
        // with the end of the render.
        EXPECT_TRUE(eventually([&] {
            return text(popup, QStringLiteral("renderLog"))
                .contains(QStringLiteral("Stand-in step 2 of 4"));
        }));
        return popup;
    }

    // Tests fill `fileAnswers` before the action that opens a dialog and afterwards read in
    // `fileCalls` what the program asked for.
    FakePlatformUi platform;
    // Made with the fixture, so it exists when SetUp() copies it into the renderer factory.
    std::shared_ptr<sStandInScript> script = std::make_shared<sStandInScript>();
};

TEST_F(ExportPopups, staticSceneExportsThroughTheDialogAndClosesASecondAfterOK)
{
    ASSERT_TRUE(pullSample(kPizzaBox));
    loadWithPanel();
    page().grab(QStringLiteral("panel"));
    const QString path = exportPath(QStringLiteral("scene.glb"));
    platform.fileAnswers = { path };
    page().click(centreOf(item(QStringLiteral("exportStaticScene"))));

    QObject *popup = waitFor(QStringLiteral("exportingPopup"));
    ASSERT_NE(popup, nullptr);
    // ASSERT and not EXPECT, since the next lines index the list.
    ASSERT_EQ(platform.fileCalls.size(), size_t(1));
    EXPECT_EQ(platform.fileCalls[0].kind, QStringLiteral("save"));
    EXPECT_EQ(platform.fileCalls[0].title, QStringLiteral("Export Static Scene"));
    EXPECT_TRUE(platform.fileCalls[0].filter.contains(QStringLiteral("*.obj")))
        << platform.fileCalls[0].filter.toStdString();
    EXPECT_EQ(text(popup, QStringLiteral("exportingTitle")), QStringLiteral("Exporting..."));
    // Escape and clicks outside don't stop a running export.
    EXPECT_EQ(popup->property("closePolicy").toInt(), 0);

    // Created before waiting for "OK": from then on the popup closes by itself, and a spy made
    // later could miss the signal or be given a dead object.
    QSignalSpy destroyed(popup, &QObject::destroyed);
    // On a string list endsWith() compares the whole last line, so a message that merely ends in
    // "OK" doesn't count.
    ASSERT_TRUE(eventually([&] { return messages(popup).endsWith(QStringLiteral("OK")); }))
        << messages(popup).join('\n').toStdString();
    // Starts when the test sees "OK", somewhat after the popup got it, so the time measured is a
    // little shorter than the popup's second. The lower bound of 900 ms leaves room for that.
    QElapsedTimer sinceOk;
    sinceOk.start();
    const QStringList lines = messages(popup);
    EXPECT_TRUE(lines.contains(QStringLiteral("Exporting to GLB")))
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({ QString(), QStringLiteral("OK") }));
    page().grab(QStringLiteral("ok"));
    ASSERT_TRUE(destroyed.wait(qv::test::kPatienceMs));
    EXPECT_GE(sinceOk.elapsed(), 900);
    EXPECT_EQ(find(QStringLiteral("exportPanel"))->property("_lastExportedPath").toString(), path);

    QFile glb(path);
    ASSERT_TRUE(glb.open(QIODevice::ReadOnly));
    // Starts at a value that fails the check below, so a validator that never ran can't pass for
    // one that found no errors.
    int exitCode = -1;
    const QJsonObject report
        = qv::test::validateGlb(glb.readAll(), QStringLiteral("scene.glb"), &exitCode);
    EXPECT_EQ(exitCode, 0) << QJsonDocument(report).toJson().toStdString();

    // The next dialog starts at the last path.
    platform.fileAnswers = { QString() };
    // The signal is emitted directly, as the menu's command would do, so this also covers the way
    // to the dialog that doesn't use the panel's button.
    emit controller->menuFileExportSceneTo3D();
    ASSERT_TRUE(eventually([&] { return platform.fileCalls.size() == 2; }));
    EXPECT_EQ(platform.fileCalls[1].dir, path);
}

TEST_F(ExportPopups, failedExportStaysOpenWithItsErrorUntilEscape)
{
    QObject *popup = failedExport();
    ASSERT_NE(popup, nullptr);
    const QStringList lines = messages(popup);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], QString());
    EXPECT_FALSE(lines.last().isEmpty());
    EXPECT_FALSE(lines.contains(QStringLiteral("OK")));
    page().grab(QStringLiteral("failed"));

    // Becomes null when the popup is destroyed, which makes it possible to ask later whether it is
    // still there.
    QPointer<QObject> alive(popup);
    QSignalSpy destroyed(popup, &QObject::destroyed);
    // Longer than the second after which a successful export closes, so a failed one that closed
    // by the same timer would be caught.
    EXPECT_FALSE(destroyed.wait(1500));
    page().key(Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return alive.isNull(); }));
    // The menu bar has to come back as well: a popup that vanished but left the window blocked
    // would fail here.
    EXPECT_TRUE(eventually([&] { return page().menuBar().isEnabled(); }));
}

TEST_F(ExportPopups, failedExportClosesWithItsCloseButton)
{
    QObject *popup = failedExport();
    ASSERT_NE(popup, nullptr);
    auto *button = qobject_cast<QQuickItem *>(popupChild(popup, QStringLiteral("exportClose")));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Close"));
    // The button is drawn below the error, not over it.
    auto *list = qobject_cast<QQuickItem *>(popupChild(popup, QStringLiteral("exportMessages")));
    ASSERT_NE(list, nullptr);
    // Both rectangles are taken to scene coordinates, as the two items may have different parents
    // and their own positions couldn't be compared.
    const QRectF listArea = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    const QRectF buttonArea
        = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
    EXPECT_LE(listArea.bottom(), buttonArea.top());
    const QImage failed = page().grab(QStringLiteral("failed-close-button"));
    const QPoint centre = centreOf(button);
    EXPECT_FALSE(near(failed.pixel(centre), QColor(Qt::white), 8))
        << "the button is drawn on the white popup";

    QPointer<QObject> alive(popup);
    page().click(centre);
    EXPECT_TRUE(eventually([&] { return alive.isNull(); }));
    EXPECT_TRUE(eventually([&] { return page().menuBar().isEnabled(); }));
}

TEST_F(ExportPopups, cancelledDialogShowsNothingAndKeepsTheLastPath)
{
    loadWithPanel();
    QObject *panel = find(QStringLiteral("exportPanel"));
    const QString last = exportPath(QStringLiteral("before.glb"));
    // Given a value first, so that the end of the test can tell a kept path from one cleared or
    // replaced by the cancelled dialog.
    panel->setProperty("_lastExportedPath", last);
    // The menu's command reaches the panel while another one is shown.
    leftMenuSelect(3);
    ASSERT_FALSE(find<QQuickItem>(QStringLiteral("exportPanel"))->isVisible());

    platform.fileAnswers = { QString() };
    emit controller->menuFileExportSceneTo3D();
    ASSERT_TRUE(eventually([&] { return platform.fileCalls.size() == 1; }));
    EXPECT_EQ(platform.fileCalls[0].dir, last);
    // Gives anything queued by the dialog's end a chance to run; without it a popup about to open
    // would be missed by the checks for its absence.
    QCoreApplication::processEvents();
    EXPECT_FALSE(evaluate(QStringLiteral("Utils.popups.isShown()")).toBool());
    EXPECT_EQ(find(QStringLiteral("exportingPopup")), nullptr);
    EXPECT_EQ(panel->property("_lastExportedPath").toString(), last);
}

TEST_F(ExportPopups, animatedModelNeedsASelectionFoldedByV4)
{
    loadWithPanel();
    QQuickItem *button = item(QStringLiteral("exportAnimatedModel"));
    EXPECT_FALSE(button->isEnabled());
    const QImage off = page().grab(QStringLiteral("no-selection"));

    // `element` has to stay in scope: the controller is given the bare pointer below, and this
    // variable is the test's own hold on the object.
    const auto element = pullSample(kPizzaBox);
    ASSERT_TRUE(element);
    controller->setSelectedElement(element.get());
    element->set_engine(quorvel::V4);
    EXPECT_TRUE(button->isEnabled());
    const QImage on = page().grab(QStringLiteral("v4"));
    // The same point in both grabs, off the button's middle. Only the difference counts: the
    // button must look different when enabled, not just report it.
    const QPoint centre = centreOf(button) + QPoint(0, -10);
    EXPECT_NE(off.pixel(centre), on.pixel(centre));

    // Shows that the button follows a change of the engine on the element already selected, with
    // no new selection; V4 is then put back for the export.
    element->set_engine(quorvel::V3);
    EXPECT_FALSE(button->isEnabled());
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
    ASSERT_TRUE(destroyed.wait(qv::test::kPatienceMs));
    EXPECT_TRUE(QFile::exists(exportPath(QStringLiteral("model.glb"))));
}

// Walks once through the whole popup: selector, options with the two refusals to start, the held
// render, its end and the closing. Later steps build on earlier ones, as the settings checked in
// the document are those made on the options page.
TEST_F(ExportPopups, renderStartsAtThePreviewAspectAsksForAnOutputAndSavesTheSettings)
{
    QObject *popup = openRenderPopup();
    ASSERT_NE(popup, nullptr);
    page().grab(QStringLiteral("selector"));
    QObject *renderer = pickStandIn(popup);
    ASSERT_NE(renderer, nullptr);
    // The document's 0 x 0 gives 800 wide at the preview's aspect of 2.
    EXPECT_EQ(renderer->property("width").toInt(), 800);
    // 800 wide at an aspect of 2 gives 800 / 2 = 400.
    EXPECT_EQ(renderer->property("height").toInt(), 400);
    EXPECT_EQ(renderer->property("passes").toInt(), 200);
    QObject *heightField = popupChild(popup, QStringLiteral("renderHeight"));
    ASSERT_NE(heightField, nullptr);
    EXPECT_EQ(heightField->property("text").toString(), QStringLiteral("400"));

    // "Start" with no output only marks the output section.
    auto *highlight
        = qobject_cast<QQuickItem *>(popupChild(popup, QStringLiteral("outputHighlight")));
    ASSERT_NE(highlight, nullptr);
    // A point 3 px inside the corner, worked out while the mark is still hidden, so the same pixel
    // can be compared before and after.
    const QPoint inHighlight = highlight->mapToScene(QPointF(3, 3)).toPoint();
    EXPECT_FALSE(near(page().grab(QStringLiteral("options")).pixel(inHighlight), QColor("#FDD")));
    clickIn(popup, QStringLiteral("renderStart"));
    ASSERT_TRUE(eventually([&] { return highlight->isVisible(); }));
    const QImage marked = page().grab(QStringLiteral("highlighted"));
    EXPECT_TRUE(near(marked.pixel(inHighlight), QColor("#FDD")));
    // The opposite corner as well, to show that the mark covers the section in full and not just
    // where it begins.
    EXPECT_TRUE(near(
        marked.pixel(highlight->mapToScene(QPointF(highlight->width() - 3, highlight->height() - 3))
                         .toPoint()),
        QColor("#FDD")));
    // The click on "Start" must not have left the options page.
    EXPECT_EQ(text(popup, QStringLiteral("renderingTitle")), QStringLiteral("Rendering Options"));

    // Turning "Save result to file" on clears the mark; with no file name "Start" marks again.
    clickIn(popup, QStringLiteral("renderFile"));
    EXPECT_TRUE(renderer->property("file").toBool());
    EXPECT_FALSE(highlight->isVisible());
    EXPECT_EQ(text(popup, QStringLiteral("outputFileName")), QStringLiteral("Click to set"));
    // Switching the file output on isn't enough for a start: the name is still missing.
    clickIn(popup, QStringLiteral("renderStart"));
    EXPECT_TRUE(highlight->isVisible());

    const QString output = exportPath(QStringLiteral("render.png"));
    platform.fileAnswers = { output };
    clickIn(popup, QStringLiteral("outputFileName"));
    ASSERT_EQ(platform.fileCalls.size(), size_t(1));
    EXPECT_EQ(platform.fileCalls[0].title, QStringLiteral("Select output image file"));
    EXPECT_TRUE(platform.fileCalls[0].filter.contains(QStringLiteral("*.png")))
        << platform.fileCalls[0].filter.toStdString();
    EXPECT_EQ(renderer->property("output").toString(), output);
    EXPECT_EQ(text(popup, QStringLiteral("outputFileName")), QStringLiteral("render.png"));

    // Started: the settings go to the document and the picture fills from the top.
    clickIn(popup, QStringLiteral("renderStart"));
    ASSERT_TRUE(eventually([&] {
        return text(popup, QStringLiteral("renderingTitle")) == QStringLiteral("Rendering...");
    }));
    ASSERT_TRUE(settled(popup));
    app::model::RenderingParams *params = controller->model()->metadata()->rendering();
    EXPECT_EQ(params->width(), 800);
    EXPECT_EQ(params->height(), 400);
    EXPECT_EQ(params->passes(), 200);
    EXPECT_TRUE(params->saveToFile());
    EXPECT_FALSE(params->saveToClipboard());
    EXPECT_EQ(params->fileName(), output);
    // Two of four steps: 0.5 has an exact binary form, so == is reliable. The render stays at this
    // value until it is released.
    ASSERT_TRUE(eventually([&] { return renderer->property("progress").toDouble() == 0.5; }));
    // The log lines reach the popup through queued signals, after the progress.
    EXPECT_TRUE(eventually([&] {
        return text(popup, QStringLiteral("renderLog"))
            .endsWith(QStringLiteral("Stand-in step 1 of 4\nStand-in step 2 of 4\n"));
    })) << text(popup, QStringLiteral("renderLog")).toStdString();
    auto *preview = qobject_cast<QQuickItem *>(popupChild(popup, QStringLiteral("renderPreview")));
    ASSERT_NE(preview, nullptr);
    // 250 px across at most: 0.95 of it, at the render's aspect.
    EXPECT_NEAR(preview->width(), 237.5, 0.01);
    // The width is 250 x 0.95 = 237.5, and at an aspect of 2 the height is half of that, 118.75.
    EXPECT_NEAR(preview->height(), 118.75, 0.01);
    // Turns fractions of the preview's size into a pixel of the grab, so the checks below don't
    // depend on where the popup places it.
    const auto at = [preview](double fx, double fy) {
        return preview->mapToScene(QPointF(preview->width() * fx, preview->height() * fy))
            .toPoint();
    };
    // The picture can be drawn later than the progress is reported, so new grabs are taken until
    // it shows. With half the rows filled, 0.4 of the height lies just inside the filled part.
    ASSERT_TRUE(eventually([&] {
        return near(page().grab(QStringLiteral("running")).pixel(at(0.5, 0.4)), kFilled, 8);
    }));
    const QImage running = page().grab(QStringLiteral("running"));
    EXPECT_TRUE(near(running.pixel(at(0.5, 0.1)), kFilled, 8));
    EXPECT_TRUE(near(running.pixel(at(0.5, 0.9)), Qt::white, 8));

    // Lets steps 3 and 4 run; from here the render ends by itself.
    script->release = true;
    ASSERT_TRUE(eventually([&] {
        return text(popup, QStringLiteral("renderingTitle"))
            == QStringLiteral("Rendering Finished");
    }));
    EXPECT_EQ(text(popup, QStringLiteral("renderStop")), QStringLiteral("Close"));
    const QImage finished = page().grab(QStringLiteral("finished"));
    // Row 0.9 was white during the hold and belongs to the last step, which fills from 0.75 to the
    // bottom.
    EXPECT_TRUE(near(finished.pixel(at(0.5, 0.9)), kFilled, 8));
    // The file is read back, which shows that it was written as a valid image at the full size of
    // the render and not at that of the preview.
    EXPECT_EQ(QImage(output).size(), QSize(800, 400));

    QPointer<QObject> alive(popup);
    // The renderer is watched apart from the popup: it must be freed too, or each opening of the
    // popup would leave one behind.
    QPointer<QObject> rendererAlive(renderer);
    clickIn(popup, QStringLiteral("renderStop"));
    EXPECT_TRUE(eventually([&] { return alive.isNull() && rendererAlive.isNull(); }));
}

TEST_F(ExportPopups, escapeClosesTheRenderPopupBeforeItRendersAndDropsTheRenderer)
{
    QObject *popup = openRenderPopup();
    ASSERT_NE(popup, nullptr);
    QPointer<QObject> renderer(pickStandIn(popup));
    ASSERT_FALSE(renderer.isNull());
    QPointer<QObject> alive(popup);
    page().key(Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return alive.isNull() && renderer.isNull(); }));
    // The settings are written to the document by "Start" only. The renderer already had a width
    // of its own, yet the document still has its initial 0.
    EXPECT_EQ(controller->model()->metadata()->rendering()->width(), 0);
}

TEST_F(ExportPopups, failedRenderSaysSoAndStaysOpen)
{
    script->outcome = sStandInScript::Fail;
    QObject *popup = startHeldRender();
    ASSERT_NE(popup, nullptr);
    // Escape does nothing on the progress page.
    page().key(Qt::Key_Escape);
    // Released after the Escape key: had Escape closed the popup or stopped the render, the title
    // "Rendering Failed" would not come.
    script->release = true;
    ASSERT_TRUE(eventually([&] {
        return text(popup, QStringLiteral("renderingTitle")) == QStringLiteral("Rendering Failed");
    }));
    EXPECT_TRUE(text(popup, QStringLiteral("renderLog"))
                    .contains(QStringLiteral("ERROR: the stand-in failed as asked")));
    // Its long lines (the job folder's path) wrap inside the log's view: none is cut at its edge.
    QObject *log = popupChild(popup, QStringLiteral("renderLog"));
    QObject *view = popupChild(popup, QStringLiteral("renderLogView"));
    ASSERT_NE(log, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_LE(log->property("contentWidth").toReal(), view->property("availableWidth").toReal())
        << "a line of the log is cut at the popup's edge";
    // The log's text carries marks that allow long lines to wrap, so they are removed before the
    // search; with them inside, the unbroken message would not be found.
    EXPECT_TRUE(ui::withoutWrapMarks(text(popup, QStringLiteral("renderLog"))).contains(kFailure));
    EXPECT_EQ(text(popup, QStringLiteral("renderStop")), QStringLiteral("Close"));
    page().grab(QStringLiteral("failed"));
    QPointer<QObject> alive(popup);
    clickIn(popup, QStringLiteral("renderStop"));
    EXPECT_TRUE(eventually([&] { return alive.isNull(); }));
}

TEST_F(ExportPopups, stoppingARunningRenderClosesAtOnce)
{
    QObject *popup = startHeldRender();
    ASSERT_NE(popup, nullptr);
    QObject *title = popupChild(popup, QStringLiteral("renderingTitle"));
    ASSERT_NE(title, nullptr);
    TextRecorder titles(title);
    QPointer<QObject> renderer(rendererOf(popup));
    // `release` is never set in this test, so the stop is the only thing that can end the render.
    ASSERT_TRUE(renderer->property("running").toBool());

    QPointer<QObject> alive(popup);
    QSignalSpy destroyed(popup, &QObject::destroyed);
    clickIn(popup, QStringLiteral("renderStop"));
    // Closed without waiting for the render: the page is gone with the fade.
    ASSERT_TRUE(destroyed.wait(qv::test::kPatienceMs));
    // The renderer may go later than the popup, as it has to end its render first; hence a wait of
    // its own.
    EXPECT_TRUE(eventually([&] { return renderer.isNull(); }));
    // The render's end came while the popup faded out.
    EXPECT_EQ(titles.texts, QStringList { QStringLiteral("Rendering Stopped") });
}

} // namespace

#include "ExportPopupsTest.moc"
