// The update popup in the main window against a stub service on 127.0.0.1: its four states,
// "Yes", "Later" and "Cancel", the notice a found update gives at start, and reply texts shown
// as plain text.

#include "app/common/Settings.h"
#include "app/shell/controller/AppController.h"
#include "qmlui/WrapAtSeparators.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/app/updates/StubUpdateService.h"
#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/support/Patience.h"
#include "tests/support/ProcessLog.h"
#include "toolbox/logger/log.h"

#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QNetworkReply>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <vector>

#include <gtest/gtest.h>

namespace {

using qv::test::near;
using qv::test::release;
using qv::test::StubUpdateService;

class UpdateCheckerPopupTest : public qv::test::MainWindowPage
{
protected:
    void SetUp() override
    {
        qv::test::MainWindowPage::SetUp();
        // Before the event loop runs, so before the start-up check.
        settings->set(QStringLiteral("UpdateChecker/ServiceAddress"), stub.address().toString());
        settings->removeValue(QStringLiteral("UpdateChecker/LastUpdateChecked"));
        // The log goes to a file, which the error names.
        qv::test::processLogText();
        logFile = QDir::toNativeSeparators(
            QString::fromStdString(toolbox::logger::log::instance().filePath().u8string()));
    }
    void TearDown() override
    {
        qv::test::MainWindowPage::TearDown();
        Settings().removeFolder(QStringLiteral("UpdateChecker"));
    }

    // Opens the popup from the Help menu's signal and waits until it is shown.
    QObject *open()
    {
        emit controller->menuHelpCheckForUpdates();
        QObject *popup = waitFor(QStringLiteral("updateCheckerPopup"));
        if (popup) {
            EXPECT_TRUE(qv::test::waitUntil(
                [popup] { return popup->property("opened").toBool(); }, qv::test::kPatienceMs));
        }
        return popup;
    }
    bool popupGone() { return find(QStringLiteral("updateCheckerPopup")) == nullptr; }
    // The popup's status once it is no longer "checking".
    QString outcome(QObject *popup)
    {
        EXPECT_TRUE(qv::test::waitUntil(
            [popup] { return popup->property("status").toString() != "checking"; },
            qv::test::kPatienceMs))
            << "the update check was still checking";
        return popup->property("status").toString();
    }
    static QQuickItem *part(QObject *popup, const char *name)
    {
        auto *item = popup->findChild<QQuickItem *>(QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << name;
        return item;
    }
    static QString text(QObject *popup, const char *name)
    {
        QQuickItem *item = part(popup, name);
        return item ? item->property("text").toString() : QString();
    }
    // The popup lays its row of buttons out anew when its status changes, once the page is next
    // drawn, which may come late on a loaded machine: drawn here first, the click goes where the
    // button now stands.
    void clickOn(QObject *popup, const char *name)
    {
        page().widget().grabFramebuffer();
        page().click(centreOf(part(popup, name)));
    }

    StubUpdateService stub;
    QString logFile;
    // The desktop, which records what it is asked to open.
    qv::test::FakePlatformUi platform;
};

struct StateCase
{
    const char *name;
    QVariantMap reply; // empty: the service keeps its answer back
    const char *title;
    const char *mainButton;
    bool later;
    const char *bodyItem;
    const char *bodyText;
};

void PrintTo(const StateCase &c, std::ostream *out) { *out << c.name; }

class PopupStateTest : public UpdateCheckerPopupTest,
                       public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(PopupStateTest, showsTitleBodyAndButtons)
{
    const StateCase &c = GetParam();
    if (c.reply.isEmpty())
        stub.hold();
    else
        stub.reply(c.reply);
    load();
    QSignalSpy requested(&stub, &StubUpdateService::requested);
    QObject *popup = open();
    ASSERT_NE(popup, nullptr);
    if (c.reply.isEmpty())
        ASSERT_TRUE(!requested.isEmpty() || requested.wait(qv::test::kPatienceMs));
    else
        EXPECT_EQ(outcome(popup), QString::fromLatin1(c.name));
    EXPECT_EQ(popup->property("status").toString(), QString::fromLatin1(c.name));
    EXPECT_EQ(text(popup, "updateTitle"), QString::fromUtf8(c.title));
    EXPECT_EQ(text(popup, "updateMainButton"), QString::fromLatin1(c.mainButton));
    EXPECT_EQ(part(popup, "updateLaterButton")->isVisible(), c.later);
    QQuickItem *body = part(popup, c.bodyItem);
    EXPECT_TRUE(body->isVisible());
    // "<log>" stands for the file of this process's log.
    EXPECT_EQ(ui::withoutWrapMarks(body->property("text").toString()),
        QString::fromUtf8(c.bodyText).replace(QStringLiteral("<log>"), logFile));

    // Centred 400 x 190 with rounded corners over the dimmed window: white at the top left
    // inside, the window at the very corner, dark title letters.
    QTRY_COMPARE_WITH_TIMEOUT(
        find<QQuickItem>(QStringLiteral("popupLayer"))->opacity(), 1.0, qv::test::kPatienceMs);
    QTRY_COMPARE_WITH_TIMEOUT(popup->property("opacity").toDouble(), 1.0, qv::test::kPatienceMs);
    const QImage shot = page().grab(QString::fromLatin1(c.name));
    const QPoint corner(200, 205);
    EXPECT_TRUE(near(shot.pixel(corner + QPoint(6, 6)), Qt::white, 8));
    EXPECT_FALSE(near(shot.pixel(corner), Qt::white, 40));
    int dark = 0;
    for (int x = 200; x < 600; ++x) {
        for (int y = 213; y < 236; ++y)
            dark += qGray(shot.pixel(x, y)) < 80 ? 1 : 0;
    }
    EXPECT_GT(dark, 40) << "no title drawn";

    if (c.reply.isEmpty())
        stub.release();
}

INSTANTIATE_TEST_SUITE_P(States, PopupStateTest,
    ::testing::Values(
        StateCase { "checking", {}, "Checking for Updates", "Cancel", false, "updateProgress", "" },
        StateCase { "free", release(QStringLiteral("3.5.0")), "Update Found", "Yes", true,
            "updateAvailable", "Quorvel 3.5.0 is available" },
        StateCase { "error", QVariantMap { { "version", "3.5.0" } }, "Error Checking Updates",
            "Close", false, "updateError",
            "Quorvel failed to check for updates.\nTry again later or see the log for more "
            "information:\n<log>" },
        StateCase { "none", release(QStringLiteral("3.4.4")), "You Are Up To Date", "OK", false,
            "updateLatest", "You're using the latest version of Quorvel" }),
    [](const ::testing::TestParamInfo<StateCase> &row) { return std::string(row.param.name); });

// The error names the log file: selected with the mouse, and copied as it is, without the marks
// that let it wrap after its separators.
TEST_F(UpdateCheckerPopupTest, theErrorsLogFileCanBeSelectedAndCopied)
{
    stub.reply(QVariantMap { { "version", "3.5.0" } });
    load();
    QObject *popup = open();
    ASSERT_EQ(outcome(popup), QStringLiteral("error"));
    QQuickItem *body = part(popup, "updateError");
    ASSERT_NE(body, nullptr);
    const QString shown = body->property("text").toString();
    EXPECT_NE(shown, ui::withoutWrapMarks(shown)) << "the log file's path is not marked to wrap";
    // The first word of the error, double-clicked, is selected.
    const QPointF word = body->mapToScene(QPointF(body->width() / 2, 6));
    QTest::mouseDClick(&page().widget(), Qt::LeftButton, Qt::NoModifier, word.toPoint());
    EXPECT_FALSE(body->property("selectedText").toString().isEmpty())
        << "the error cannot be selected";
    QMetaObject::invokeMethod(body, "selectAll");
    QMetaObject::invokeMethod(body, "copy");
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return QGuiApplication::clipboard()->text() == ui::withoutWrapMarks(shown); },
        qv::test::kPatienceMs))
        << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(logFile));
    page().grab(QStringLiteral("error-selected"));
}

TEST_F(UpdateCheckerPopupTest, yesOpensTheReleasePageAndTheNextPopupChecksAgain)
{
    stub.reply(release(QStringLiteral("3.5.0"), QStringLiteral("https://example.com/3.5.0")));
    load();
    QObject *popup = open();
    ASSERT_EQ(outcome(popup), QStringLiteral("free"));
    // The current version with the beta suffix.
    EXPECT_EQ(text(popup, "updateYourVersion"), QStringLiteral("Your version is 3.4.4 (beta)"));
    clickOn(popup, "updateMainButton");
    EXPECT_EQ(platform.openedUrls,
        std::vector<QUrl> { QUrl(QStringLiteral("https://example.com/3.5.0")) });
    QTRY_VERIFY_WITH_TIMEOUT(popupGone(), qv::test::kPatienceMs);
    EXPECT_FALSE(
        settings->get(QStringLiteral("UpdateChecker/LastUpdateChecked"), QVariant()).isValid());

    stub.reply(release(QStringLiteral("3.4.4")));
    popup = open();
    EXPECT_EQ(outcome(popup), QStringLiteral("none"));
    EXPECT_EQ(stub.targets.size(), 2);
    clickOn(popup, "updateMainButton");
    QTRY_VERIFY_WITH_TIMEOUT(popupGone(), qv::test::kPatienceMs);
    EXPECT_EQ(platform.openedUrls.size(), 1u);
}

// A desktop that cannot open the release page: once the popup has closed, a box names the
// page's address.
TEST_F(UpdateCheckerPopupTest, aReleasePageTheDesktopCannotOpenIsNamed)
{
    stub.reply(release(QStringLiteral("3.5.0"), QStringLiteral("https://example.com/3.5.0")));
    platform.opensUrls = false;
    platform.boxAnswers = { 1000 };
    load();
    QObject *popup = open();
    ASSERT_EQ(outcome(popup), QStringLiteral("free"));
    clickOn(popup, "updateMainButton");
    ASSERT_TRUE(
        qv::test::waitUntil([this] { return !platform.boxes.empty(); }, qv::test::kPatienceMs));
    EXPECT_EQ(platform.boxes[0].box.text,
        QStringLiteral("The page of the new version could not be opened. Its address:"));
    EXPECT_EQ(platform.boxes[0].box.informativeText, QStringLiteral("https://example.com/3.5.0"));
    EXPECT_EQ(platform.boxes[0].box.icon, ui::eBoxIcon::Critical);
    QTRY_VERIFY_WITH_TIMEOUT(popupGone(), qv::test::kPatienceMs);
}

TEST_F(UpdateCheckerPopupTest, laterStoresTodayAndOpensNothing)
{
    stub.reply(release(QStringLiteral("3.5.0")));
    load();
    QObject *popup = open();
    ASSERT_EQ(outcome(popup), QStringLiteral("free"));
    clickOn(popup, "updateLaterButton");
    QTRY_VERIFY_WITH_TIMEOUT(popupGone(), qv::test::kPatienceMs);
    EXPECT_EQ(
        Settings().get(QStringLiteral("UpdateChecker/LastUpdateChecked"), QVariant()).toDate(),
        QDate::currentDate());
    EXPECT_TRUE(platform.openedUrls.empty());
}

TEST_F(UpdateCheckerPopupTest, cancelLeavesTheCheckRunningForTheNextPopup)
{
    stub.reply(release(QStringLiteral("3.5.0")));
    stub.hold();
    load();
    QSignalSpy requested(&stub, &StubUpdateService::requested);
    QObject *popup = open();
    ASSERT_TRUE(!requested.isEmpty() || requested.wait(qv::test::kPatienceMs));
    EXPECT_EQ(text(popup, "updateMainButton"), QStringLiteral("Cancel"));
    clickOn(popup, "updateMainButton");
    QTRY_VERIFY_WITH_TIMEOUT(popupGone(), qv::test::kPatienceMs);
    EXPECT_TRUE(platform.openedUrls.empty());

    // The answer comes while no popup is open and waits for the next one.
    UpdateCheckerPresenter *updates = controller->updates().get();
    QSignalSpy changed(updates, &UpdateCheckerPresenter::statusChanged);
    stub.release();
    ASSERT_TRUE(changed.wait(qv::test::kPatienceMs));
    popup = open();
    EXPECT_EQ(popup->property("status").toString(), QStringLiteral("free"));
    EXPECT_EQ(text(popup, "updateTitle"), QStringLiteral("Update Found"));
    EXPECT_EQ(stub.targets.size(), 1);
    page().grab(QStringLiteral("after-cancel"));
}

TEST_F(UpdateCheckerPopupTest, replyTextsShowAsPlainText)
{
    stub.reply(release(QStringLiteral("3.5.0.<b>bold</b><img src=\"x\">")));
    load();
    QObject *popup = open();
    ASSERT_EQ(outcome(popup), QStringLiteral("free"));
    QQuickItem *available = part(popup, "updateAvailable");
    EXPECT_EQ(available->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(available->property("text").toString(),
        QStringLiteral("Quorvel 3.5.0.<b>bold</b><img src=\"x\"> is available"));
    EXPECT_EQ(part(popup, "updateError")->property("textFormat").toInt(), int(Qt::PlainText));
    page().grab(QStringLiteral("plain-text"));
}

TEST_F(UpdateCheckerPopupTest, foundUpdateOpensThePopupByItselfOnce)
{
    settings->set(QStringLiteral("UpdateChecker/Disabled"), false);
    stub.reply(release(QStringLiteral("3.5.0")));
    QSignalSpy notice(controller.get(), &AppController::menuHelpCheckForUpdates);
    load();
    // The start-up check, a second after the controller was made.
    ASSERT_TRUE(notice.wait(qv::test::kPatienceMs));
    QObject *popup = waitFor(QStringLiteral("updateCheckerPopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->property("status").toString(), QStringLiteral("free"));
    EXPECT_EQ(stub.targets.size(), 1);

    auto *checker = controller->findChild<UpdateChecker *>();
    ASSERT_NE(checker, nullptr);
    emit checker->updateFound();
    EXPECT_EQ(notice.count(), 1);
}

TEST_F(UpdateCheckerPopupTest, disabledSendsNothingAtStartButTheHelpMenuChecks)
{
    // The fixture switches the start-up check off. A request sent would stay in flight.
    stub.reply(release(QStringLiteral("3.4.4")));
    stub.hold();
    load();
    // A timer started after the controller's fires after its start-up timer.
    QTimer after;
    after.setSingleShot(true);
    after.setTimerType(Qt::PreciseTimer);
    QSignalSpy passed(&after, &QTimer::timeout);
    after.start(1200);
    ASSERT_TRUE(passed.wait(qv::test::kPatienceMs));
    EXPECT_EQ(controller->findChild<QNetworkReply *>(), nullptr) << "a request was sent at start";
    EXPECT_EQ(controller->updates()->status(), QStringLiteral("unknown"));

    stub.release();
    QObject *popup = open();
    EXPECT_EQ(outcome(popup), QStringLiteral("none"));
    EXPECT_EQ(text(popup, "updateTitle"), QStringLiteral("You Are Up To Date"));
    EXPECT_EQ(stub.targets.size(), 1);
}

TEST_F(UpdateCheckerPopupTest, updatesReadableAtOnceAndReadingItKeepsThePopupShut)
{
    settings->set(QStringLiteral("UpdateChecker/Disabled"), false);
    QSignalSpy notice(controller.get(), &AppController::menuHelpCheckForUpdates);
    load();
    // Well inside the first second: the presenter is there before any check ended.
    EXPECT_EQ(evaluate(QStringLiteral("app.updates.status")).toString(), QStringLiteral("unknown"));
    EXPECT_EQ(evaluate(QStringLiteral("app.updates.versionCurrent")).toString(),
        QStringLiteral("3.4.4 (beta)"));
    emit controller->findChild<UpdateChecker *>()->updateFound();
    EXPECT_EQ(notice.count(), 0);
}

} // namespace
