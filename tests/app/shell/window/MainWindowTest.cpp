/*
 * Checks how MainWindow restores and saves its frame and state, and how its title and closing
 * follow the project's changes. The geometry tests prepare the settings, let a window restore from
 * them and read its geometry; to check saving, they destroy the window in an inner scope first, as
 * they read the keys only after it is gone. The controller tests run a shown window over a live
 * project, with the answers to its boxes queued beforehand.
 */
#include "app/shell/window/MainWindow.h"
#include "app/common/Settings.h"
#include "app/shell/controller/AppController.h"
#include "tests/app/support/ControllerFixture.h"
#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/support/Patience.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings outlive a window, so a frame or state left by an earlier test would otherwise
        // be restored here.
        m_settings.removeValue(QStringLiteral("WindowFrame"));
        m_settings.removeValue(QStringLiteral("WindowState"));
    }

    QRect savedFrame() const { return m_settings.get(QStringLiteral("WindowFrame"), {}).toRect(); }
    QVariant savedState() const { return m_settings.get(QStringLiteral("WindowState"), {}); }

    Settings m_settings;
};

TEST_F(MainWindowTest, firstStartOpensAtTheDefaultFrame)
{
    MainWindow window;
    window.restoreGeometry();
    EXPECT_EQ(window.geometry(), QRect(50, 50, 750, 500));
    EXPECT_EQ(window.minimumSize(), QSize(650, 400));
}

struct FrameCase
{
    // Also becomes the test's name suffix, so it may hold only letters, digits and underscores.
    const char *what;
    QRect saved;
    bool centred;
};

// gtest finds this overload by argument type; without it a failure would print the struct's raw
// bytes.
void PrintTo(const FrameCase &c, std::ostream *out) { *out << c.what; }

class MainWindowFrameTest : public MainWindowTest, public ::testing::WithParamInterface<FrameCase>
{
};

TEST_P(MainWindowFrameTest, aSavedFrameIsRestoredOnAScreen)
{
    const FrameCase &c = GetParam();
    m_settings.set(QStringLiteral("WindowFrame"), c.saved);
    MainWindow window;
    window.restoreGeometry();
    QRect expected = c.saved;
    // Only the position changes, the saved size stays. On a 1920x1080 screen at the origin the
    // centre is (959, 539), which puts a 700x450 frame at (610, 315).
    if (c.centred)
        expected.moveCenter(QGuiApplication::primaryScreen()->geometry().center());
    EXPECT_EQ(window.geometry(), expected);
}

INSTANTIATE_TEST_SUITE_P(Frames, MainWindowFrameTest,
    ::testing::Values(FrameCase { "onScreen", QRect(120, 80, 700, 450), false },
        // A screen that is gone: only a corner of 50 by 50 pixels would show.
        FrameCase { "cornerOnly", QRect(-650, -400, 700, 450), true },
        FrameCase { "offEveryScreen", QRect(5000, 4000, 700, 450), true }),
    [](const ::testing::TestParamInfo<FrameCase> &row) { return std::string(row.param.what); });

TEST_F(MainWindowTest, maximisedWindowKeepsItsNormalFrame)
{
    m_settings.set(QStringLiteral("WindowFrame"), QRect(70, 60, 680, 420));
    {
        MainWindow window;
        window.restoreGeometry();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, qv::test::kPatienceMs));
        window.showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(window.windowState() & Qt::WindowMaximized, qv::test::kPatienceMs);
    }
    // The frame from before maximising is kept, not the screen-filling one, so un-maximising after
    // a restart has a size to return to.
    EXPECT_EQ(savedFrame(), QRect(70, 60, 680, 420));
    EXPECT_TRUE(savedState().toInt() & Qt::WindowMaximized);

    MainWindow restored;
    restored.restoreGeometry();
    EXPECT_TRUE(restored.windowState() & Qt::WindowMaximized);
}

TEST_F(MainWindowTest, normalWindowSavesItsFrameAndMinimisedSavesNothing)
{
    {
        MainWindow window;
        window.setGeometry(QRect(70, 60, 680, 420));
    }
    EXPECT_EQ(savedFrame(), QRect(70, 60, 680, 420));
    // WindowActive depends on focus and is masked out; a maximised, minimised or full-screen bit
    // would still fail.
    EXPECT_EQ(savedState().toInt() & ~int(Qt::WindowActive), 0);

    {
        MainWindow window;
        window.setGeometry(QRect(90, 90, 700, 430));
        window.setWindowState(Qt::WindowMinimized);
    }
    // The second window's frame differs on purpose: had the minimised window saved, (90, 90, 700,
    // 430) would stand here.
    EXPECT_EQ(savedFrame(), QRect(70, 60, 680, 420));
}

constexpr int kDontSave = 1001;
constexpr int kCancel = 1002;

// The window set up over a fresh controller, with boxes and dialogs answered by the platform
// double.
class MainWindowControllerTest : public qv::test::ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        m_window = std::make_unique<MainWindow>();
        m_window->setup();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get(), qv::test::kPatienceMs));
    }

    void TearDown() override
    {
        // The window must go before the base class tears down what it runs on; left to the
        // fixture's destructor, it would outlive that.
        m_window.reset();
        ControllerTest::TearDown();
    }

    // The QWindow exists only once the widget has a native window, so call this after show().
    // Unlike QWidget::windowTitle(), it has any [*] placeholder already resolved.
    QString shownTitle() const { return m_window->windowHandle()->title(); }
    static QString title(const QString &document)
    {
        return QStringLiteral("%1 %2 Quorvel").arg(document, QChar(0x2014));
    }

    QTemporaryDir m_folder;
    qv::test::FakePlatformUi m_platform;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(MainWindowControllerTest, titleNamesTheProjectAndMarksChanges)
{
    EXPECT_EQ(shownTitle(), title(QStringLiteral("Untitled")));
    EXPECT_FALSE(m_window->isWindowModified());

    pullSample(QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json"));
    QTRY_COMPARE_WITH_TIMEOUT(
        shownTitle(), title(QStringLiteral("Untitled*")), qv::test::kPatienceMs);

    // Two dots show that only the last suffix is dropped: the title reads "box.v2", not "box".
    const QString path = m_folder.filePath(QStringLiteral("box.v2.quorvel3"));
    ASSERT_TRUE(controller->saveFile(path));
    QTRY_COMPARE_WITH_TIMEOUT(shownTitle(), title(QStringLiteral("box.v2")), qv::test::kPatienceMs);
    EXPECT_EQ(m_window->windowFilePath(), path);
    EXPECT_FALSE(m_window->isWindowModified());
}

TEST_F(MainWindowControllerTest, closingWithChangesAsksAndCancelKeepsTheWindow)
{
    pullSample(QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json"));
    // Queued before close(), which needs the answer before it can return.
    m_platform.boxAnswers = { kCancel };
    EXPECT_FALSE(m_window->close());
    EXPECT_TRUE(m_window->isVisible());
    ASSERT_EQ(m_platform.boxes.size(), 1u);

    m_platform.boxAnswers = { kDontSave };
    EXPECT_TRUE(m_window->close());
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(MainWindowControllerTest, closingWhileAMenuIsOpenOnlyClosesTheMenu)
{
    pullSample(QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json"));
    QMenu menu;
    menu.addAction(QStringLiteral("Rename"));
    menu.popup(m_window->geometry().center());
    QTRY_VERIFY_WITH_TIMEOUT(menu.isVisible(), qv::test::kPatienceMs);

    // The pulled sample has unsaved changes, so the empty box list below shows that this close
    // ended at the menu, before any question.
    EXPECT_FALSE(m_window->close());
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_platform.boxes.empty());
}

} // namespace
