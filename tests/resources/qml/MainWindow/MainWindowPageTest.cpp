// The main window's page as the window shows it: hosted in a QmlWidget with the application
// controller as `app`. The popup queue, drops, Escape and the left menu's rules, the
// quick-start guide, the About popup and the file panel's flows.

#include "tests/app/support/MainWindowPage.h"
#include "app/common/Settings.h"
#include "app/model/QuorvelElement.h"
#include "app/shell/controller/AppController.h"
#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/support/Patience.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using qv::test::ConsoleErrors;
using qv::test::FakePlatformUi;
using qv::test::itemNamed;
using qv::test::near;

// A popup page for the queue: an item that says when it closes.
const QByteArray kTestPopup = R"(
import QtQuick 2.12
Rectangle {
    property string name
    signal closed
    objectName: name
    width: 100; height: 100
    color: "red"
    function close() { closed() }
}
)";

// The unqualified name hides the shared fixture of the same name, so the TEST_F cases below get
// this one. It adds a small popup file in the fixture's folder, which the queue loads like a real
// popup page but which closes only when a test tells it to.
class MainWindowPage : public qv::test::MainWindowPage
{
protected:
    // The popup file must be complete on disk before a test shows it: QFile flushes and closes
    // when it leaves scope at the end of SetUp. A failed ASSERT here makes googletest skip the
    // test body, so no case runs without the file.
    void SetUp() override
    {
        qv::test::MainWindowPage::SetUp();
        QFile popup(folder.filePath(QStringLiteral("TestPopup.qml")));
        ASSERT_TRUE(popup.open(QIODevice::WriteOnly));
        popup.write(kTestPopup);
    }

    // The name becomes the popup's objectName through its own binding, which is why find(name) can
    // tell several copies of one file apart. It is pasted unescaped into a JavaScript string, so
    // it must hold no quotes or backslashes.
    void showTestPopup(const QString &name)
    {
        // Both values go through one arg() call, which fills the markers in a single pass. With
        // two chained calls a percent sign followed by digits in the file's URL could be taken for
        // a marker by the second one.
        evaluate(QStringLiteral("Utils.popups.show(\"%1\", { name: \"%2\" })")
                     .arg(QUrl::fromLocalFile(folder.filePath(QStringLiteral("TestPopup.qml")))
                              .toString(),
                         name));
    }
};

TEST_F(MainWindowPage, queueShowsTheSecondPopupOnlyAfterTheFirstClosed)
{
    load();
    QMenuBar &menuBar = page().menuBar();
    showTestPopup(QStringLiteral("first"));
    showTestPopup(QStringLiteral("second"));

    // The first popup is found without waiting for events: an empty queue shows its popup within
    // the call to show().
    QObject *first = find(QStringLiteral("first"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(find(QStringLiteral("second")), nullptr);
    EXPECT_TRUE(find<QQuickItem>(QStringLiteral("popupLayer"))->isVisible());
    EXPECT_FALSE(menuBar.isEnabled());
    EXPECT_TRUE(evaluate(QStringLiteral("Utils.popups.isShown()")).toBool());
    page().grab(QStringLiteral("first"));

    // wait() counts only a signal that arrives while it runs, so the popup has to outlive both
    // close calls and be destroyed later from the event loop. That also keeps `first` valid for
    // the second call.
    QSignalSpy destroyed(first, &QObject::destroyed);
    // Said twice, closed once.
    QMetaObject::invokeMethod(first, "close");
    QMetaObject::invokeMethod(first, "close");
    // Closed: the first goes at once, the second waits for the fade.
    ASSERT_TRUE(destroyed.wait(qv::test::kPatienceMs));
    // The wait ends as soon as the first popup is destroyed, so this looks at the moment between
    // the two, before the fade has let the second in.
    EXPECT_EQ(find(QStringLiteral("second")), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("second")) != nullptr, qv::test::kPatienceMs);
    // The menu bar must not come back between two queued popups, only when the last one has
    // closed.
    EXPECT_FALSE(menuBar.isEnabled());

    QMetaObject::invokeMethod(find(QStringLiteral("second")), "close");
    QTRY_VERIFY_WITH_TIMEOUT(menuBar.isEnabled(), qv::test::kPatienceMs);
    EXPECT_FALSE(find<QQuickItem>(QStringLiteral("popupLayer"))->isVisible());
    EXPECT_FALSE(evaluate(QStringLiteral("Utils.popups.isShown()")).toBool());

    // The page's popup count is right again: the next popup turns the menu bar off.
    showTestPopup(QStringLiteral("third"));
    // This catches the doubled close above. A count lowered by every closed signal would stand at
    // -1 by now (two shown, three signals) and reach only 0 with the third popup, which would
    // leave the menu bar on.
    EXPECT_FALSE(menuBar.isEnabled());
    QMetaObject::invokeMethod(find(QStringLiteral("third")), "close");
    QTRY_VERIFY_WITH_TIMEOUT(menuBar.isEnabled(), qv::test::kPatienceMs);
}

// The broken entry sits between two good ones, so the queue meets it while moving on from a popup
// that closed, and no closed signal will ever come from it to move the queue further.
TEST_F(MainWindowPage, popupThatFailsToLoadIsReportedAndLetsTheNextThrough)
{
    load();
    // Created after load(), so that only what is logged from here on is looked at.
    ConsoleErrors errors;
    showTestPopup(QStringLiteral("first"));
    evaluate(QStringLiteral("Utils.popups.show(\"Missing/MissingPopup.qml\", {})"));
    showTestPopup(QStringLiteral("third"));

    QMetaObject::invokeMethod(find(QStringLiteral("first")), "close");
    // Nothing is closed between the first popup and the third: the queue has to step over the
    // failed entry by itself.
    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("third")) != nullptr, qv::test::kPatienceMs);
    // Only this one line is looked for, so other messages about the missing file may stand beside
    // it. On failure the whole log is printed.
    EXPECT_TRUE(errors.lines().contains(QStringLiteral("Unable to load Missing/MissingPopup.qml")))
        << errors.lines().join(QLatin1Char('\n')).toStdString();
    // The failed entry must not have released the menu bar, as the third popup is still open.
    EXPECT_FALSE(page().menuBar().isEnabled());

    QMetaObject::invokeMethod(find(QStringLiteral("third")), "close");
    QTRY_VERIFY_WITH_TIMEOUT(page().menuBar().isEnabled(), qv::test::kPatienceMs);
}

TEST_F(MainWindowPage, escapeTogglesTheLeftPanelUnlessAPopupIsShown)
{
    load();
    ASSERT_EQ(leftIndex(), 0);
    page().key(Qt::Key_Escape);
    EXPECT_EQ(leftIndex(), -1);
    // -1 is stored for a hidden panel. The fallback of 99 is no panel index, so a setting that was
    // never written cannot pass for a stored one.
    EXPECT_EQ(settings->get(QStringLiteral("LastLeftPanel"), 99).toInt(), -1);
    page().key(Qt::Key_Escape);
    // The second Escape brings back the panel that was hidden, here index 0.
    EXPECT_EQ(leftIndex(), 0);

    showTestPopup(QStringLiteral("first"));
    page().key(Qt::Key_Escape);
    // The test popup handles no keys, so Escape neither closes it nor gets through to the panel.
    // It has to be closed by hand before the key toggles again.
    EXPECT_EQ(leftIndex(), 0);
    QMetaObject::invokeMethod(find(QStringLiteral("first")), "close");
    QTRY_VERIFY_WITH_TIMEOUT(page().menuBar().isEnabled(), qv::test::kPatienceMs);
    page().key(Qt::Key_Escape);
    EXPECT_EQ(leftIndex(), -1);
}

TEST_F(MainWindowPage, leftMenuSwitchesHidesAndRemembersPanels)
{
    // The page takes its starting panel from the setting while it loads, so the value must be
    // stored before load(). Index 3 differs from the default 0, which shows that the setting was
    // used.
    settings->set(QStringLiteral("LastLeftPanel"), 3);
    load();
    EXPECT_EQ(leftIndex(), 3);
    EXPECT_TRUE(find<QQuickItem>(QStringLiteral("cameraPanelSlot"))->isVisible());

    auto *rightPanel = find<QQuickItem>(QStringLiteral("rightPanel"));
    page().click(centreOf(item(QStringLiteral("leftMenuItem0"))));
    EXPECT_EQ(leftIndex(), 0);
    EXPECT_EQ(settings->get(QStringLiteral("LastLeftPanel"), 99).toInt(), 0);
    EXPECT_TRUE(find<QQuickItem>(QStringLiteral("quorvelPanel"))->isVisible());
    // The right panel starts after the 48 pixel menu and the 224 pixel left panel, at x = 272. The
    // position follows in a later layout pass, hence the wait before the picture is taken.
    QTRY_COMPARE_WITH_TIMEOUT(rightPanel->x(), 48.0 + 224, qv::test::kPatienceMs);
    const QImage shown = page().grab(QStringLiteral("panel-shown"));
    EXPECT_TRUE(near(shown.pixel(24, 400), QColor(QStringLiteral("#494C54"))));
    // The active icon's cell: the green tint at 0.2 over the menu colour.
    EXPECT_TRUE(near(shown.pixel(3, 3), QColor(0x55, 0x5F, 0x50)));
    // The menu's cells are 48 pixels high, so y = 51 is 3 pixels into the second cell, the same
    // spot as the pixel above it in the first. It keeps the plain menu colour because only the
    // active cell is tinted.
    EXPECT_TRUE(near(shown.pixel(3, 48 + 3), QColor(QStringLiteral("#494C54"))));

    // Clicking the shown panel's icon hides it and gives the preview the whole width.
    page().click(centreOf(item(QStringLiteral("leftMenuItem0"))));
    EXPECT_EQ(leftIndex(), -1);
    EXPECT_EQ(settings->get(QStringLiteral("LastLeftPanel"), 99).toInt(), -1);
    EXPECT_FALSE(find<QQuickItem>(QStringLiteral("quorvelPanel"))->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(rightPanel->x(), 48.0, qv::test::kPatienceMs);
    // With no left panel only the menu's 48 pixels are taken from the window's width.
    EXPECT_EQ(rightPanel->width(), kWindowSize.width() - 48);
    const QImage hidden = page().grab(QStringLiteral("panel-hidden"));
    // With index -1 no cell is active, so the first one has lost its tint.
    EXPECT_TRUE(near(hidden.pixel(3, 3), QColor(QStringLiteral("#494C54"))));

    page().click(centreOf(item(QStringLiteral("leftMenuItem4"))));
    EXPECT_EQ(leftIndex(), 4);
    EXPECT_TRUE(find<QQuickItem>(QStringLiteral("exportPanelSlot"))->isVisible());
    // Emitting the controller's signal stands for choosing the entry in the menu bar. It is
    // handled directly, so the index can be checked on the next line without a wait, and the
    // choice is stored just like a click on an icon.
    emit controller->menuViewLeftPanel(2);
    EXPECT_EQ(leftIndex(), 2);
    EXPECT_TRUE(find<QQuickItem>(QStringLiteral("dielineEditorSlot"))->isVisible());
    EXPECT_EQ(settings->get(QStringLiteral("LastLeftPanel"), 99).toInt(), 2);
    // The scene panel moves beside the menu with the next layout pass.
    QTRY_COMPARE_WITH_TIMEOUT(
        find<QQuickItem>(QStringLiteral("scenePanelSlot"))->x(), 48.0, qv::test::kPatienceMs);

    // The settings icon opens the settings popup and is never the active one.
    ConsoleErrors errors;
    // The icon does not open the popup itself: it raises the same controller signal as the menu
    // bar's entry, so both take one path.
    QSignalSpy settingsAsked(controller.get(), &AppController::menuFileSettings);
    page().click(centreOf(item(QStringLiteral("leftMenuSettings"))));
    EXPECT_EQ(settingsAsked.count(), 1);
    EXPECT_EQ(leftIndex(), 2);
    QObject *settingsPopup = waitFor(QStringLiteral("settingsPopup"));
    ASSERT_NE(settingsPopup, nullptr);
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return settingsPopup->property("opened").toBool(); }, qv::test::kPatienceMs));
    EXPECT_FALSE(page().menuBar().isEnabled());
    // Checked once the popup is fully open, so that errors from loading it and from its opening
    // are both caught.
    EXPECT_EQ(errors.lines(), QStringList());
    page().key(Qt::Key_Escape);
    EXPECT_TRUE(
        qv::test::waitUntil([&] { return page().menuBar().isEnabled(); }, qv::test::kPatienceMs));
    EXPECT_EQ(find(QStringLiteral("settingsPopup")), nullptr);
    // The Escape that closed the popup must not also have toggled the left panel, which would
    // leave -1 here.
    EXPECT_EQ(leftIndex(), 2);
}

TEST_F(MainWindowPage, unreadableStoredPanelStartsWithTheFirst)
{
    // Text stands where an index is expected. The page has to fall back to panel 0 and not to -1,
    // which would start it with the panel hidden.
    settings->set(QStringLiteral("LastLeftPanel"), QStringLiteral("scene"));
    load();
    EXPECT_EQ(leftIndex(), 0);
}

TEST_F(MainWindowPage, gizmoButtonsAndMenuSetTheMode)
{
    load();
    app::renderer::GizmoController *gizmo = controller->gizmo();
    // Mode 0 is neither move (1) nor rotate (2), so each click below has to change the mode to
    // pass.
    gizmo->setMode(0);
    page().click(centreOf(item(QStringLiteral("overlay-gizmo-rotate"))));
    EXPECT_EQ(gizmo->mode(), 2);
    page().click(centreOf(item(QStringLiteral("overlay-gizmo-move"))));
    EXPECT_EQ(gizmo->mode(), 1);
    emit controller->menuSceneGizmo(0);
    EXPECT_EQ(gizmo->mode(), 0);
    // Only the request is checked here: the button raises the same signal as the menu's entry, and
    // what the camera then does is outside this case.
    QSignalSpy zoom(controller.get(), &AppController::menuSceneZoomToFit);
    page().click(centreOf(item(QStringLiteral("overlay-zoom"))));
    EXPECT_EQ(zoom.count(), 1);
    page().grab(QStringLiteral("overlay"));
}

TEST_F(MainWindowPage, guidePagesClosesWithDoneAndStoresItsTick)
{
    // Has to be set before load(), as the guide is offered at startup. noGuideWhenTurnedOff loads
    // without setting it and expects no guide.
    settings->set(QStringLiteral("ShowQuickStartGuideAtStartup"), true);
    load();
    QObject *guide = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (guide = find(QStringLiteral("quickStartGuide"))) != nullptr, qv::test::kPatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(guide->property("opened").toBool(), qv::test::kPatienceMs);
    auto *steps = guide->findChild<QObject *>(QStringLiteral("steps"));
    auto *title = guide->findChild<QObject *>(QStringLiteral("stepTitle"));
    auto *back = guide->findChild<QQuickItem *>(QStringLiteral("backButton"));
    auto *next = guide->findChild<QQuickItem *>(QStringLiteral("nextButton"));
    ASSERT_TRUE(steps && title && back && next);
    // The content item is what scrolls under the pages. Its contentX tells where the swipe has got
    // to, while currentIndex tells only which page is the target.
    auto *view = steps->property("contentItem").value<QObject *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Welcome to Quorvel"));
    EXPECT_FALSE(back->isEnabled());
    EXPECT_EQ(next->property("text").toString(), QStringLiteral("Next"));
    page().grab(QStringLiteral("step1"));

    // About waits behind the guide.
    emit controller->menuHelpAbout();
    // The signal did reach the queue: the same request shows the About popup at the end of this
    // test, once the guide has closed.
    EXPECT_EQ(find(QStringLiteral("aboutPopup")), nullptr);

    // The focused Next button pages with the space bar.
    for (int step = 1; step < 9; ++step) {
        // The nine steps have the indexes 0 to 8, so eight presses lead from the first to the
        // last. The key works only while Next keeps the focus, so this also proves that paging
        // does not take the focus away.
        page().key(Qt::Key_Space);
        // The index can change before the animation ends, so the scroll position is awaited as
        // well: for step 3 contentX must reach three page widths. Pressing the key or taking the
        // picture earlier would catch a page in motion.
        QTRY_COMPARE_WITH_TIMEOUT(
            steps->property("currentIndex").toInt(), step, qv::test::kPatienceMs);
        // The swipe has settled on the step.
        QTRY_COMPARE_WITH_TIMEOUT(view->property("contentX").toReal(),
            view->property("width").toReal() * step, qv::test::kPatienceMs);
        if (step == 1)
            page().grab(QStringLiteral("step2"));
    }
    EXPECT_TRUE(back->isEnabled());
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("That's All!"));
    EXPECT_EQ(next->property("text").toString(), QStringLiteral("Done"));

    page().click(centreOf(guide->findChild<QQuickItem *>(QStringLiteral("showAtStartup"))));
    // The tick is stored at the click, before the guide closes. The fallback is true, so a setting
    // that is missing would fail the check and not pass as unticked.
    EXPECT_FALSE(settings->get(QStringLiteral("ShowQuickStartGuideAtStartup"), true).toBool());
    page().grab(QStringLiteral("step9"));

    // The signal is declared in QML and has no C++ member to point to, so the spy needs the string
    // form.
    QSignalSpy closed(guide, SIGNAL(closed()));
    page().click(centreOf(next));
    ASSERT_TRUE(closed.wait(qv::test::kPatienceMs));
    QObject *about = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (about = find(QStringLiteral("aboutPopup"))) != nullptr, qv::test::kPatienceMs);
    // The queue has to remove the guide before it shows the next popup, so the two are never found
    // together.
    EXPECT_EQ(find(QStringLiteral("quickStartGuide")), nullptr);
}

// The title above a popup stands on the page: the page is hidden behind the popup, so the title
// crosses no text of it (the file panel's heading in the corner, say).
TEST_F(MainWindowPage, aPopupHidesThePageBehindIt)
{
    load();
    QQuickItem *title = item(QStringLiteral("quorvelPanelTitle"));
    ASSERT_NE(title, nullptr);
    // Scene coordinates are used directly as pixels of the grabbed picture, which holds while the
    // picture has one pixel per scene unit. toAlignedRect() rounds outwards, so no edge of the
    // title is left out.
    const QRect area = title->mapRectToScene(title->boundingRect()).toAlignedRect();
    // Gives the spread between the darkest and the lightest grey in the title's area. A flat area
    // gives 0, while letters of grey 230 on a ground of 76 would give 154. An empty area gives 0 -
    // 255 = -255, which the first check below turns into a failure.
    const auto contrast = [&area](const QImage &picture) {
        int darkest = 255;
        int lightest = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const int grey = qGray(picture.pixel(x, y));
                darkest = std::min(darkest, grey);
                lightest = std::max(lightest, grey);
            }
        }
        return lightest - darkest;
    };
    // Proves that the measured area really holds readable text. Without it the low contrast
    // demanded at the end could come from looking at the wrong place.
    EXPECT_GT(contrast(page().grab(QStringLiteral("heading"))), 100);

    emit controller->menuHelpAbout();
    QObject *about = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (about = find(QStringLiteral("aboutPopup"))) != nullptr, qv::test::kPatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(about->property("opened").toBool(), qv::test::kPatienceMs);
    // While the layer fades in, the page still shows through it, so the picture must wait for full
    // opacity.
    QTRY_VERIFY_WITH_TIMEOUT(
        find<QQuickItem>(QStringLiteral("popupLayer"))->opacity() == 1.0, qv::test::kPatienceMs);
    // The limit is slightly above 0 to leave room for small differences in the drawn colour.
    EXPECT_LT(contrast(page().grab(QStringLiteral("heading-hidden"))), 4);
}

TEST_F(MainWindowPage, noGuideWhenTurnedOff)
{
    load();
    // Lets anything the page put off until after loading run first. Without this the guide could
    // be absent only because it had not come up yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(find(QStringLiteral("quickStartGuide")), nullptr);
    EXPECT_TRUE(page().menuBar().isEnabled());
}

TEST_F(MainWindowPage, aboutShowsNameVersionTaglineAndNotice)
{
    load();
    emit controller->menuHelpAbout();
    QObject *about = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (about = find(QStringLiteral("aboutPopup"))) != nullptr, qv::test::kPatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(about->property("opened").toBool(), qv::test::kPatienceMs);
    // A label that cannot be found gives "(missing)", so the comparison fails with a readable
    // message and no null pointer is followed.
    const auto text = [about](const char *name) {
        QObject *label = about->findChild<QObject *>(QString::fromLatin1(name));
        return label ? label->property("text").toString() : QStringLiteral("(missing)");
    };
    EXPECT_EQ(text("aboutVersion"), QStringLiteral("Version 3.4.4 (beta)"));
    EXPECT_EQ(text("tagline"), QStringLiteral("Fold up die drawings easily!"));
    EXPECT_EQ(text("notice"), QStringLiteral("\u00A9 2005-2025"));
    // Searched from the page and not from the popup: the version stands in a label of its own
    // there and must agree with the popup's.
    EXPECT_EQ(find(QStringLiteral("versionLabel"))->property("text").toString(),
        QStringLiteral("Version 3.4.4 (beta)"));
    EXPECT_FALSE(page().menuBar().isEnabled());
    page().grab(QStringLiteral("about"));

    page().key(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(page().menuBar().isEnabled(), qv::test::kPatienceMs);
    EXPECT_EQ(find(QStringLiteral("aboutPopup")), nullptr);
    // Escape was used up by the popup and did not toggle the left panel.
    EXPECT_EQ(leftIndex(), 0);
}

TEST_F(MainWindowPage, pullsListTheirOperationsAndSelectTheNewElement)
{
    // Starts on a panel other than the scene panel, so that the switch to index 1 after the pull
    // can be seen.
    settings->set(QStringLiteral("LastLeftPanel"), 3);
    load();
    auto *rightPanel = find<QQuickItem>(QStringLiteral("rightPanel"));
    auto *send = item(QStringLiteral("sendButton"));
    // Nothing is selected yet, and the send button shows only with a selection.
    EXPECT_FALSE(send->isVisible());
    const QString pizza = QStringLiteral("'qrcjson:///samples/30x30 Pizza Box.json'");

    // A pull into a new element (the sample answers at once): listed, then dropped from the
    // list when done; its element is selected and shown in the scene panel.
    QSignalSpy listed(rightPanel, SIGNAL(operationsChanged()));
    // The first argument is the element to pull into, and null asks for a new one. The address is
    // already wrapped in single quotes, as it is pasted into the JavaScript call.
    evaluate(QStringLiteral("mainWindow.dielineGeneratorFinished(null, %1)").arg(pizza));
    QTRY_VERIFY_WITH_TIMEOUT(controller->selectedElementStore() != nullptr, qv::test::kPatienceMs);
    // One change adds the operation to the list and one takes it off. The length of 0 below could
    // not show alone that it was ever listed.
    EXPECT_EQ(listed.count(), 2);
    EXPECT_EQ(leftIndex(), 1);
    EXPECT_EQ(evaluate(QStringLiteral("rightPanel.operations.length")).toInt(), 0);
    EXPECT_TRUE(send->isVisible());

    // A pull into the selected element marks it while it runs and selects nothing new.
    auto *selected = controller->selectedElementStore();
    QObject *meta = selected->property("meta").value<QObject *>();
    ASSERT_NE(meta, nullptr);
    // The mark comes and goes within the pull, so the changes are counted: one when the operation
    // is set and one when it is cleared. The null check afterwards confirms that the second was
    // the clearing.
    QSignalSpy marked(meta, SIGNAL(currentOperationChanged()));
    evaluate(
        QStringLiteral("mainWindow.dielineGeneratorFinished(app.selectedElement, %1)").arg(pizza));
    QTRY_COMPARE_WITH_TIMEOUT(marked.count(), 2, qv::test::kPatienceMs);
    EXPECT_EQ(meta->property("currentOperation").value<QObject *>(), nullptr);
    EXPECT_EQ(controller->selectedElementStore(), selected);
}

TEST_F(MainWindowPage, busySelectionTurnsTheButtonsOffAndOperationsShowAsCards)
{
    load();
    evaluate(QStringLiteral("mainWindow.dielineGeneratorFinished(null, "
                            "'qrcjson:///samples/30x30 Pizza Box.json')"));
    QTRY_VERIFY_WITH_TIMEOUT(controller->selectedElementStore() != nullptr, qv::test::kPatienceMs);
    auto *receive = item(QStringLiteral("receiveButton"));
    auto *send = item(QStringLiteral("sendButton"));
    EXPECT_TRUE(receive->isEnabled());
    EXPECT_TRUE(send->isEnabled());

    // The mark is set by hand, so the element stays busy until the test clears it and the checks
    // do not depend on how fast a pull runs.
    evaluate(QStringLiteral("app.selectedElement.meta.currentOperation = "
                            "app.dielines.prepareOperation(app.selectedElement)"));
    EXPECT_FALSE(receive->isEnabled());
    EXPECT_FALSE(send->isEnabled());
    ConsoleErrors errors;
    // The menu's signals do not pass through the disabled buttons, so the page's handlers have to
    // cope with a busy element themselves.
    emit controller->menuScenePull();
    emit controller->menuScenePush();
    EXPECT_EQ(errors.lines(), QStringList());

    // A plain object with a description is enough for a card, so no running operation is needed.
    evaluate(QStringLiteral("rightPanel.operations = [{ description: 'Updating the box' }]"));
    const QImage picture = page().grab(QStringLiteral("card"));
    // The cards sit 16 pixels from the top and right edges. The pixel looked at is 4 further in
    // from both, inside the card's corner.
    EXPECT_TRUE(near(picture.pixel(kWindowSize.width() - 16 - 4, 16 + 4), QColor("#F0F0F0")));
    evaluate(QStringLiteral("app.selectedElement.meta.currentOperation = null"));
    // The buttons follow the mark itself: clearing it is enough to turn them on again.
    EXPECT_TRUE(receive->isEnabled());
}

TEST_F(MainWindowPage, receiveAndSendOpenTheirPopupsFromTheRightPanel)
{
    load();
    ConsoleErrors errors;
    // Receiving works with nothing selected, as it can create a new element.
    page().click(centreOf(item(QStringLiteral("receiveButton"))));
    QObject *pull = waitFor(QStringLiteral("pullPopup"));
    ASSERT_NE(pull, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(pull->property("opened").toBool(), qv::test::kPatienceMs);
    QMetaObject::invokeMethod(pull, "close");
    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("pullPopup")) == nullptr, qv::test::kPatienceMs);
    // Sending needs a selection.
    emit controller->menuScenePush();
    // A push without a selection is dropped quietly: no popup and no error line.
    EXPECT_EQ(find(QStringLiteral("pushPopup")), nullptr);
    EXPECT_EQ(errors.lines(), QStringList());
}

TEST_F(MainWindowPage, previewFollowsAltAndTheWheelSetting)
{
    settings->set(QStringLiteral("InvertMouse"), true);
    load();
    auto *preview = find<QQuickItem>(QStringLiteral("previewPanel"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->property("invertMouse").toBool());
    // The preview follows the setting while the page is open, not only its value at load time.
    controller->settings()->set(QStringLiteral("InvertMouse"), false);
    EXPECT_FALSE(preview->property("invertMouse").toBool());

    // Alt held turns the gizmo to the element's axes once the preview has the focus.
    page().click(centreOf(preview));
    // The press carries the Alt modifier and the release does not, since the key counts as up by
    // then. The events go to the widget, which passes them to the item with the focus, hence the
    // click before.
    QTest::keyPress(&page().widget(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(controller->gizmo()->localSpace());
    QTest::keyRelease(&page().widget(), Qt::Key_Alt);
    EXPECT_FALSE(controller->gizmo()->localSpace());
}

TEST_F(MainWindowPage, foldErrorsOpenTheDielineEditorWhenAllowed)
{
    load();
    evaluate(QStringLiteral("mainWindow.dielineGeneratorFinished(null, "
                            "'qrcjson:///samples/30x30 Pizza Box.json')"));
    QTRY_VERIFY_WITH_TIMEOUT(controller->selectedElementStore() != nullptr, qv::test::kPatienceMs);
    auto *element = qobject_cast<app::model::QuorvelElement *>(controller->selectedElementStore());
    ASSERT_NE(element, nullptr);
    // The finished pull has selected the new element and switched the panel. Both are undone here,
    // so that a change made by the signal below can be seen.
    controller->setSelectedElement(nullptr);
    leftMenuSelect(0);

    // The setting is changed after load(), so it must be read each time the signal comes. Turned
    // off, the signal changes neither the panel nor the selection.
    settings->set(QStringLiteral("ShowDielineEditorOnErrors"), false);
    emit controller->showDielineEditor(element);
    EXPECT_EQ(leftIndex(), 0);
    EXPECT_EQ(controller->selectedElementStore(), nullptr);

    settings->set(QStringLiteral("ShowDielineEditorOnErrors"), true);
    emit controller->showDielineEditor(element);
    EXPECT_EQ(leftIndex(), 2);
    EXPECT_EQ(controller->selectedElementStore(), element);
    EXPECT_TRUE(find<QQuickItem>(QStringLiteral("dielineEditorSlot"))->isVisible());
    // The dieline editor takes the preview's place, while the scene panel stays beside it.
    EXPECT_FALSE(find<QQuickItem>(QStringLiteral("previewPanel"))->isVisible());
    EXPECT_TRUE(find<QQuickItem>(QStringLiteral("scenePanelSlot"))->isVisible());

    // Renaming shows a scene panel: the dieline one stays, any other becomes the 3D one.
    emit controller->menuEditRename();
    EXPECT_EQ(leftIndex(), 2);
    leftMenuSelect(4);
    emit controller->menuEditRename();
    EXPECT_EQ(leftIndex(), 1);
    EXPECT_TRUE(find<QQuickItem>(QStringLiteral("previewPanel"))->isVisible());
}

class MainWindowPageFiles : public MainWindowPage
{
protected:
    // A project file of the empty document.
    QString savedProject(const QString &name)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(controller->saveFile(path));
        return path;
    }

    // An unsaved change.
    void modify() { controller->undoStack()->push(new QUndoCommand(QStringLiteral("Edit"))); }

    // Drags `urls` over the page and drops them; whether the page took the drop.
    bool drop(const QList<QUrl> &urls)
    {
        // The events only point to the data, so it has to live until the last of them is sent.
        // sendEvent() delivers each one before it returns, so a local is enough.
        QMimeData mime;
        mime.setUrls(urls);
        // With a left panel shown, x = 400 lies right of the menu and the panel, which end at 48 +
        // 224 = 272.
        const QPoint at(400, 300);
        // A drop has to follow an enter and a move, as in a real drag, because the page decides
        // about the files while they are still over it.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page().widget(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page().widget(), &move);
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page().widget(), &dropped);
        // Sent after the drop as well, so that a refused drag leaves nothing behind that could
        // affect the next call.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&page().widget(), &leave);
        return dropped.isAccepted();
    }

    // Test code sets the answers (boxAnswers, fileAnswers, opensUrls) before the action and
    // afterwards reads what was asked (boxes, fileCalls, openedUrls). In the save question 1001
    // means "Don't Save" and 1002 Cancel.
    FakePlatformUi platform;
};

TEST_F(MainWindowPageFiles, dropOpensExactlyOneProjectFile)
{
    // The capitals show that the suffix is compared without regard to case.
    const QString project = savedProject(QStringLiteral("box.QUORVEL3"));
    // Saved the same way as the project above, so only its suffix can be the reason for refusing
    // it.
    const QString other = savedProject(QStringLiteral("box.json"));
    controller->newFile();
    load();

    struct sCase
    {
        const char *what;
        QList<QUrl> urls;
    };
    // The first case names one good file twice: the number of files alone is enough to refuse the
    // drop.
    const sCase refused[] = {
        { "two files", { QUrl::fromLocalFile(project), QUrl::fromLocalFile(project) } },
        { "another suffix", { QUrl::fromLocalFile(other) } },
        { "no file", {} },
    };
    for (const sCase &row : refused) {
        EXPECT_FALSE(drop(row.urls)) << row.what;
        // Opening happens after the drop event has returned, so events must run before the empty
        // name proves that nothing was opened.
        QCoreApplication::processEvents();
        EXPECT_EQ(controller->filename(), QString()) << row.what;
    }

    QSignalSpy opened(controller.get(), &AppController::filenameChanged);
    EXPECT_TRUE(drop({ QUrl::fromLocalFile(project) }));
    ASSERT_TRUE(opened.wait(qv::test::kPatienceMs));
    EXPECT_EQ(controller->filename(), QDir::toNativeSeparators(project));
    // The project had no changes, so nothing was asked before it was replaced.
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(MainWindowPageFiles, dropAsksToSaveChangesFirst)
{
    const QString project = savedProject(QStringLiteral("box.quorvel3"));
    controller->newFile();
    modify();
    load();

    // Cancel keeps the project.
    platform.boxAnswers = { 1002 };
    // The page takes the drop even though the user then cancels: the question comes only after the
    // drop has been accepted.
    EXPECT_TRUE(drop({ QUrl::fromLocalFile(project) }));
    QTRY_COMPARE_WITH_TIMEOUT(platform.boxes.size(), size_t(1), qv::test::kPatienceMs);
    // Gives an open that went on despite Cancel the chance to show before the name is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->filename(), QString());
    EXPECT_EQ(platform.boxes[0].box.text, QStringLiteral("Project 'Untitled' has been changed."));

    // "Don't Save" opens the dropped one.
    platform.boxAnswers = { 1001 };
    QSignalSpy opened(controller.get(), &AppController::filenameChanged);
    EXPECT_TRUE(drop({ QUrl::fromLocalFile(project) }));
    ASSERT_TRUE(opened.wait(qv::test::kPatienceMs));
    // The list of boxes is not cleared in between, so 2 means one question for each drop.
    EXPECT_EQ(platform.boxes.size(), size_t(2));
    EXPECT_EQ(controller->filename(), QDir::toNativeSeparators(project));
}

TEST_F(MainWindowPageFiles, dropIsRefusedWhileAPopupIsShown)
{
    const QString project = savedProject(QStringLiteral("box.quorvel3"));
    controller->newFile();
    load();
    showTestPopup(QStringLiteral("first"));
    // The same file would be taken without the popup, as dropOpensExactlyOneProjectFile shows, so
    // the popup is the only reason for the refusal.
    EXPECT_FALSE(drop({ QUrl::fromLocalFile(project) }));
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->filename(), QString());
    QMetaObject::invokeMethod(find(QStringLiteral("first")), "close");
    QTRY_VERIFY_WITH_TIMEOUT(page().menuBar().isEnabled(), qv::test::kPatienceMs);
}

TEST_F(MainWindowPageFiles, saveOfAnUntitledProjectAsksForAName)
{
    controller->newFile();
    load();
    auto *save = find<QQuickItem>(QStringLiteral("saveButton"));

    // A cancelled dialog changes nothing.
    platform.fileAnswers = { QString() };
    page().click(centreOf(save));
    QTRY_COMPARE_WITH_TIMEOUT(platform.fileCalls.size(), size_t(1), qv::test::kPatienceMs);
    EXPECT_EQ(platform.fileCalls[0].kind, QStringLiteral("save"));
    EXPECT_EQ(controller->filename(), QString());

    const QString path = folder.filePath(QStringLiteral("first.quorvel3"));
    platform.fileAnswers = { path };
    QSignalSpy saved(controller.get(), &AppController::filenameChanged);
    page().click(centreOf(save));
    ASSERT_TRUE(saved.wait(qv::test::kPatienceMs));
    EXPECT_EQ(controller->filename(), QDir::toNativeSeparators(path));
    EXPECT_TRUE(QFile::exists(path));

    // A titled project saves under its name without asking.
    modify();
    // modify() has made the undo stack unclean, so its becoming clean again shows that the save is
    // done. The name does not change here, so there is no filenameChanged to wait for.
    emit controller->menuFileSave();
    QTRY_VERIFY_WITH_TIMEOUT(controller->undoStack()->isClean(), qv::test::kPatienceMs);
    EXPECT_EQ(platform.fileCalls.size(), size_t(2));

    // Save As always asks.
    const QString second = folder.filePath(QStringLiteral("second.quorvel3"));
    platform.fileAnswers = { second };
    emit controller->menuFileSaveAs();
    // The spy from the first save is used again: wait() needs a new signal, so the earlier one
    // cannot satisfy it.
    ASSERT_TRUE(saved.wait(qv::test::kPatienceMs));
    EXPECT_EQ(controller->filename(), QDir::toNativeSeparators(second));
    EXPECT_EQ(platform.fileCalls.size(), size_t(3));
}

TEST_F(MainWindowPageFiles, openNewAndRecentFollowTheirFlows)
{
    // The order of these saves matters for the recent list: second comes out as the newer entry
    // until first is opened again below.
    const QString first = savedProject(QStringLiteral("first.quorvel3"));
    const QString second = savedProject(QStringLiteral("second.quorvel3"));
    controller->newFile();
    load();
    QSignalSpy changed(controller.get(), &AppController::filenameChanged);

    // Open from the menu: a clean project asks nothing before the dialog.
    platform.fileAnswers = { first };
    emit controller->menuFileOpen();
    ASSERT_TRUE(changed.wait(qv::test::kPatienceMs));
    EXPECT_EQ(controller->filename(), QDir::toNativeSeparators(first));
    EXPECT_EQ(platform.fileCalls.back().kind, QStringLiteral("open"));
    EXPECT_TRUE(platform.boxes.empty());

    // New with changes asks; Cancel keeps the project, "Don't Save" starts a new one.
    modify();
    platform.boxAnswers = { 1002 };
    emit controller->menuFileNew();
    QTRY_COMPARE_WITH_TIMEOUT(platform.boxes.size(), size_t(1), qv::test::kPatienceMs);
    // After Cancel nothing more should happen, so events are run once to let a new project show up
    // if it was wrongly started.
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->filename(), QDir::toNativeSeparators(first));
    platform.boxAnswers = { 1001 };
    emit controller->menuFileNew();
    ASSERT_TRUE(changed.wait(qv::test::kPatienceMs));
    EXPECT_EQ(controller->filename(), QString());

    // The recent list of the panel's open popup; a click opens the entry.
    page().click(centreOf(find<QQuickItem>(QStringLiteral("openButton"))));
    QObject *popup = find(QStringLiteral("openFilePopup"));
    QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), qv::test::kPatienceMs);
    EXPECT_FALSE(page().menuBar().isEnabled());
    const QVariantList recent = popup->property("recent").toList();
    // Both saved files must be listed. More entries are allowed, as only the first two are used.
    ASSERT_GE(recent.size(), 2);
    // Opening first from the menu moved it ahead of second, although second was saved later. That
    // puts second at index 1, the row clicked below.
    EXPECT_EQ(recent[0].toMap().value(QStringLiteral("path")).toString(),
        QDir::toNativeSeparators(first));
    page().grab(QStringLiteral("open-popup"));
    auto *list = popup->findChild<QQuickItem *>(QStringLiteral("recentList"));
    ASSERT_NE(list, nullptr);
    QQuickItem *row = nullptr;
    // The list creates its rows while it lays itself out, so the row may not exist yet when the
    // popup counts as opened.
    QTRY_VERIFY_WITH_TIMEOUT(
        (row = itemNamed(list, QStringLiteral("mruItem1"))) != nullptr, qv::test::kPatienceMs);
    page().click(centreOf(row));
    ASSERT_TRUE(changed.wait(qv::test::kPatienceMs));
    EXPECT_EQ(controller->filename(), QDir::toNativeSeparators(second));
    // Choosing an entry also closes the popup, with no separate close.
    QTRY_VERIFY_WITH_TIMEOUT(page().menuBar().isEnabled(), qv::test::kPatienceMs);

    // A recent file from the menu.
    emit controller->menuFileMRU(first);
    ASSERT_TRUE(changed.wait(qv::test::kPatienceMs));
    EXPECT_EQ(controller->filename(), QDir::toNativeSeparators(first));
}

TEST_F(MainWindowPageFiles, whatTheDesktopCannotOpenIsNamedWithItsPathOrAddress)
{
    struct sCase
    {
        // Each row holds a signal to emit. In Qt 5 and later signals are public members, so one
        // loop can raise them through a pointer.
        void (AppController::*menu)();
        QString shown; // the path or address, to copy from the box
        const char *text;
    };
    const sCase cases[] = {
        { &AppController::menuFileSideImagesFolder,
            QDir::toNativeSeparators(controller->sideImagesFolderUrl().toLocalFile()),
            "The side images folder could not be opened. Its path:" },
        { &AppController::menuHelpOpenSystemFolder,
            QDir::toNativeSeparators(controller->systemFolderUrl().toLocalFile()),
            "The system folder could not be opened. Its path:" },
        { &AppController::menuHelpTutorials,
            QStringLiteral("https://www.quillbarrow.com/quorvel/tutorials/"),
            "The tutorials page could not be opened. Its address:" },
        { &AppController::menuHelpWebsite, QStringLiteral("https://www.quillbarrow.com/quorvel/"),
            "The website could not be opened. Its address:" },
    };
    load();
    // Makes each request to open an address fail, which is what brings up the error box.
    platform.opensUrls = false;
    for (const sCase &row : cases) {
        SCOPED_TRACE(row.text);
        // Cleared for each row, so that boxes[0] belongs to the current one. The opened addresses
        // are kept, which is why the check below looks at the last of them.
        platform.boxes.clear();
        platform.boxAnswers = { 1000 };
        emit(controller.get()->*row.menu)();
        // Stops the test if no box comes, as the lines below read the first one.
        ASSERT_TRUE(
            qv::test::waitUntil([&] { return !platform.boxes.empty(); }, qv::test::kPatienceMs));
        EXPECT_EQ(platform.boxes[0].box.text, QString::fromLatin1(row.text));
        EXPECT_EQ(platform.boxes[0].box.informativeText, row.shown);
        EXPECT_EQ(platform.boxes[0].box.icon, ui::eBoxIcon::Critical);
        ASSERT_FALSE(platform.openedUrls.empty());
        // What the desktop was asked to open must match what the box shows. A folder is compared
        // as a native path, a web page as its address.
        EXPECT_EQ(platform.openedUrls.back().isLocalFile()
                ? QDir::toNativeSeparators(platform.openedUrls.back().toLocalFile())
                : platform.openedUrls.back().toString(),
            row.shown);
    }

    // A desktop that opens them says nothing.
    platform.opensUrls = true;
    platform.boxes.clear();
    emit controller->menuHelpWebsite();
    // There is no signal for a box that does not come, so the test gives it a fixed time to
    // appear.
    QTest::qWait(100);
    EXPECT_TRUE(platform.boxes.empty());
}

// A plain picture of 4 x 4 pixels in one colour.
QImage plain(QColor colour)
{
    // Format_RGB32 has no alpha, so equal colours give equal pictures and the comparison depends
    // on the colour alone.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

TEST(SettledPicture, isTheGrabThatAgreesWithTheOneBefore)
{
    int grabs = 0;
    const QImage settled = qv::test::settledPicture(
        [&] {
            // Grabs 0 to 2 give the reds 0, 80 and 160, and later ones are white. Grab 3 is the
            // first white but differs from grab 2. Grab 4 equals grab 3, so the search ends after
            // five grabs.
            const int grab = grabs++;
            return plain(grab < 3 ? QColor(80 * grab, 0, 0) : QColor(Qt::white));
        },
        QStringLiteral("the fading picture"), qv::test::kPatienceMs);
    EXPECT_EQ(settled.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(grabs, 5) << "three changing grabs, then two alike";
}

TEST(SettledPicture, thatNeverSettlesFailsTheTestNamingIt)
{
    int grabs = 0;
    // The macro expects exactly one non-fatal failure with this text and takes it out of the
    // results, so the test passes because the helper failed. Unlike its fatal counterpart it lets
    // the statement use local variables such as `grabs`.
    EXPECT_NONFATAL_FAILURE(
        qv::test::settledPicture([&] { return plain(grabs++ % 2 ? Qt::black : Qt::white); },
            QStringLiteral("the blinking picture"), 5 * qv::test::kSettleMs),
        "the blinking picture did not settle");
    // The pictures go white, black, white: grabs 0 and 2 are alike, but no two neighbours are.
    // Three grabs or more show that the helper kept comparing each with the one just before until
    // its time ran out.
    EXPECT_GE(grabs, 3);
}

} // namespace
