// The window's File > Export run as the real program on a private X display: into a folder it
// may write but not search, and the window closed while an export waits.
#include "tests/app/support/ControllerFixture.h"
#include "tests/app/support/MenuBar.h"
#include "tests/app/support/XDisplay.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Patience.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WithoutPrivileges.h"
#include "toolbox/qt/files/FolderLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>

#include <sys/stat.h>

namespace {

using qv::test::QuorvelProcess;

const QPoint kFileMenuTitle(20, 10);

// The export box: the window's pure white card, found down the window's middle (its title,
// white too, is further left) and then across a row of its top margin; null when none is shown.
QRect exportBox(const QImage &picture)
{
    const auto white = [](QRgb pixel) {
        return qRed(pixel) >= 250 && qGreen(pixel) >= 250 && qBlue(pixel) >= 250;
    };
    const QRect column
        = qv::test::pixelExtent(picture, QRect(picture.width() / 2, 0, 1, picture.height()), white)
              .bounds;
    if (column.isNull())
        return {};
    const QRect row
        = qv::test::pixelExtent(picture, QRect(0, column.top() + 10, picture.width(), 1), white)
              .bounds;
    return QRect(row.left(), column.top(), row.width(), column.height());
}

// How wide the widest line of text inside the export box's margins is, in pixels.
int widestLineInTheBox(const QImage &picture)
{
    const QRect inside = exportBox(picture).adjusted(20, 20, -20, -20);
    const auto ink
        = [](QRgb pixel) { return qMax(qRed(pixel), qMax(qGreen(pixel), qBlue(pixel))) < 200; };
    int widest = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const QRect row(inside.left(), y, inside.width(), 1);
        widest = qMax(widest, qv::test::pixelExtent(picture, row, ink).bounds.width());
    }
    return widest;
}

// Whether the export box shows a line of text wider than half of it: the lines of an export's
// progress are short, the reason of a failure with its two paths is not.
bool boxShowsALongLine(const QImage &picture)
{
    return widestLineInTheBox(picture) > exportBox(picture).width() / 2;
}

class ExportWindowProcessTest : public qv::test::ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_TRUE(m_display.isValid());
        ASSERT_TRUE(m_home.isValid());
    }

    QString home() const { return m_home.path(); }

    // The program showing a saved project that holds the pizza box; its window, 0 when none.
    quint64 startWithBox(QuorvelProcess &quorvel, bool unprivileged)
    {
        pullSample(QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json"));
        EXPECT_TRUE(controller->saveFile(home() + QStringLiteral("/box.quorvel3")));
        controller->newFile();
        quorvel.setSetting(QStringLiteral("ShowQuickStartGuideAtStartup"), 0);
        const QStringList arguments { QStringLiteral("box.quorvel3") };
        if (unprivileged)
            quorvel.startWithoutPrivileges(arguments);
        else
            quorvel.start(arguments);
        const quint64 window
            = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
        if (window == 0) {
            ADD_FAILURE() << "no window: " << quorvel.report();
            return 0;
        }
        m_display.waitForPicture(
            window, [](const QImage &shown) { return qv::test::boardShare(shown) > 0.2; },
            qv::test::kPatienceMs);
        return window;
    }

    // File > Export > Export Static Scene..., the dialog answered with `path`.
    void exportStaticScene(quint64 window, const QString &path)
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
        m_display.click(window, kFileMenuTitle);
        ASSERT_TRUE(menusShown(1)) << "the File menu opens";
        // Opened by the mouse, it has no current item: the first Down makes "New" current.
        m_display.keys(window, QStringLiteral("Down Down Down Down Down Down Right"));
        ASSERT_TRUE(menusShown(2)) << "the Export menu opens";
        m_display.keys(window, QStringLiteral("Return"));
        const QString named = QStringLiteral("^Export Static Scene$");
        const quint64 dialog = m_display.waitForWindow(named, qv::test::kPatienceMs);
        ASSERT_NE(dialog, 0u) << "no export dialog";
        m_display.tool(QStringLiteral("xdotool"),
            { QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dialog),
                QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("type"),
                QStringLiteral("--delay"), QStringLiteral("20"), path });
        m_display.keys(dialog, QStringLiteral("Return"));
        EXPECT_TRUE(qv::test::waitUntil(
            [&] { return m_display.findWindow(named) == 0; }, qv::test::kPatienceMs))
            << "the dialog stayed";
    }

    static bool logHas(QuorvelProcess &quorvel, const QString &text)
    {
        return qv::test::readAll(quorvel.logFile()).contains(text.toUtf8());
    }

    qv::test::XDisplay m_display;
    QTemporaryDir m_home { qv::test::privateRoot() + QStringLiteral("/export-window-XXXXXX") };
};

struct sFolderCase
{
    const char *what;
    const char *format; // the suffix of the export
    const char *other; // the suffix of another model already in the folder; null: none
};

void PrintTo(const sFolderCase &c, std::ostream *out) { *out << c.what; }

class UnsearchableFolderWindowTest : public ExportWindowProcessTest,
                                     public ::testing::WithParamInterface<sFolderCase>
{
};

// The export stops with the system's reason in its box, which then closes, and leaves the
// folder as it was; the program quits as it always does.
TEST_P(UnsearchableFolderWindowTest, showsTheReasonAndWritesNothing)
{
    const sFolderCase &c = GetParam();
    const QString folder = home() + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkpath(folder));
    if (c.other) {
        QProcess fold;
        fold.start(QStringLiteral(QV_QUORVEL_EXE),
            { QStringLiteral("--fold"),
                QStringLiteral("--layout=" QV_SAMPLES "/30x30 Pizza Box.json"),
                QStringLiteral("--output=%1/Q.%2").arg(folder, c.other) });
        ASSERT_TRUE(fold.waitForFinished(qv::test::kPatienceMs));
        ASSERT_EQ(fold.exitCode(), 0) << fold.readAll().toStdString();
    }
    const std::map<QString, QByteArray> before = qv::test::entriesUnder(folder);
    const auto searchableAgain
        = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0700); });
    ASSERT_TRUE(qv::test::chmodAsOthersSeeIt(folder, 0722));

    QuorvelProcess quorvel(m_display, home());
    const quint64 window = startWithBox(quorvel, true);
    ASSERT_NE(window, 0u);
    const QImage shown = qv::test::settledPicture([&] { return m_display.grab(window); },
        QStringLiteral("the window"), qv::test::kPatienceMs);
    const QString target = QStringLiteral("%1/Q.%2").arg(folder, c.format);
    exportStaticScene(window, target);
    QElapsedTimer clock;
    clock.start();
    // The box's last line is the job's error, which the log keeps too. An export that went
    // through, or a program that ended, fails the test at once.
    const QString reason
        = QStringLiteral("Error exporting '%1':\nCan't open the file '%2/").arg(target, folder);
    EXPECT_TRUE(qv::test::waitUntil(
        [&] {
            return logHas(quorvel, reason) || logHas(quorvel, QStringLiteral("Export finished"))
                || quorvel.process().state() == QProcess::NotRunning;
        },
        qv::test::kPatienceMs));
    ASSERT_TRUE(logHas(quorvel, reason)) << quorvel.report();
    EXPECT_TRUE(logHas(quorvel, QStringLiteral("' for writing: Permission denied.")))
        << quorvel.report();
    std::cout << "the log has the reason " << clock.elapsed() << " ms after the dialog\n";
    // The box shows it a frame later, and the first frame with the glyphs of its text may take
    // a while.
    const bool reasonShown = qv::test::waitUntil(
        [&] { return boxShowsALongLine(m_display.grab(window)); }, qv::test::kPatienceMs);
    std::cout << "the box shows the reason " << clock.elapsed() << " ms after the dialog\n";
    const QImage failed = qv::test::settledPicture(
        [&] { return m_display.grab(window); }, QStringLiteral("the box"), qv::test::kPatienceMs);
    qv::test::saveArtifact(failed, QStringLiteral("export-failed-") + c.what);
    EXPECT_TRUE(reasonShown && boxShowsALongLine(failed))
        << "the box (" << exportBox(failed).width() << " pixels wide) shows no line of the reason: "
        << "its widest line is " << widestLineInTheBox(failed) << " pixels wide";
    std::cout << "the box's widest line: " << widestLineInTheBox(failed) << " of "
              << exportBox(failed).width() << " pixels\n";
    EXPECT_GT(qv::test::differingPixels(shown, failed), 10000) << "the box is shown";

    // Escape closes the box of a failed export: the window is as before it.
    m_display.keys(window, QStringLiteral("Escape"));
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return qv::test::differingPixels(shown, m_display.grab(window)) < 500; },
        qv::test::kPatienceMs))
        << "the box stayed";
    m_display.keys(window, QStringLiteral("ctrl+q"));
    EXPECT_EQ(quorvel.waitForExit(qv::test::kPatienceMs), 0) << quorvel.report();

    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    EXPECT_EQ(qv::test::entriesUnder(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Folders, UnsearchableFolderWindowTest,
    ::testing::Values(sFolderCase { "objIntoAnEmptyFolder", "obj", nullptr },
        sFolderCase { "objBesideAnotherModel", "obj", "dae" },
        sFolderCase { "daeIntoAnEmptyFolder", "dae", nullptr },
        sFolderCase { "daeBesideAnotherModel", "dae", "obj" }),
    [](const auto &row) { return std::string(row.param.what); });

// The window closed while its export waits for the folder another writer holds: the window
// goes, the export goes on once the folder is free, and the process ends with it, although the
// window is no longer there to show the export's lines.
TEST_F(ExportWindowProcessTest, closingTheWindowWhileAnExportRunsEndsTheProcess)
{
    const QString folder = home() + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(folder));
    auto held = std::make_unique<toolbox::qt::files::FolderLock>(folder);
    ASSERT_TRUE(held->held());

    QuorvelProcess quorvel(m_display, home());
    const quint64 window = startWithBox(quorvel, false);
    ASSERT_NE(window, 0u);
    exportStaticScene(window, folder + QStringLiteral("/Q.obj"));
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return logHas(quorvel, QStringLiteral("Exporting to Wavefront OBJ")); },
        qv::test::kPatienceMs))
        << quorvel.report();
    // It waits for the folder.
    QThread::msleep(500);
    EXPECT_FALSE(logHas(quorvel, QStringLiteral("Exporting elements")));

    m_display.requestClose(window);
    EXPECT_TRUE(
        qv::test::waitUntil([&] { return m_display.findWindow(QStringLiteral(" Quorvel$")) == 0; },
            qv::test::kPatienceMs))
        << "the window stayed";
    held.reset();
    EXPECT_EQ(quorvel.waitForExit(qv::test::kPatienceMs), 0) << quorvel.report();
    EXPECT_TRUE(logHas(quorvel, QStringLiteral("Export finished")));
    EXPECT_GT(QFileInfo(folder + QStringLiteral("/Q.obj")).size(), 0);
}

} // namespace
