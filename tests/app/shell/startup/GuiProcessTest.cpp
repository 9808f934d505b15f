// The windowed program as a process on a private X display, read and driven through the X
// server.
#include "tests/app/support/ControllerFixture.h"
#include "tests/app/support/MenuBar.h"
#include "tests/app/support/XDisplay.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Patience.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "translation/TranslationFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <unistd.h>

namespace {

using qv::test::boardShare;
using qv::test::QuorvelProcess;
using qv::test::XDisplay;

const QString kDash = QString(QChar(0x2014));

class GuiProcessTest : public qv::test::ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_TRUE(m_display.isValid());
        ASSERT_TRUE(m_home.isValid());
    }

    QString home() const { return m_home.path(); }

    // A project holding the "30x30 Pizza Box", pulled through the dieline manager and saved by
    // the controller; returns its path.
    QString makeBoxProject(const QString &name)
    {
        pullSample(QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json"));
        const QString path = home() + QLatin1Char('/') + name;
        EXPECT_TRUE(controller->saveFile(path));
        controller->newFile();
        return path;
    }

    // Help > Language > "Edit Translations...". The click waits for the menu bar to take it: a
    // popup closing (the translation editor itself) holds the bar until it has faded. Each key
    // goes to its menu only once that menu is shown: keys typed before would reach the window
    // beneath it.
    void openTranslationEditor(quint64 window)
    {
        EXPECT_TRUE(qv::test::waitUntil(
            [&] { return qv::test::menuBarTakesClicks(m_display.grab(window)); },
            qv::test::kPatienceMs))
            << "the menu bar stayed disabled";
        const int before = m_display.shownPopups();
        const auto menusShown = [&](int menus) {
            return qv::test::waitUntil(
                [&] { return m_display.shownPopups() >= before + menus; }, qv::test::kPatienceMs);
        };
        m_display.click(window, QPoint(200, 10));
        EXPECT_TRUE(menusShown(1)) << "the Help menu opens";
        m_display.keys(window, QStringLiteral("Down Down Down Down Down Right"));
        EXPECT_TRUE(menusShown(2)) << "the Language menu opens";
        m_display.keys(window, QStringLiteral("Down Down Return"));
    }

    QString title(const QString &document) const
    {
        return QStringLiteral("%1 %2 Quorvel").arg(document, kDash);
    }

    XDisplay m_display;
    QTemporaryDir m_home { qv::test::privateRoot() + QStringLiteral("/gui-XXXXXX") };
};

TEST_F(GuiProcessTest, firstStartShowsAnUntitledWindowAtTheDefaultFrame)
{
    QuorvelProcess quorvel(m_display, home());
    quorvel.start({});
    const quint64 window
        = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
    ASSERT_NE(window, 0u) << quorvel.report();
    EXPECT_EQ(m_display.windowName(window), title(QStringLiteral("Untitled")));
    EXPECT_EQ(m_display.windowGeometry(window), QRect(50, 50, 750, 500));
    const QImage picture
        = m_display.waitForPicture(window, &qv::test::hasDrawn, qv::test::kPatienceMs);
    qv::test::saveArtifact(picture, QStringLiteral("window"));
    EXPECT_EQ(picture.size(), QSize(750, 500));
}

// The share of the window's pixels within a small distance of `colour`.
double colourShare(const QImage &picture, QColor colour)
{
    int near = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            near += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue())
                < 30;
        }
    }
    return double(near) / (picture.width() * picture.height());
}

// The share of the window covered by the quick-start guide's green surround.
double guideShare(const QImage &picture) { return colourShare(picture, QColor(0x92, 0xBE, 0x2C)); }

// The guide's white page drawn inside its green surround. The surround alone is drawn first: keys
// typed then may come before the page takes the focus.
bool guideDrawn(const QImage &picture)
{
    return guideShare(picture) > 0.1 && colourShare(picture, Qt::white) > 0.3;
}

// The first start shows the quick-start guide over the window. The space bar pages it with
// its focused Next button; its "Show this page at startup" box, reached backwards through
// Back, is unticked by the keyboard and stored at once; "Done" closes it.
TEST_F(GuiProcessTest, quickStartGuidePagesByKeysClosesAndStoresItsTick)
{
    QuorvelProcess quorvel(m_display, home());
    quorvel.start({});
    const quint64 window
        = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
    ASSERT_NE(window, 0u) << quorvel.report();
    const QImage shown = m_display.waitForPicture(window, &guideDrawn, qv::test::kPatienceMs);
    qv::test::saveArtifact(shown, QStringLiteral("guide"));
    ASSERT_TRUE(guideDrawn(shown))
        << "green " << guideShare(shown) << ", white " << colourShare(shown, Qt::white);

    for (int step = 1; step < 9; ++step)
        m_display.keys(window, QStringLiteral("space"));
    m_display.keys(window, QStringLiteral("shift+Tab shift+Tab space"));
    const QString key = QStringLiteral("ShowQuickStartGuideAtStartup");
    EXPECT_TRUE(qv::test::waitUntil(
        [&] {
            const QVariant stored = quorvel.setting(key);
            return stored.isValid() && !stored.toBool();
        },
        qv::test::kPatienceMs))
        << quorvel.setting(key).toString().toStdString();

    m_display.keys(window, QStringLiteral("Tab Tab space"));
    const QImage closed = m_display.waitForPicture(
        window, [](const QImage &picture) { return guideShare(picture) < 0.01; },
        qv::test::kPatienceMs);
    qv::test::saveArtifact(closed, QStringLiteral("guide-closed"));
    EXPECT_LT(guideShare(closed), 0.01);
    // The menu bar takes its shortcuts again a moment after the guide has faded.
    EXPECT_TRUE(qv::test::waitUntil(
        [&] {
            m_display.keys(window, QStringLiteral("ctrl+q"));
            return quorvel.process().waitForFinished(1000);
        },
        qv::test::kPatienceMs));
    EXPECT_EQ(quorvel.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quorvel.process().exitCode(), 0);
}

// The pixel lines across the whole picture in the window's active tint: the translation
// editor's current row.
int currentRowLines(const QImage &picture)
{
    int lines = 0;
    for (int y = 0; y < picture.height(); ++y) {
        int tinted = 0;
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            tinted += std::abs(colour.red() - 0x83) + std::abs(colour.green() - 0xAC)
                    + std::abs(colour.blue() - 0x3E)
                < 24;
        }
        lines += tinted > picture.width() * 9 / 10;
    }
    return lines;
}

// Help > Language > "Edit Translations..." opens the translation editor over the window.
TEST_F(GuiProcessTest, helpLanguageEditTranslationsOpensTheTranslationEditor)
{
    QuorvelProcess quorvel(m_display, home());
    quorvel.setSetting(QStringLiteral("ShowQuickStartGuideAtStartup"), 0);
    quorvel.start({});
    const quint64 window
        = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
    ASSERT_NE(window, 0u) << quorvel.report();
    const QImage before
        = m_display.waitForPicture(window, &qv::test::hasDrawn, qv::test::kPatienceMs);
    EXPECT_EQ(currentRowLines(before), 0);

    openTranslationEditor(window);
    const QImage shown = m_display.waitForPicture(
        window, [](const QImage &picture) { return currentRowLines(picture) > 10; },
        qv::test::kPatienceMs);
    qv::test::saveArtifact(shown, QStringLiteral("translation-editor"));
    EXPECT_GT(currentRowLines(shown), 10);
}

// Where the translation editor's parts are in the window at its first size: the translation
// box, its list's first and third entries, Edit, Save, Close, the first row; the top of Cancel
// above its text, and the top of Close, whose colour Cancel shares.
const QPoint kTranslationBox(180, 46);
const QPoint kFirstTranslation(200, 78);
const QPoint kThirdTranslation(180, 127);
const QPoint kEditButton(290, 45);
const QPoint kSaveButton(259, 45);
const QPoint kCloseButton(700, 45);
const QPoint kFirstRow(300, 100);
const QRect kCancelTop(335, 35, 30, 4);
const QPoint kCloseTop(700, 37);
// The translation cell of the current row, whose text is white on the row's tint.
const QRect kCurrentTranslation(500, 92, 60, 16);

// Whether the pixel is green, as the highlighted entry of the translation box's open list; the
// header row under it is white.
bool highlighted(const QImage &picture, QPoint at)
{
    const QColor colour = picture.pixelColor(at);
    return colour.green() > colour.red() + 30;
}

int whitePixels(const QImage &picture, const QRect &area)
{
    int white = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            white += qGray(picture.pixel(x, y)) > 220;
    }
    return white;
}

// Whether the translation editor shows its Cancel button: it is editing.
bool editing(const QImage &picture)
{
    const QRgb button = picture.pixel(kCloseTop);
    int same = 0;
    for (int y = kCancelTop.top(); y <= kCancelTop.bottom(); ++y) {
        for (int x = kCancelTop.left(); x <= kCancelTop.right(); ++x)
            same += picture.pixel(x, y) == button;
    }
    return same * 10 > kCancelTop.width() * kCancelTop.height() * 9;
}

// The running program's translation editor on a user translation whose save fails: the
// error box (its picture kept), then the edit still in the editor, still editing; Close asks
// and Escape keeps it; once the file can be written Save writes the edit, Close asks nothing,
// and the editor opened again from the menu shows the saved edit.
TEST_F(GuiProcessTest, aTranslationWhoseSaveFailsKeepsItsEditUntilASaveWritesIt)
{
    const QString folder = home() + QStringLiteral("/data/Quillbarrow/Quorvel/lang");
    const QString mine = folder + QStringLiteral("/Mine.ts");
    ASSERT_TRUE(QDir().mkpath(folder));
    qv::test::writeAll(mine, translation::make({}));

    QuorvelProcess quorvel(m_display, home());
    quorvel.setSetting(QStringLiteral("ShowQuickStartGuideAtStartup"), 0);
    quorvel.start({});
    const quint64 window
        = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
    ASSERT_NE(window, 0u) << quorvel.report();
    m_display.waitForPicture(window, &qv::test::hasDrawn, qv::test::kPatienceMs);
    int step = 0;
    // The window once it `shows` what the step awaits, its picture kept.
    const auto shown = [&](const QString &name, const std::function<bool(const QImage &)> &shows) {
        const QImage picture = m_display.waitForPicture(window, shows, qv::test::kPatienceMs);
        qv::test::saveArtifact(
            picture, QStringLiteral("%1-%2").arg(++step, 2, 10, QLatin1Char('0')).arg(name));
        return picture;
    };
    const auto isEditing = [](const QImage &picture) { return editing(picture); };
    const auto isNotEditing = [](const QImage &picture) { return !editing(picture); };
    // The box of the program in front of the window: its picture kept, then `keys` answer it.
    const auto answerBox = [&](const QString &name, const QString &keys) {
        const quint64 box
            = m_display.waitForWindow(QStringLiteral("^Quorvel$"), qv::test::kPatienceMs);
        if (box == 0)
            return false;
        qv::test::saveArtifact(
            m_display.waitForPicture(box, &qv::test::hasDrawn, qv::test::kPatienceMs), name);
        m_display.keys(box, keys);
        return qv::test::waitUntil(
            [&] { return m_display.findWindow(QStringLiteral("^Quorvel$")) == 0; },
            qv::test::kPatienceMs);
    };
    // Help > Language > "Edit Translations...", then "Mine" from the translation box.
    const auto openEditorOnMine = [&] {
        openTranslationEditor(window);
        shown(QStringLiteral("opened"),
            [](const QImage &picture) { return currentRowLines(picture) > 10; });
        m_display.click(window, kTranslationBox);
        shown(QStringLiteral("translations"),
            [](const QImage &picture) { return highlighted(picture, kFirstTranslation); });
        m_display.click(window, kThirdTranslation);
    };

    openEditorOnMine();
    const QImage first = shown(QStringLiteral("mine"),
        [](const QImage &picture) { return !highlighted(picture, kFirstTranslation); });
    EXPECT_FALSE(editing(first));
    EXPECT_EQ(whitePixels(first, kCurrentTranslation), 0);
    m_display.click(window, kEditButton);
    m_display.click(window, kFirstRow);
    m_display.keys(window, QStringLiteral("Return shift+h a l l o ctrl+Return"));
    shown(QStringLiteral("edited"), [](const QImage &picture) {
        return editing(picture) && whitePixels(picture, kCurrentTranslation) > 20;
    });

    // A folder in the file's place: the write fails for any user, root too.
    ASSERT_TRUE(QFile::remove(mine));
    ASSERT_TRUE(QDir().mkpath(mine));
    m_display.click(window, kSaveButton);
    ASSERT_TRUE(answerBox(QStringLiteral("error-box"), QStringLiteral("Return")))
        << quorvel.report();
    EXPECT_TRUE(editing(shown(QStringLiteral("kept-after-the-failed-save"), isEditing)))
        << "the failed save keeps editing";

    m_display.click(window, kCloseButton);
    ASSERT_TRUE(answerBox(QStringLiteral("close-question"), QStringLiteral("Escape")))
        << "Close asks before it drops the edit";
    EXPECT_TRUE(editing(shown(QStringLiteral("kept-after-the-question"), isEditing)));

    ASSERT_TRUE(QDir(mine).removeRecursively());
    m_display.click(window, kSaveButton);
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return QFileInfo(mine).isFile(); }, qv::test::kPatienceMs));
    bool hallo = false;
    for (const auto &context : translation::parse(qv::test::readAll(mine))) {
        for (const auto &entry : context)
            hallo = hallo || entry.translation == QLatin1String("Hallo");
    }
    EXPECT_TRUE(hallo) << "the saved file holds the edit";
    shown(QStringLiteral("saved"), isNotEditing);
    m_display.click(window, kCloseButton);
    shown(QStringLiteral("closed"),
        [](const QImage &picture) { return currentRowLines(picture) == 0; });
    EXPECT_EQ(m_display.findWindow(QStringLiteral("^Quorvel$")), 0u) << "Close asks nothing";

    openEditorOnMine();
    const QImage reopened = shown(QStringLiteral("reopened"), [](const QImage &picture) {
        return !highlighted(picture, kFirstTranslation)
            && whitePixels(picture, kCurrentTranslation) > 20;
    });
    EXPECT_GT(whitePixels(reopened, kCurrentTranslation), 20)
        << "the editor opened again shows the saved edit";
}

// The ways out of the running program that the user takes.
struct QuitRoad
{
    const char *name;
    std::function<void(const XDisplay &, quint64)> take;
};

// With a translation edit typed but not saved, each way out asks first: No keeps the program
// with the edit, Yes quits without writing it.
TEST_F(GuiProcessTest, quittingWithAnUnsavedTranslationEditAsksAndNoKeepsIt)
{
    const QString folder = home() + QStringLiteral("/data/Quillbarrow/Quorvel/lang");
    const QString mine = folder + QStringLiteral("/Mine.ts");
    ASSERT_TRUE(QDir().mkpath(folder));
    qv::test::writeAll(mine, translation::make({}));
    const QByteArray unedited = qv::test::readAll(mine);

    const QuitRoad roads[] = {
        { "close-button",
            [](const XDisplay &display, quint64 window) { display.requestClose(window); } },
        { "exit-key",
            [](const XDisplay &display, quint64 window) {
                display.keys(window, QStringLiteral("ctrl+q"));
            } },
    };
    for (const QuitRoad &road : roads) {
        SCOPED_TRACE(road.name);
        QuorvelProcess quorvel(m_display, home());
        quorvel.setSetting(QStringLiteral("ShowQuickStartGuideAtStartup"), 0);
        quorvel.start({});
        const quint64 window
            = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
        ASSERT_NE(window, 0u) << quorvel.report();
        m_display.waitForPicture(window, &qv::test::hasDrawn, qv::test::kPatienceMs);
        const auto shown = [&](const QString &name,
                               const std::function<bool(const QImage &)> &shows) {
            const QImage picture = m_display.waitForPicture(window, shows, qv::test::kPatienceMs);
            qv::test::saveArtifact(
                picture, QStringLiteral("quit-%1-%2").arg(QLatin1String(road.name), name));
            return picture;
        };
        // The question in front of the window, its picture kept, answered with `keys`.
        const auto answerBox = [&](const QString &name, const QString &keys) {
            const quint64 box
                = m_display.waitForWindow(QStringLiteral("^Quorvel$"), qv::test::kPatienceMs);
            if (box == 0)
                return false;
            qv::test::saveArtifact(
                m_display.waitForPicture(box, &qv::test::hasDrawn, qv::test::kPatienceMs),
                QStringLiteral("quit-%1-%2").arg(QLatin1String(road.name), name));
            m_display.keys(box, keys);
            return qv::test::waitUntil(
                [&] { return m_display.findWindow(QStringLiteral("^Quorvel$")) == 0; },
                qv::test::kPatienceMs);
        };

        // Help > Language > "Edit Translations...", "Mine", Edit, and a text typed into the
        // first row's translation, not committed.
        openTranslationEditor(window);
        shown(QStringLiteral("opened"),
            [](const QImage &picture) { return currentRowLines(picture) > 10; });
        m_display.click(window, kTranslationBox);
        shown(QStringLiteral("translations"),
            [](const QImage &picture) { return highlighted(picture, kFirstTranslation); });
        m_display.click(window, kThirdTranslation);
        shown(QStringLiteral("mine"),
            [](const QImage &picture) { return !highlighted(picture, kFirstTranslation); });
        m_display.click(window, kEditButton);
        m_display.click(window, kFirstRow);
        m_display.keys(window, QStringLiteral("Return shift+h a l l o"));
        shown(QStringLiteral("typed"), [](const QImage &picture) { return editing(picture); });

        road.take(m_display, window);
        ASSERT_TRUE(answerBox(QStringLiteral("question"), QStringLiteral("Escape")))
            << "quitting asks about the edit " << quorvel.report();
        const QImage kept = shown(QStringLiteral("kept"), [](const QImage &picture) {
            return editing(picture) && whitePixels(picture, kCurrentTranslation) > 20;
        });
        EXPECT_TRUE(editing(kept));
        EXPECT_GT(whitePixels(kept, kCurrentTranslation), 20) << "No keeps the typed text";
        EXPECT_EQ(quorvel.process().state(), QProcess::Running);

        road.take(m_display, window);
        ASSERT_TRUE(answerBox(QStringLiteral("dropped"), QStringLiteral("Return")))
            << quorvel.report();
        EXPECT_EQ(quorvel.waitForExit(qv::test::kPatienceMs), 0) << quorvel.report();
        EXPECT_EQ(qv::test::readAll(mine), unedited) << "Yes drops the edit";
    }
}

// A running instance that has stopped answering: the single-instance peer, paused.
TEST_F(GuiProcessTest, secondStartBesideAHungInstanceShowsTheAlertAndEndsWithTwo)
{
    QProcess peer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QDir(home()).mkpath(QStringLiteral("tmp"));
    environment.insert(QStringLiteral("TMPDIR"), home() + QStringLiteral("/tmp"));
    peer.setProcessEnvironment(environment);
    peer.start(QStringLiteral(QV_SINGLE_INSTANCE_PEER),
        { QStringLiteral("listen"), QStringLiteral("Quillbarrow/Quorvel/%1").arg(::getuid()) });
    ASSERT_TRUE(peer.waitForReadyRead(qv::test::kPatienceMs));
    ASSERT_EQ(peer.readLine().trimmed(), QByteArray("listening"));
    ::kill(pid_t(peer.processId()), SIGSTOP);

    QuorvelProcess quorvel(m_display, home());
    quorvel.start({ QStringLiteral("box.quorvel3") });
    // The hand-over waits 5 s for an answer before the box comes.
    const quint64 box = m_display.waitForWindow(QStringLiteral("^Quorvel$"), qv::test::kPatienceMs);
    ASSERT_NE(box, 0u) << quorvel.report();
    qv::test::saveArtifact(
        m_display.waitForPicture(box, &qv::test::hasDrawn, qv::test::kPatienceMs),
        QStringLiteral("box"));
    m_display.keys(box, QStringLiteral("Return"));
    EXPECT_EQ(quorvel.waitForExit(qv::test::kPatienceMs), 2);

    ::kill(pid_t(peer.processId()), SIGCONT);
    peer.kill();
    peer.waitForFinished(qv::test::kPatienceMs);
}

struct QualityCase
{
    const char *what;
    const char *tier; // QUORVEL_TEST_HARDWARE_TIER, or null for the probed one
    int profile; // 0 "High", 2 "Low"
};

void PrintTo(const QualityCase &c, std::ostream *out) { *out << c.what; }

class GuiProcessBoxTest : public GuiProcessTest, public ::testing::WithParamInterface<QualityCase>
{
};

TEST_P(GuiProcessBoxTest, projectOnTheCommandLineShowsTheFoldedBox)
{
    const QualityCase &c = GetParam();
    makeBoxProject(QStringLiteral("box.quorvel3"));
    QuorvelProcess quorvel(m_display, home());
    quorvel.setSetting(QStringLiteral("ShowQuickStartGuideAtStartup"), 0);
    if (c.tier)
        quorvel.environment().insert(
            QStringLiteral("QUORVEL_TEST_HARDWARE_TIER"), QLatin1String(c.tier));
    // A project path ends the options: what follows is no mode option.
    quorvel.start({ QStringLiteral("box.quorvel3"), QStringLiteral("--fold") });
    const quint64 window
        = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
    ASSERT_NE(window, 0u) << quorvel.report();
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return m_display.windowName(window) == title(QStringLiteral("box")); },
        qv::test::kPatienceMs));

    const QImage picture = m_display.waitForPicture(
        window, [](const QImage &shown) { return boardShare(shown) > 0.2; }, qv::test::kPatienceMs);
    qv::test::saveArtifact(picture, QStringLiteral("box"));
    EXPECT_GT(boardShare(picture), 0.2);
    EXPECT_TRUE(qv::test::waitUntil(
        [&] {
            return quorvel.setting(QStringLiteral("VisualsController::kProfileKey")).toInt()
                == c.profile;
        },
        qv::test::kPatienceMs));
}

INSTANTIATE_TEST_SUITE_P(Quality, GuiProcessBoxTest,
    ::testing::Values(QualityCase { "low", nullptr, 2 }, QualityCase { "high", "0", 0 }),
    [](const ::testing::TestParamInfo<QualityCase> &row) { return std::string(row.param.what); });

TEST_F(GuiProcessTest, untitledProjectShowsNoBoard)
{
    QuorvelProcess quorvel(m_display, home());
    quorvel.setSetting(QStringLiteral("ShowQuickStartGuideAtStartup"), 0);
    quorvel.start({});
    const quint64 window
        = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
    ASSERT_NE(window, 0u);
    // The floor's light grid shows once the preview has drawn its first frame.
    const QImage picture = m_display.waitForPicture(
        window, [](const QImage &shown) { return boardShare(shown) > 0.02; },
        qv::test::kPatienceMs);
    qv::test::saveArtifact(picture, QStringLiteral("empty"));
    EXPECT_GT(boardShare(picture), 0.02);
    EXPECT_LT(boardShare(picture), 0.12);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(GuiProcessTest, secondStartHandsItsProjectToTheRunningWindow)
{
    const QString other = makeBoxProject(QStringLiteral("other.quorvel3"));
    QuorvelProcess running(m_display, home());
    running.start({});
    const quint64 window
        = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
    ASSERT_NE(window, 0u) << running.report();
    // A second start waits 5 s for an answer: the running window gives one once it has started,
    // which on a loaded machine can be long after its window shows.
    m_display.waitForPicture(window, &qv::test::hasDrawn, qv::test::kPatienceMs);
    // The window is not the one with the keyboard: without a window manager nothing gave it
    // the focus, and the root window takes it here.
    const quint64 root
        = m_display
              .tool(QStringLiteral("xdotool"),
                  { QStringLiteral("search"), QStringLiteral("--maxdepth"), QStringLiteral("0"),
                      QStringLiteral("--name"), QStringLiteral(".*") })
              .toULongLong();
    m_display.tool(
        QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QString::number(root) });
    ASSERT_NE(m_display.focusedWindow(), window);
    // X ignores a focus request stamped before the last focus change, and the running window's
    // last X time would be from before the change above: the pointer's entry brings it up to
    // date without moving the focus (there is no window manager to do that).
    m_display.tool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
            QStringLiteral("20"), QStringLiteral("200") });
    ASSERT_NE(m_display.focusedWindow(), window);
    const QByteArray runningLog = readFile(running.logFile());
    ASSERT_TRUE(runningLog.contains("Quorvel 3.4.4, running on "));

    QuorvelProcess second(m_display, home());
    second.start({ QStringLiteral("other.quorvel3") });
    EXPECT_EQ(second.waitForExit(qv::test::kPatienceMs), 1) << second.report();
    // The hand-over comes first: the second start neither logs nor listens on the link port.
    EXPECT_EQ(second.process().readAllStandardOutput(), QByteArray());
    EXPECT_EQ(second.process().readAllStandardError(), QByteArray());

    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return m_display.windowName(window) == title(QStringLiteral("other")); },
        qv::test::kPatienceMs))
        << m_display.windowName(window).toStdString();
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return m_display.focusedWindow() == window; }, qv::test::kPatienceMs))
        << m_display.windowName(m_display.focusedWindow()).toStdString();
    EXPECT_TRUE(readFile(running.logFile()).startsWith(runningLog));
    EXPECT_EQ(QDir(running.tempFolder() + QStringLiteral("/Quorvel"))
                  .entryList({ QStringLiteral("application-*.txt") }),
        QStringList());
    Q_UNUSED(other);
}

TEST_F(GuiProcessTest, batchFoldBesideTheWindowHandsNothingOver)
{
    QuorvelProcess running(m_display, home());
    running.start({});
    const quint64 window
        = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
    ASSERT_NE(window, 0u);

    QuorvelProcess fold(m_display, home());
    const QString output = home() + QStringLiteral("/pizza.glb");
    fold.start(
        { QStringLiteral("--fold"), QStringLiteral("--layout=" QV_SAMPLES "/30x30 Pizza Box.json"),
            QStringLiteral("--output=") + output });
    EXPECT_EQ(fold.waitForExit(qv::test::kPatienceMs), 0) << fold.report();
    EXPECT_TRUE(QFile::exists(output));
    EXPECT_EQ(m_display.windowName(window), title(QStringLiteral("Untitled")));
    EXPECT_EQ(running.process().state(), QProcess::Running);
}

struct LanguageFileCase
{
    const char *name;
    QByteArray line; // the value of "Language" in the settings file
};

void PrintTo(const LanguageFileCase &c, std::ostream *out) { *out << c.name; }

class GuiProcessLanguageTest : public GuiProcessTest,
                               public ::testing::WithParamInterface<LanguageFileCase>
{
};

// The setting "Language" typed into the settings file with an editor, or as earlier versions
// wrote it: the window opens in Russian, and the file holds the name as typed once the window
// and a batch fold beside it have run.
TEST_P(GuiProcessLanguageTest, aLanguageInTheSettingsFileOpensTheWindowInItAndStaysAsTyped)
{
    QuorvelProcess quorvel(m_display, home());
    const QString file = home() + QStringLiteral("/config/Quillbarrow/Quorvel.conf");
    qv::test::writeAll(file,
        "[General]\nLanguage=" + GetParam().line
            + "\nNetworkPort3=" + quorvel.setting(QStringLiteral("NetworkPort3")).toByteArray()
            + "\nShowQuickStartGuideAtStartup=0\n");
    const QByteArray typed = "\nLanguage=Русский\n";

    quorvel.start({});
    const quint64 window
        = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
    ASSERT_NE(window, 0u) << quorvel.report();
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return m_display.windowName(window) == title(QStringLiteral("Без названия")); },
        qv::test::kPatienceMs))
        << m_display.windowName(window).toStdString();
    qv::test::saveArtifact(
        m_display.waitForPicture(window, &qv::test::hasDrawn, qv::test::kPatienceMs),
        QStringLiteral("language-") + QLatin1String(GetParam().name));
    m_display.requestClose(window);
    EXPECT_EQ(quorvel.waitForExit(qv::test::kPatienceMs), 0) << quorvel.report();
    const QByteArray afterWindow = qv::test::readAll(file);
    EXPECT_TRUE(afterWindow.contains(typed)) << afterWindow.constData();
    EXPECT_FALSE(afterWindow.contains("Language=\\x")) << afterWindow.constData();

    QuorvelProcess fold(m_display, home());
    fold.start(
        { QStringLiteral("--fold"), QStringLiteral("--layout=" QV_SAMPLES "/30x30 Pizza Box.json"),
            QStringLiteral("--output=") + home() + QStringLiteral("/pizza.glb") });
    EXPECT_EQ(fold.waitForExit(qv::test::kPatienceMs), 0) << fold.report();
    const QByteArray afterFold = qv::test::readAll(file);
    EXPECT_TRUE(afterFold.contains(typed)) << afterFold.constData();
}

INSTANTIATE_TEST_SUITE_P(Files, GuiProcessLanguageTest,
    ::testing::Values(LanguageFileCase { "typedInUtf8", "Русский" },
        LanguageFileCase { "escapedByQt", "\\x420\\x443\\x441\\x441\\x43a\\x438\\x439" },
        LanguageFileCase { "typedInUtf8AndWrittenBackEscaped",
            "\\xd0\\xa0\\xd1\\x83\\xd1\\x81\\xd1\\x81\\xd0\\xba\\xd0\\xb8\\xd0\\xb9" }),
    [](const ::testing::TestParamInfo<LanguageFileCase> &row) {
        return std::string(row.param.name);
    });

class GuiProcessKeysTest : public GuiProcessTest
{
protected:
    // The window up with the pizza box project, its preview drawn, the quick-start guide off.
    quint64 startWithBox(QuorvelProcess &quorvel, const QString &name = QStringLiteral("box"))
    {
        makeBoxProject(name + QStringLiteral(".quorvel3"));
        quorvel.setSetting(QStringLiteral("ShowQuickStartGuideAtStartup"), 0);
        quorvel.start({ name + QStringLiteral(".quorvel3") });
        const quint64 window
            = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
        if (window == 0) {
            ADD_FAILURE() << "no window: " << quorvel.report();
            return 0;
        }
        EXPECT_TRUE(qv::test::waitUntil(
            [&] { return m_display.windowName(window) == title(name); }, qv::test::kPatienceMs));
        m_display.waitForPicture(
            window, [](const QImage &shown) { return boardShare(shown) > 0.2; },
            qv::test::kPatienceMs);
        return window;
    }
};

TEST_F(GuiProcessKeysTest, controlAndADigitSwitchTheLeftPanel)
{
    QuorvelProcess quorvel(m_display, home());
    const quint64 window = startWithBox(quorvel);
    ASSERT_NE(window, 0u);
    // The left menu marks the open panel (only the file panel has contents so far).
    const QRect panel(0, 22, 48, 250);
    std::vector<QImage> panels;
    QImage before = m_display
                        .waitForPicture(
                            window, [](const QImage &) { return true; }, qv::test::kPatienceMs)
                        .copy(panel);
    for (int index : { 1, 2, 3, 4, 0 }) {
        m_display.keys(window, QStringLiteral("ctrl+%1").arg(index + 1));
        EXPECT_TRUE(qv::test::waitUntil(
            [&] { return quorvel.setting(QStringLiteral("LastLeftPanel")).toInt() == index; },
            qv::test::kPatienceMs))
            << index;
        // The menu marks the new panel a moment after the setting is written, and the panel
        // slides in: wait until the menu differs from before and two grabs in a row agree.
        QImage previous;
        const QImage shown = m_display.waitForPicture(
            window,
            [&](const QImage &picture) {
                const QImage now = picture.copy(panel);
                const bool still = now == previous && now != before;
                previous = now;
                return still;
            },
            qv::test::kPatienceMs);
        before = shown.copy(panel);
        qv::test::saveArtifact(shown, QStringLiteral("panel%1").arg(index));
        panels.push_back(shown.copy(panel));
    }
    for (size_t a = 0; a < panels.size(); ++a) {
        for (size_t b = a + 1; b < panels.size(); ++b)
            EXPECT_NE(panels[a], panels[b]) << a << " " << b;
    }
}

// Alt+3 and Alt+1 pick "Low" and "High" on hardware that has "High" (the tier overridden).
TEST_F(GuiProcessKeysTest, altOneSwitchesToHighWhereTheHardwareHasIt)
{
    QuorvelProcess quorvel(m_display, home());
    quorvel.environment().insert(QStringLiteral("QUORVEL_TEST_HARDWARE_TIER"), QStringLiteral("0"));
    const quint64 window = startWithBox(quorvel);
    ASSERT_NE(window, 0u);
    const QString key = QStringLiteral("VisualsController::kProfileKey");
    m_display.keys(window, QStringLiteral("alt+3"));
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return quorvel.setting(key).toInt() == 2; }, qv::test::kPatienceMs));
    m_display.keys(window, QStringLiteral("alt+1"));
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return quorvel.setting(key).toInt() == 0; }, qv::test::kPatienceMs))
        << quorvel.setting(key).toInt();
}

QByteArray dump(const QString &project)
{
    QProcess qv3dump;
    qv3dump.start(QStringLiteral(QV_QV3DUMP_EXE), { project });
    qv3dump.waitForFinished(qv::test::kPatienceMs);
    return qv3dump.exitCode() == 0 ? qv3dump.readAllStandardOutput() : QByteArray();
}

TEST_F(GuiProcessKeysTest, saveAsIntoATypedPathRetitlesAndTheProjectOpensAgain)
{
    const QString path = home() + QStringLiteral("/box2.quorvel3");
    {
        QuorvelProcess quorvel(m_display, home());
        const quint64 window = startWithBox(quorvel);
        ASSERT_NE(window, 0u);
        m_display.keys(window, QStringLiteral("ctrl+shift+s"));
        const quint64 dialog = m_display.waitForWindow(
            QStringLiteral("^Save Quorvel Project$"), qv::test::kPatienceMs);
        ASSERT_NE(dialog, 0u);
        m_display.tool(QStringLiteral("xdotool"),
            { QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dialog),
                QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("type"),
                QStringLiteral("--delay"), QStringLiteral("20"), path });
        m_display.keys(dialog, QStringLiteral("Return"));
        EXPECT_TRUE(qv::test::waitUntil(
            [&] { return m_display.windowName(window) == title(QStringLiteral("box2")); },
            qv::test::kPatienceMs))
            << m_display.windowName(window).toStdString();
        ASSERT_TRUE(QFile::exists(path));
        // Nothing changed since the save: Exit closes without asking.
        m_display.keys(window, QStringLiteral("ctrl+q"));
        EXPECT_EQ(quorvel.waitForExit(qv::test::kPatienceMs), 0);
    }
    EXPECT_EQ(dump(path), dump(home() + QStringLiteral("/box.quorvel3")));
    EXPECT_FALSE(dump(path).isEmpty());

    QuorvelProcess again(m_display, home());
    again.start({ path });
    const quint64 window
        = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return m_display.windowName(window) == title(QStringLiteral("box2")); },
        qv::test::kPatienceMs));
    const QImage picture = m_display.waitForPicture(
        window, [](const QImage &shown) { return boardShare(shown) > 0.2; }, qv::test::kPatienceMs);
    qv::test::saveArtifact(picture, QStringLiteral("again"));
    EXPECT_GT(boardShare(picture), 0.2);
}

TEST_F(GuiProcessKeysTest, xShowsTheBoxInXRay)
{
    QuorvelProcess quorvel(m_display, home());
    const quint64 window = startWithBox(quorvel);
    ASSERT_NE(window, 0u);
    const QImage solid = m_display.grab(window);
    qv::test::saveArtifact(solid, QStringLiteral("solid"));
    m_display.keys(window, QStringLiteral("x"));
    // The see-through board no longer covers the floor with white.
    const QImage xray = m_display.waitForPicture(
        window, [](const QImage &shown) { return boardShare(shown) < 0.15; },
        qv::test::kPatienceMs);
    qv::test::saveArtifact(xray, QStringLiteral("xray"));
    EXPECT_GT(boardShare(solid), 0.2);
    EXPECT_LT(boardShare(xray), 0.15);
}

} // namespace
