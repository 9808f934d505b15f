/*
 * Checks where the main window opens, what it stores about its frame and state, and how its title
 * follows the undo stack. The fixture clears both stored values before each test, and tests of
 * restoring seed them before they build a window and call restoreGeometry(). Saving is observed
 * after a window has been destroyed, so the inner blocks that end its life must close before the
 * stored values are read.
 */
#include "app/MainWindow.h"
#include "app/AppController.h"
#include "app/common/Settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
    const char *what;
    QRect saved;
    // True when the frame should keep its size but move to the middle of the primary screen.
    bool centred;
};

// gtest finds this by argument type and prints the case's name instead of the struct's raw bytes.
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
    // Only the position differs in a centred case: moveCenter() keeps the 700 by 450 size.
    QRect expected = c.saved;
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.showMaximized();
        // The windowing system may confirm the new state later, so it is polled.
        QTRY_VERIFY(window.windowState() & Qt::WindowMaximized);
    }
    // The frame from before maximising must be stored, or the window would have no normal size to
    // return to.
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
    // Whether the window was active depends on focus, so that bit is masked out before the
    // comparison.
    EXPECT_EQ(savedState().toInt() & ~int(Qt::WindowActive), 0);

    {
        MainWindow window;
        window.setGeometry(QRect(90, 90, 700, 430));
        window.setWindowState(Qt::WindowMinimized);
    }
    // The second window had a different frame, so finding the first one's values shows that the
    // minimised window stored nothing.
    EXPECT_EQ(savedFrame(), QRect(70, 60, 680, 420));
}

// Does nothing, because the title test needs only the stack to move away from its clean state and
// back.
class Edit : public QUndoCommand
{
public:
    void undo() override { }
    void redo() override { }
};

TEST_F(MainWindowTest, titleNamesTheDocumentAndMarksChanges)
{
    MainWindow window;
    window.setup();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString untitled = QStringLiteral("Untitled %1 Quorvel").arg(QChar(0x2014));
    EXPECT_EQ(window.windowHandle()->title(), untitled);
    EXPECT_FALSE(window.isWindowModified());

    const QSharedPointer<QUndoStack> stack = AppController::instance()->undoStack();
    // The stack takes ownership of the command and calls its redo() at once.
    stack->push(new Edit);
    QTRY_COMPARE(
        window.windowHandle()->title(), QStringLiteral("Untitled* %1 Quorvel").arg(QChar(0x2014)));
    stack->undo();
    QTRY_COMPARE(window.windowHandle()->title(), untitled);
    // The stack is shared through the AppController instance, so the undone command is removed
    // rather than left for later tests.
    stack->clear();
}

} // namespace
