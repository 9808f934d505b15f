/*
 * Checks a dialog window built around a QML page: what it reads from the page's root item, how it
 * restores and stores its rectangle, and how it closes. Pages are written as small files into one
 * temporary folder, and a presenter object stands in for the storage. A dialog whose page names a
 * key loads its rectangle from the event loop after construction, reports that through restored(),
 * and saves the rectangle when it is destroyed. Tests that depend on the geometry therefore wait
 * for restored() first. The presenter is a QObject declared in a .cpp, which is why the generated
 * moc file is included at the end.
 */
#include "qmlui/QmlDialog.h"
#include "qmlui/IQmlDialogSerialization.h"
#include "qmlui/QmlTheme.h"
#include "tests/support/Patience.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A dialog presenter that stores rectangles in memory and can close its dialog.
class Presenter : public QObject, public IQmlDialogSerialization
{
    Q_OBJECT
    Q_INTERFACES(IQmlDialogSerialization)

public:
    // Notes the key before answering, so a test can check both which key was asked for and how
    // often. An unknown key gives back the dialog's own default.
    QVariant load(const QString &key, const QVariant &defaultValue) override
    {
        loadedKeys << key;
        return stored.value(key, defaultValue);
    }
    void save(const QString &key, const QVariant &value) override { stored[key] = value; }
    // The count gives tests something to wait on, since restoring happens after the constructor
    // has returned.
    void restored() override { ++restoredCalls; }

    QVariantMap stored;
    QStringList loadedKeys;
    int restoredCalls = 0;

signals:
    void closed();
};

// Writes a dialog page with the given root-item lines and gives its URL.
class DialogPages
{
public:
    // The lines go inside a Rectangle, so they may declare properties as well as set width and
    // height. The QFile is closed when the function returns, which means the page is complete on
    // disk before the caller can load it.
    QUrl page(const QByteArray &lines)
    {
        // The counter is raised first, giving Dialog1.qml, Dialog2.qml and so on, so no page
        // overwrites an earlier one.
        const QString path = m_folder.filePath(QStringLiteral("Dialog%1.qml").arg(++m_count));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("import QtQuick 2.12\nRectangle {\n    color: \"white\"\n" + lines + "\n}\n");
        return QUrl::fromLocalFile(path);
    }

private:
    // Deletes the pages together with itself, so it must live longer than the dialogs that load
    // them.
    QTemporaryDir m_folder;
    int m_count = 0;
};

// A function-local static gives all tests the same folder and counter, and keeps the files until
// the program ends.
DialogPages &pages()
{
    static DialogPages instance;
    return instance;
}

struct WindowCase
{
    const char *what;
    // Root-item lines handed to the page writer.
    const char *lines;
    const char *title;
    bool resizable;
    // Size expected right after construction, equal to the page's width and height.
    QSize size;
    QSize minimumSize;
};

void PrintTo(const WindowCase &c, std::ostream *out) { *out << c.what; }

class QmlDialogWindowTest : public ::testing::TestWithParam<WindowCase>
{
};

// Geometry and flags are read straight after construction without showing the dialog, so they must
// already be set by then.
TEST_P(QmlDialogWindowTest, takesTitleSizeAndFlagsFromTheRootItem)
{
    const WindowCase &c = GetParam();
    QmlDialog dialog(pages().page(c.lines), std::make_shared<Presenter>(), QmlTheme(), nullptr);

    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(dialog.size(), c.size);
    EXPECT_EQ(dialog.minimumSize(), c.minimumSize);
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Window));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    // QWIDGETSIZE_MAX is Qt's value for "no upper limit". A resizable dialog keeps it, while a
    // fixed one has minimum and maximum both equal to the page size, which leaves no room to
    // resize.
    if (c.resizable) {
        EXPECT_EQ(dialog.baseSize(), c.size);
        EXPECT_EQ(dialog.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    } else {
        EXPECT_EQ(dialog.maximumSize(), c.size);
        EXPECT_TRUE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    }
}

// The last row sets resizable to an empty string. By JavaScript's truth rules that is false, so
// the dialog stays fixed at 500 x 400 although the property exists. A null title counts as no
// title and gives "Untitled".
INSTANTIATE_TEST_SUITE_P(Pages, QmlDialogWindowTest,
    ::testing::Values(WindowCase { "title from the root item",
                          "property string title: \"Paper Types\"\n"
                          "width: 500; height: 400",
                          "Paper Types", false, QSize(500, 400), QSize(500, 400) },
        WindowCase { "no title is Untitled", "width: 500; height: 400", "Untitled", false,
            QSize(500, 400), QSize(500, 400) },
        WindowCase { "null title is Untitled", "property var title: null\nwidth: 500; height: 400",
            "Untitled", false, QSize(500, 400), QSize(500, 400) },
        WindowCase { "resizable without minimum gets 400 x 300",
            "property bool resizable: true\nwidth: 640; height: 480", "Untitled", true,
            QSize(640, 480), QSize(400, 300) },
        WindowCase { "resizable with its own minimum",
            "property bool resizable: true\nproperty size minimumSize: Qt.size(500, 350)\n"
            "width: 640; height: 480",
            "Untitled", true, QSize(640, 480), QSize(500, 350) },
        WindowCase { "resizable read with truth rules",
            "property string resizable: \"\"\n"
            "width: 500; height: 400",
            "Untitled", false, QSize(500, 400), QSize(500, 400) }),
    qv::test::NameFromWhat());

TEST(QmlDialog, titleFollowsTheRootItem)
{
    // The presenter is null here, so a dialog has to work without one.
    QmlDialog dialog(pages().page("property string title: \"First\"\nwidth: 500; height: 400"),
        nullptr, QmlTheme(), nullptr);
    ASSERT_EQ(dialog.windowTitle(), QStringLiteral("First"));
    // Changes the property on the live root item, as the page's own script could. The title is
    // checked on the next line without waiting, so the update has to be immediate.
    qobject_cast<QQuickWidget *>(dialog.widget())->rootObject()->setProperty("title", "Second");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Second"));
}

// A page with a syntax error has no root item to read. The title then stays empty, not "Untitled",
// and no minimum size is set.
TEST(QmlDialog, pageThatFailsToLoadLeavesAPlainDialog)
{
    const auto presenter = std::make_shared<Presenter>();
    {
        QmlDialog dialog(pages().page("this is not QML"), presenter, QmlTheme(), nullptr);
        // Gives a delayed restore the chance to run, so that the check for loaded keys below means
        // something.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.windowTitle(), QString());
        EXPECT_EQ(dialog.minimumSize(), QSize(0, 0));
    }
    // Looked at after the block because saving happens on destruction; a dialog without a page
    // must not write then either.
    EXPECT_TRUE(presenter->stored.isEmpty());
    EXPECT_TRUE(presenter->loadedKeys.isEmpty());
}

struct RestoreCase
{
    const char *what;
    int visibleWidth; // of the stored rectangle on the screen's bottom-right corner
    int visibleHeight;
    // True when the stored rectangle is used as it is, false when the dialog is centred on the
    // screen.
    bool kept;
};

void PrintTo(const RestoreCase &c, std::ostream *out) { *out << c.what; }

class QmlDialogRestoreTest : public ::testing::TestWithParam<RestoreCase>
{
};

TEST_P(QmlDialogRestoreTest, keepsRectangleOnlyWhenMoreThan50x50PixelsShow)
{
    const RestoreCase &c = GetParam();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect::right() is the last column inside the rectangle, hence the + 1. On a screen 1920 wide
    // starting at 0, a visible width of 51 gives x = 1919 + 1 - 51 = 1869, and columns 1869 to
    // 1919 show. A width of -100 puts the left edge at 2020, off the screen.
    const QRect stored(
        screen.right() + 1 - c.visibleWidth, screen.bottom() + 1 - c.visibleHeight, 500, 400);
    const auto presenter = std::make_shared<Presenter>();
    presenter->stored[QStringLiteral("dialogs/paper")] = stored;

    QmlDialog dialog(pages().page("property string serializeTo: \"dialogs/paper\"\n"
                                  "property bool resizable: true\nwidth: 640; height: 480"),
        presenter, QmlTheme(), nullptr);
    EXPECT_EQ(presenter->restoredCalls, 0) << "restored from the event loop, not inside load";
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return presenter->restoredCalls == 1; }, qv::test::kPatienceMs));

    // Comparing the whole list also proves that the key was loaded just once.
    EXPECT_EQ(presenter->loadedKeys, QStringList { QStringLiteral("dialogs/paper") });
    if (c.kept) {
        EXPECT_EQ(dialog.geometry(), stored);
    } else {
        // Re-centring moves the rectangle but keeps its stored size, 500 x 400 and not the page's
        // 640 x 480.
        EXPECT_EQ(dialog.geometry().size(), stored.size());
        EXPECT_EQ(dialog.geometry().center(), screen.center());
    }
}

// The first three rows sit on the limit: 50 x 50 visible pixels are too few, and one more pixel in
// either direction is enough.
INSTANTIATE_TEST_SUITE_P(Overlaps, QmlDialogRestoreTest,
    ::testing::Values(RestoreCase { "50 x 50 is re-centred", 50, 50, false },
        RestoreCase { "51 x 50 is kept", 51, 50, true },
        RestoreCase { "50 x 51 is kept", 50, 51, true },
        RestoreCase { "off screen is re-centred", -100, 50, false },
        RestoreCase { "wholly on screen is kept", 500, 400, true }),
    qv::test::NameFromWhat());

// Tries nothing stored, a rectangle with negative width and a value of another type. In all three
// the page's size has to survive.
TEST(QmlDialog, storedValueThatIsNoRectangleLeavesTheLoadedSize)
{
    for (const QVariant &stored : { QVariant(), QVariant(QRect(10, 10, -5, 20)),
             QVariant(QStringLiteral("not a rectangle")) }) {
        const auto presenter = std::make_shared<Presenter>();
        // The null value is left out of the store, so load() returns the default that the dialog
        // passed in.
        if (!stored.isNull())
            presenter->stored[QStringLiteral("key")] = stored;
        QmlDialog dialog(pages().page("property string serializeTo: \"key\"\n"
                                      "property bool resizable: true\nwidth: 640; height: 480"),
            presenter, QmlTheme(), nullptr);
        // restored() is expected even when there was nothing usable to restore.
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return presenter->restoredCalls == 1; }, qv::test::kPatienceMs));
        EXPECT_EQ(dialog.size(), QSize(640, 480)) << stored.toString().toStdString();
    }
}

TEST(QmlDialog, storesItsRectangleWhenItGoes)
{
    const auto presenter = std::make_shared<Presenter>();
    QRect geometry;
    {
        QmlDialog dialog(pages().page("property string serializeTo: \"key\"\n"
                                      "property bool resizable: true\nwidth: 640; height: 480"),
            presenter, QmlTheme(), nullptr);
        // Letting the restore finish first keeps it from running after the geometry is set below.
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return presenter->restoredCalls == 1; }, qv::test::kPatienceMs));
        dialog.setGeometry(QRect(100, 120, 700, 500));
        // Read back from the dialog, so that the comparison uses what the dialog itself reports.
        geometry = dialog.geometry();
    }
    // Only valid after the block, as the rectangle is written when the dialog is destroyed. The
    // test's own shared pointer keeps the presenter alive beyond that.
    EXPECT_EQ(presenter->stored.value(QStringLiteral("key")).toRect(), geometry);

    // Without a key nothing is stored.
    const auto other = std::make_shared<Presenter>();
    {
        QmlDialog dialog(pages().page("width: 500; height: 400"), other, QmlTheme(), nullptr);
    }
    EXPECT_TRUE(other->stored.isEmpty());
}

TEST(QmlDialog, closeWithAnOpenMenuOnlyClosesTheMenu)
{
    QmlDialog dialog(pages().page("width: 500; height: 400"), nullptr, QmlTheme(), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, qv::test::kPatienceMs));
    // Declared after the dialog and so destroyed before it. The other way round, the dialog would
    // try to delete a child that lives on the stack.
    QMenu menu(&dialog);
    menu.addAction(QStringLiteral("Copy"));
    // popup() returns at once, unlike exec(), so the test can go on to close the dialog while the
    // menu is open.
    menu.popup(dialog.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(qv::test::waitUntil([&] { return menu.isVisible(); }, qv::test::kPatienceMs));

    // The first close is used up by the menu and refused for the dialog; the second one, with no
    // menu left, goes through.
    EXPECT_FALSE(dialog.close());
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(dialog.isVisible());

    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
}

TEST(QmlDialog, presenterClosesItsDialog)
{
    const auto presenter = std::make_shared<Presenter>();
    QmlDialog dialog(pages().page("width: 500; height: 400"), presenter, QmlTheme(), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, qv::test::kPatienceMs));
    // The dialog must not vanish inside the signal, since the presenter's code is still running at
    // that point.
    emit presenter->closed();
    EXPECT_TRUE(dialog.isVisible()) << "closed from the event loop";
    ASSERT_TRUE(qv::test::waitUntil([&] { return !dialog.isVisible(); }, qv::test::kPatienceMs));
}

TEST(QmlDialog, pageGetsTheGivenTheme)
{
    QmlTheme theme;
    theme.activeTint = Qt::green;
    // The page reads the theme through the name gTheme. Its tint is checked without waiting, so
    // the theme has to be in place by the time the constructor returns.
    QmlDialog dialog(
        pages().page("width: 500; height: 400\nproperty color tint: gTheme.activeTint"), nullptr,
        theme, nullptr);
    EXPECT_EQ(qobject_cast<QQuickWidget *>(dialog.widget())->rootObject()->property("tint"),
        QVariant(QColor(Qt::green)));
}

} // namespace

#include "QmlDialogTest.moc"
