/*
 * Tests the Ui object through which QML pages open message boxes, popup menus and colour, file and
 * folder dialogs. Most tests queue answers in FakePlatformUi, call a JavaScript function of the
 * test page and compare what the fake recorded. Page callbacks report through Probe into the same
 * journal as the fake, so one list shows the order of calls, boxes and callbacks. Boxes open from
 * the event loop, so tests wait for a journal entry before they compare. The popup test drives a
 * real QMenu by keys, and the makeMenu tests pass JavaScript descriptions straight to the C++
 * side.
 */
#include "qmlui/QmlUserInterface.h"
#include "qmlui/QmlFileDialogs.h"
#include "tests/support/Patience.h"

#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/qmlui/support/ModalAnswer.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/TestHelpers.h"
#include "translation/translate.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QTranslator>

namespace {

using qv::test::FakePlatformUi;

// What the page's callbacks report: each note goes to the platform double's journal, with
// the state of the menu bar when it is off.
class Probe : public QObject
{
    Q_OBJECT

public:
    // Keeps references only, so the platform and the menu bar must outlive the probe.
    Probe(FakePlatformUi &platform, QMenuBar &menuBar)
        : m_platform(platform)
        , m_menuBar(menuBar)
    { }
    Q_INVOKABLE void note(const QString &text)
    {
        // The suffix makes a plain note prove that the menu bar was on. A callback run too early
        // would write "yes (menu bar off)", and a test waiting for "yes" would time out.
        m_platform.journal << (m_menuBar.isEnabled() ? text
                                                     : text + QStringLiteral(" (menu bar off)"));
    }

private:
    FakePlatformUi &m_platform;
    QMenuBar &m_menuBar;
};

// Most functions note "returned" right after the Ui call, which shows in the journal whether the
// call blocked or came back before the box or the menu action. Both module versions are imported,
// so askYesNo can send the same question through either one.
const QByteArray kPage = R"(
import QtQuick 2.12
import VantrelUI 2.0
import VantrelUI 1.0 as V1
Rectangle {
    width: 320; height: 240
    function askYesNo(oldVersion) {
        (oldVersion ? V1.Ui : Ui).showYesNoMessage("Delete the element?", "It cannot be undone.",
            function() { probe.note("yes") }, function() { probe.note("no") })
        probe.note("returned")
    }
    function askYesOnly() {
        Ui.showYesNoMessage("Delete?", "For good.", function() { probe.note("yes") })
        probe.note("returned")
    }
    function inform(withCallback) {
        Ui.showInfoMessage("Saved", "The file is saved.",
            withCallback ? function() { probe.note("then") } : null)
        probe.note("returned")
    }
    function fail() {
        Ui.showErrorMessage("Failed", "The file is locked.", function() { probe.note("then") })
        probe.note("returned")
    }
    function popup() {
        Ui.showPopupMenu(40, 40, [
            { name: "Now", action: function() { probe.note("now") } },
            { name: "Later", later: true, action: function() { probe.note("later") } }
        ])
        probe.note("returned")
    }
    function pickColor() {
        var c = Ui.openColorDialog("#ff0000")
        return c === undefined ? "cancelled" : c.toString()
    }
    function openFile() {
        return Ui.openFileDialog("Open Layout", "", [["JSON layouts", "json"], ["SVG files", "svg"]])
    }
    function openFolder() { return Ui.openFolderDialog("Choose a folder", "") }
    function reveal(path) { Ui.revealFile(path, "The folder could not be opened. Its path:") }
}
)";

// Fixture for a page loaded from kPage, with the fake platform and the probe wired to that page's
// menu bar. Derived fixtures add test parameters and share this set-up.
class QmlUserInterfaceTest : public qv::test::QmlPageTest
{
protected:
    void SetUp() override
    {
        // The fake needs the menu bar to record, for each box or dialog, whether it was enabled at
        // that moment.
        m_platform.menuBar = &page().menuBar();
        // Set before loading, so that the name "probe" exists in the context when the page is
        // created.
        page().widget().setContextProperty(QStringLiteral("probe"), &m_probe);
        page().load(kPage);
    }
    // Runs the event loop until the journal holds the entry `last`, then returns the whole
    // journal. An entry left from an earlier call ends the wait at once, so a test that expects
    // the same note twice must clear the journal or count entries. On a timeout the journal is
    // still returned, and the caller's comparison shows how far things got.
    QStringList settledJournal(const QString &last)
    {
        EXPECT_TRUE(qv::test::waitUntil(
            [&] { return m_platform.journal.contains(last); }, qv::test::kPatienceMs))
            << last.toStdString() << " never came";
        return m_platform.journal;
    }

    // Declared before m_probe, which takes a reference to it: members are built in this order and
    // destroyed in reverse.
    FakePlatformUi m_platform;
    Probe m_probe { m_platform, page().menuBar() };
};

struct YesNoCase
{
    const char *what;
    // The answer the fake box gives: 1000 for the first button, 1001 for the second, -1 when no
    // button was chosen.
    int code;
    // The note expected last in the journal, which is also the entry the test waits for.
    const char *callback;
};

// GoogleTest finds this by the argument's type; without it a failure would print the raw bytes of
// the struct.
void PrintTo(const YesNoCase &c, std::ostream *out) { *out << c.what; }

class UiYesNoTest : public QmlUserInterfaceTest, public ::testing::WithParamInterface<YesNoCase>
{
};

TEST_P(UiYesNoTest, callsBackFromTheEventLoopAfterTheBoxClosed)
{
    const YesNoCase &c = GetParam();
    m_platform.boxAnswers = { c.code };

    page().call("askYesNo", false);
    // No events run between the call and this check, so a box opened inside the call would already
    // show up here.
    EXPECT_EQ(m_platform.journal, QStringList { QStringLiteral("returned") })
        << "the box opens after the call returned";

    const QString callback = QString::fromUtf8(c.callback);
    EXPECT_EQ(settledJournal(callback),
        QStringList({ QStringLiteral("returned"), QStringLiteral("box shown"),
            QStringLiteral("box answered %1").arg(c.code), callback }));
    // ASSERT, because front() on an empty container is undefined.
    ASSERT_EQ(m_platform.boxes.size(), 1u);
    const FakePlatformUi::sBoxCall &box = m_platform.boxes.front();
    EXPECT_TRUE(box.windowModal);
    EXPECT_EQ(box.parent, &page().window());
    EXPECT_FALSE(box.menuBarEnabled) << "the menu bar is off while the box is open";
    // The box title is the application name; the page's title and message arrive as text and
    // informative text.
    EXPECT_EQ(box.box.title, QCoreApplication::applicationName());
    EXPECT_EQ(box.box.text, QStringLiteral("Delete the element?"));
    EXPECT_EQ(box.box.informativeText, QStringLiteral("It cannot be undone."));
    EXPECT_EQ(box.box.icon, ui::eBoxIcon::Information);
    ASSERT_EQ(box.box.buttons.size(), 2);
    EXPECT_EQ(box.box.buttons[0].title, QStringLiteral("Yes"));
    EXPECT_EQ(box.box.buttons[1].title, QStringLiteral("No"));
}

// The third case fixes that closing the box without choosing a button counts as No.
INSTANTIATE_TEST_SUITE_P(Answers, UiYesNoTest,
    ::testing::Values(YesNoCase { "Yes", 1000, "yes" }, YesNoCase { "No", 1001, "no" },
        YesNoCase { "no button", -1, "no" }),
    qv::test::NameFromWhat());

TEST_F(QmlUserInterfaceTest, yesNoWithoutNoCallbackCallsNothingOnNo)
{
    m_platform.boxAnswers = { 1001, 1000 };
    page().call("askYesOnly");
    // The first box must be answered before the second call, or the journal entries of the two
    // calls could mix.
    settledJournal(QStringLiteral("box answered 1001"));
    page().call("askYesOnly");
    // Comparing the whole journal also proves the negative: after "box answered 1001" the next
    // entry is the second call's "returned", with no callback between.
    EXPECT_EQ(settledJournal(QStringLiteral("yes")),
        QStringList({ "returned", "box shown", "box answered 1001", "returned", "box shown",
            "box answered 1000", "yes" }));
}

TEST_F(QmlUserInterfaceTest, infoAndErrorBoxesCallThenWhenCallable)
{
    // The -1 goes to the error box: its callback runs even when no button was chosen, since there
    // is no choice to report.
    m_platform.boxAnswers = { 1000, 1000, -1 };
    page().call("inform", false);
    settledJournal(QStringLiteral("box answered 1000"));
    page().call("inform", true);
    settledJournal(QStringLiteral("then"));
    // The "then" of the second call would satisfy the next wait before the error box had even
    // opened.
    m_platform.journal.clear();
    page().call("fail");
    EXPECT_EQ(settledJournal(QStringLiteral("then")),
        QStringList({ "returned", "box shown", "box answered -1", "then" }));

    ASSERT_EQ(m_platform.boxes.size(), 3u);
    EXPECT_EQ(m_platform.boxes[0].box.icon, ui::eBoxIcon::Information);
    EXPECT_EQ(m_platform.boxes[2].box.icon, ui::eBoxIcon::Critical);
    for (const auto &box : m_platform.boxes) {
        ASSERT_EQ(box.box.buttons.size(), 1);
        EXPECT_EQ(box.box.buttons[0].title, QStringLiteral("OK"));
    }
    EXPECT_TRUE(page().menuBar().isEnabled());
}

// The application's translator for the box buttons, standing in for a language file.
class FrenchButtons : public QTranslator
{
public:
    // A null string tells Qt that this translator has no text, and the lookup goes on to other
    // translators or the source text. Limiting the context to "Main Window" keeps other texts
    // untouched.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (QByteArray(context) != "Main Window")
            return QString();
        const QByteArray text(sourceText);
        return text == "Yes" ? QStringLiteral("Oui")
            : text == "No"   ? QStringLiteral("Non")
            : text == "OK"   ? QStringLiteral("D'accord")
                             : QString();
    }
    // A QTranslator without a loaded file reports itself empty, and installTranslator() then
    // returns false, which would fail the test's ASSERT.
    bool isEmpty() const override { return false; }
};

TEST_F(QmlUserInterfaceTest, translatedButtonTitlesReachVersion2Only)
{
    FrenchButtons french;
    ASSERT_TRUE(QCoreApplication::installTranslator(&french));
    // What the main window does once its page is built.
    page().widget().qmlUserInterface()->setMsgBoxButtonNames(
        { { ui::MsgBox::OK, translate("Main Window", "OK") },
            { ui::MsgBox::Yes, translate("Main Window", "Yes") },
            { ui::MsgBox::No, translate("Main Window", "No") },
            { ui::MsgBox::Cancel, translate("Main Window", "Cancel") } });
    // Removed before a box opens, so the French titles can come only from the names handed over
    // above, not from a lookup at the time of the box.
    QCoreApplication::removeTranslator(&french);
    m_platform.boxAnswers = { 1000, 1000 };

    page().call("askYesNo", false);
    settledJournal(QStringLiteral("yes"));
    page().call("askYesNo", true);
    // "yes" is already in the journal from the first box, so settledJournal would return at once;
    // counting to two waits for the second.
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return m_platform.journal.count(QStringLiteral("yes")) == 2; },
            qv::test::kPatienceMs));

    ASSERT_EQ(m_platform.boxes.size(), 2u);
    EXPECT_EQ(m_platform.boxes[0].box.buttons[0].title, QStringLiteral("Oui"));
    EXPECT_EQ(m_platform.boxes[0].box.buttons[1].title, QStringLiteral("Non"));
    // The second box was asked through version 1.0, which keeps the English titles despite the
    // names set above.
    EXPECT_EQ(m_platform.boxes[1].box.buttons[0].title, QStringLiteral("Yes"));
    EXPECT_EQ(m_platform.boxes[1].box.buttons[1].title, QStringLiteral("No"));
}

TEST_F(QmlUserInterfaceTest, colourDialogGivesTheColourOrUndefined)
{
    // An invalid QColor plays the cancelled dialog; the page receives undefined for it, which
    // pickColor turns into "cancelled".
    m_platform.colorAnswers = { QColor(QStringLiteral("#123456")), QColor() };
    EXPECT_EQ(page().call("pickColor").toString(), QStringLiteral("#123456"));
    EXPECT_EQ(page().call("pickColor").toString(), QStringLiteral("cancelled"));
    ASSERT_EQ(m_platform.colorCalls.size(), 2u);
    EXPECT_EQ(m_platform.colorCalls[0], QColor(Qt::red));
}

TEST_F(QmlUserInterfaceTest, fileDialogsTurnTheMenuBarOffMeanwhile)
{
    // Unlike the boxes, these dialogs hand their result straight back to the calling function. The
    // empty string plays a cancelled dialog and reaches the page as an empty string.
    m_platform.fileAnswers = { QStringLiteral("/tmp/box.json"), QString() };
    EXPECT_EQ(page().call("openFile").toString(), QStringLiteral("/tmp/box.json"));
    EXPECT_EQ(page().call("openFolder").toString(), QString());

    ASSERT_EQ(m_platform.fileCalls.size(), 2u);
    EXPECT_FALSE(m_platform.fileCalls[0].menuBarEnabled);
    EXPECT_EQ(m_platform.fileCalls[0].title, QStringLiteral("Open Layout"));
    // Each [name, extension] pair becomes one entry in Qt's filter syntax, joined by ";;".
    EXPECT_EQ(
        m_platform.fileCalls[0].filter, QStringLiteral("JSON layouts (*.json);;SVG files (*.svg)"));
    EXPECT_EQ(m_platform.fileCalls[0].parent, &page().window());
    EXPECT_FALSE(m_platform.fileCalls[1].menuBarEnabled);
    // The page passed an empty folder, and the dialog starts in the default one instead.
    EXPECT_EQ(m_platform.fileCalls[1].dir, QmlFileDialogs::startFolder());
    EXPECT_TRUE(page().menuBar().isEnabled());
}

TEST_F(QmlUserInterfaceTest, revealFileWithoutFileManagerOpensTheFolder)
{
    page().call("reveal", QStringLiteral("/tmp/some folder/box.quorvel3"));
    ASSERT_EQ(m_platform.openedUrls.size(), 1u);
    EXPECT_EQ(m_platform.openedUrls[0], QUrl::fromLocalFile(QStringLiteral("/tmp/some folder")));
    // An error box would come from a later turn of the event loop, so its absence means something
    // only after events have run.
    QTest::qWait(50);
    EXPECT_TRUE(m_platform.boxes.empty());

    // A desktop that cannot open the folder: the page's error box names it, and holds the menu
    // bar meanwhile.
    m_platform.opensUrls = false;
    m_platform.boxAnswers = { 1000 };
    page().call("reveal", QStringLiteral("/tmp/some folder/box.quorvel3"));
    ASSERT_TRUE(
        qv::test::waitUntil([this] { return !m_platform.boxes.empty(); }, qv::test::kPatienceMs));
    EXPECT_EQ(
        m_platform.boxes[0].box.text, QStringLiteral("The folder could not be opened. Its path:"));
    EXPECT_EQ(m_platform.boxes[0].box.informativeText, QStringLiteral("/tmp/some folder"));
    EXPECT_EQ(m_platform.boxes[0].box.icon, ui::eBoxIcon::Critical);
    EXPECT_FALSE(m_platform.boxes[0].menuBarEnabled);
}

struct PopupCase
{
    const char *what;
    // Presses of Down before Return. The first press selects the first item, so 1 picks "Now" and
    // 2 picks "Later".
    int downs;
    // The full expected order; the last entry is the one the test waits for.
    QStringList journal;
};

void PrintTo(const PopupCase &c, std::ostream *out) { *out << c.what; }

class UiPopupTest : public QmlUserInterfaceTest, public ::testing::WithParamInterface<PopupCase>
{
};

TEST_P(UiPopupTest, realMenuChosenByKeys)
{
    const PopupCase &c = GetParam();
    // Becomes null when the menu is deleted, which the end of the test relies on.
    QPointer<QMenu> shown;
    // Must exist before the call: the menu runs its own event loop inside popup(), and the keys
    // have to be sent from there.
    qv::test::ModalAnswer answer(qv::test::ModalAnswer::ofClass<QMenu>(), [&](QWidget *menu) {
        shown = qobject_cast<QMenu *>(menu);
        qv::test::saveArtifact(menu->grab().toImage(), QStringLiteral("menu"));
        for (int i = 0; i < c.downs; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });

    page().call("popup");

    // Cuts the expected journal after "returned" to get the state right after the call. For { now,
    // returned } that is both entries, for { returned, later } just the first, so a "later" action
    // run inside the call fails here.
    EXPECT_EQ(m_platform.journal, QStringList(c.journal.mid(0, c.journal.indexOf("returned") + 1)));
    EXPECT_EQ(settledJournal(c.journal.last()), c.journal);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown->parent(), &page().widget());
    EXPECT_EQ(shown->pos(), QPoint(40, 40));
    // The menu has to be deleted through the event loop; otherwise each popup would leave one more
    // child on the widget.
    ASSERT_TRUE(qv::test::waitUntil([&] { return shown.isNull(); }, qv::test::kPatienceMs));
}

INSTANTIATE_TEST_SUITE_P(Items, UiPopupTest,
    ::testing::Values(PopupCase { "at once", 1, { "now", "returned" } },
        PopupCase { "later on the next turn", 2, { "returned", "later" } }),
    qv::test::NameFromWhat());

// makeMenu: the menu a description gives, written as one line per entry.
QStringList describe(const QMenu *menu)
{
    // Submenus are described by recursion, so a menu "More" holding "A" gives "More > [A]".
    // Suffixes follow a fixed order: visibility or enabled state, check state, shortcut.
    QStringList lines;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            lines << QStringLiteral("-");
        } else if (action->menu()) {
            lines << action->text() + QStringLiteral(" > [") + describe(action->menu()).join(", ")
                    + QStringLiteral("]");
        } else {
            QString line = action->text();
            // A hidden action also reads as disabled.
            if (!action->isVisible())
                line += QStringLiteral(" hidden");
            else if (!action->isEnabled())
                line += QStringLiteral(" disabled");
            if (action->isCheckable())
                line += action->isChecked() ? QStringLiteral(" checked")
                                            : QStringLiteral(" unchecked");
            // NativeText differs between platforms, so the expected values with shortcuts are
            // built through the same conversion.
            if (!action->shortcut().isEmpty())
                line += QStringLiteral(" ") + action->shortcut().toString(QKeySequence::NativeText);
            lines << line;
        }
    }
    return lines;
}

struct MenuCase
{
    const char *what;
    const char *items; // JavaScript; f is a function
    QStringList menu; // empty: no menu
};

void PrintTo(const MenuCase &c, std::ostream *out) { *out << c.what; }

class MakeMenuTest : public QmlUserInterfaceTest, public ::testing::WithParamInterface<MenuCase>
{
};

// Turns one JavaScript description into a menu and compares its text form. The cases fix these
// rules: a missing name gives "Untitled", an entry without a callable action is disabled whatever
// `enabled` says, and `debug: true` drops the entry. Dropping comes before the test for emptiness,
// so a submenu "More" with just a debug entry vanishes, and a description with nothing left gives
// no menu at all.
TEST_P(MakeMenuTest, followsTheKeyRules)
{
    const MenuCase &c = GetParam();
    QJSEngine &engine = *page().widget().engine();
    // The wrapping function gives the description a callable `f`. It is evaluated in the widget's
    // own engine, because a QJSValue belongs to the engine that made it.
    const QJSValue items = engine.evaluate(
        QStringLiteral("(function() { var f = function() {}; return %1; })()").arg(c.items));
    // Catches a mistake in the test's own JavaScript before it is taken for a result of makeMenu.
    ASSERT_FALSE(items.isError()) << items.toString().toStdString();

    // The menu also has the widget as parent. Deleting it here first is fine, since a QObject
    // removes itself from its parent.
    std::unique_ptr<QMenu> menu(
        page().widget().qmlUserInterface()->makeMenu(items, &page().widget()));

    if (c.menu.isEmpty()) {
        EXPECT_EQ(menu, nullptr);
        // A null result alone would not reveal a menu that was created, parented to the widget and
        // then forgotten.
        EXPECT_TRUE(page().widget().findChildren<QMenu *>().isEmpty()) << "nothing left behind";
        return;
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parent(), &page().widget());
    EXPECT_EQ(describe(menu.get()), c.menu);
}

// 9 is QKeySequence::Copy, the number QML's StandardKey.Copy gives.
INSTANTIATE_TEST_SUITE_P(Descriptions, MakeMenuTest,
    ::testing::Values(MenuCase { "not an array", "({ name: 'A', action: f })", {} },
        MenuCase { "empty array", "[]", {} },
        MenuCase { "only debug entries", "[{ name: 'A', action: f, debug: true }]", {} },
        MenuCase { "defaults", "[{ action: f }]", { "Untitled" } },
        MenuCase { "debug false is shown", "[{ name: 'A', action: f, debug: false }]", { "A" } },
        MenuCase { "no action is disabled even when enabled", "[{ name: 'A', enabled: true }]",
            { "A disabled" } },
        MenuCase { "action that is no function", "[{ name: 'A', action: 'f' }]", { "A disabled" } },
        MenuCase {
            "empty string disables", "[{ name: 'A', action: f, enabled: '' }]", { "A disabled" } },
        MenuCase { "text enables", "[{ name: 'A', action: f, enabled: 'selected' }]", { "A" } },
        MenuCase {
            "enabled false", "[{ name: 'A', action: f, enabled: false }]", { "A disabled" } },
        MenuCase { "separators and capital S skipped",
            "[{ name: 'A', action: f }, { type: 'separator' }, { type: 'Separator' },"
            " { name: 'B', action: f }]",
            { "A", "-", "B" } },
        MenuCase { "unknown type and non objects skipped",
            "[1, 'text', null, { type: 'label', name: 'L' }, { name: 'A', action: f }]", { "A" } },
        MenuCase { "checkable checked and visible",
            "[{ name: 'A', action: f, checkable: true, checked: true },"
            " { name: 'B', action: f, checkable: 1 }, { name: 'C', action: f, visible: false }]",
            { "A checked", "B unchecked", "C hidden" } },
        MenuCase { "standard key shortcut", "[{ name: 'Copy', action: f, shortcut: 9 }]",
            { "Copy " + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText) } },
        MenuCase { "text shortcut", "[{ name: 'Save', action: f, shortcut: 'Ctrl+Shift+S' }]",
            { "Save "
                + QKeySequence(QStringLiteral("Ctrl+Shift+S"))
                      .toString(QKeySequence::NativeText) } },
        MenuCase {
            "shortcut of another kind", "[{ name: 'A', action: f, shortcut: true }]", { "A" } },
        MenuCase { "submenu",
            "[{ type: 'submenu', name: 'More', items: [{ name: 'A', action: f }] }]",
            { "More > [A]" } },
        MenuCase { "empty submenu not added",
            "[{ type: 'submenu', name: 'More', items: [{ name: 'A', debug: true }] },"
            " { type: 'submenu', name: 'None' }, { name: 'B', action: f }]",
            { "B" } }),
    qv::test::NameFromWhat());

} // namespace

#include "QmlUserInterfaceTest.moc"
