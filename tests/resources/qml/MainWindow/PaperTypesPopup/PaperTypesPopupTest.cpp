// The paper types editor in the main window: edits of the presets in place, Cancel and a press
// outside putting the list back, OK keeping it, the display unit and the side texture chooser.

#include "app/common/FileUtils.h"
#include "app/common/PaperTypes.h"
#include "app/common/Settings.h"
#include "app/shell/controller/AppController.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/qmlui/support/ModalAnswer.h"
#include "tests/support/Patience.h"
#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using qv::test::itemNamed;

// The keys built here make up a whole preset, so lists made of these maps can be compared with ==.
// The thickness is in points, whatever unit the editor shows, and a preset without an image has an
// empty string there.
QVariantMap preset(const QString &name, double thickness, const QString &image = QString())
{
    return { { QStringLiteral("name"), name }, { QStringLiteral("thickness"), thickness },
        { QStringLiteral("image"), image }, { QStringLiteral("tint"), QColor(Qt::white) },
        { QStringLiteral("flute"), 1 } };
}

// Order and duplicates are kept, so a comparison with the result also checks where a clone or a
// new row landed.
QStringList namesOf(const QVariantList &presets)
{
    QStringList names;
    for (const QVariant &entry : presets)
        names << entry.toMap().value(QStringLiteral("name")).toString();
    return names;
}

// The fixture that opens the editor over three known presets. A test sets what it needs, calls
// open(), works through clicks and keys, and reads the outcome from `presets`. The helpers that
// look into the popup need open() to have succeeded, and once `destroyed` is set they must not be
// called again.
class PaperTypesPopup : public qv::test::MainWindowPage
{
protected:
    void SetUp() override
    {
        qv::test::MainWindowPage::SetUp();
        aux::ensureDataFolders();
        // A file left by an earlier run would make loadTypes() return presets that the test did
        // not save. The result is ignored because a missing file is the usual case.
        QFile::remove(PaperTypes::Manager::userFilePath());
        presets = controller->paperTypes().get();
        presets->setItems(
            { preset(QStringLiteral("Folding Board"), 4.535, QStringLiteral("A-Flute.png")),
                preset(QStringLiteral("Kraft"), 9.071), preset(QStringLiteral("Thin"), 1.0) });
        // A test that wants another unit sets it after this and before open().
        settings->set(QStringLiteral("Units"), QStringLiteral("cm"));
    }

    void TearDown() override
    {
        // A test may end with the editor still open, and it has to be closed while the window
        // still exists. The flag is tested as well as the pointer, because `popup` keeps its old
        // address after the editor is gone.
        if (popup && !destroyed)
            closeWith(QStringLiteral("cancelButton"));
        qv::test::MainWindowPage::TearDown();
        // Removed after the base is torn down, so that a file written on the way down does not
        // stay for the next test.
        QFile::remove(PaperTypes::Manager::userFilePath());
    }

    // Opens the editor as the menu does and waits until it is shown.
    void open()
    {
        load();
        emit controller->menuFilePaperTypes();
        popup = waitFor(QStringLiteral("paperTypesPopup"));
        // A fatal assertion in a helper returns from the helper alone. It compiles here because
        // open() returns void, which is why the helpers that return a value use EXPECT instead.
        ASSERT_NE(popup, nullptr);
        // The popup can be found before it has finished opening, and clicks sent during the
        // transition could miss their target.
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return popup->property("opened").toBool(); }, qv::test::kPatienceMs));
        destroyed = false;
        // This connection is how the tests learn that the editor has closed. It is made for each
        // popup, after the flag is reset.
        QObject::connect(popup, &QObject::destroyed, [this] { destroyed = true; });
    }

    // An item of the popup by name.
    QQuickItem *inPopup(const QString &name)
    {
        // The search starts at the parent of the content item, so that parts of the popup lying
        // beside its content are found as well.
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        QQuickItem *found = content ? itemNamed(content->parentItem(), name) : nullptr;
        // A missing item is reported here by name and then returned as null. Callers use the
        // result directly, so the name in the message is the clue to look for.
        EXPECT_NE(found, nullptr) << "no " << name.toStdString();
        return found;
    }

    QQuickItem *view() { return inPopup(QStringLiteral("paperTypesView")); }

    // The row's delegate where it is drawn now.
    QQuickItem *row(int index)
    {
        // A list view may put off building its delegates after the model changes. Forcing the
        // layout makes the positions match the presets as they are now.
        QMetaObject::invokeMethod(view(), "forceLayout");
        QQuickItem *entry = nullptr;
        EXPECT_TRUE(qv::test::waitUntil(
            [&] {
                // itemAtIndex gives null for a row that has no delegate yet, so the call is
                // repeated until one exists. The pointer is good until the rows change; ask row()
                // again after an edit.
                QMetaObject::invokeMethod(
                    view(), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index));
                return entry != nullptr;
            },
            qv::test::kPatienceMs))
            << "no row " << index;
        return entry;
    }

    // The value is -1 when no row is current.
    int currentRow() { return view()->property("currentIndex").toInt(); }

    void clickRow(int index) { page().click(centreOf(row(index))); }

    void clickButton(const QString &name) { page().click(centreOf(inPopup(name))); }

    // Closes the editor with the named button (or by a press outside it for "outside").
    void closeWith(const QString &how)
    {
        page().grab(QStringLiteral("before-") + how);
        // "outside" is not the name of an item, so it is handled apart: the point lies in the
        // window's top left corner, away from the popup. Any other value is looked up as a button.
        if (how == QLatin1String("outside"))
            page().click(QPoint(5, 5));
        else
            clickButton(how);
        // The wait is for the destruction of the popup, not for its hiding, so that a later lookup
        // cannot find the old editor.
        EXPECT_TRUE(qv::test::waitUntil([&] { return destroyed; }, qv::test::kPatienceMs))
            << how.toStdString();
        // The menu bar is disabled while the editor is open. Waiting for it to come back shows
        // that the window has taken over again.
        EXPECT_TRUE(qv::test::waitUntil(
            [&] { return page().menuBar().isEnabled(); }, qv::test::kPatienceMs));
    }

    QString fieldText(const QString &name)
    {
        // This is the text on display, not the stored number: a preset of 4.535 points reads
        // "0.160" here when the unit is cm.
        return inPopup(name)
            ->property("numericField")
            .value<QObject *>()
            ->property("text")
            .toString();
    }

    // Borrowed from the controller, which holds the manager; the fixture does not delete it.
    PaperTypes::Manager *presets = nullptr;
    QObject *popup = nullptr;
    bool destroyed = false;
};

// The parameter is handed to closeWith() as it stands and also serves as the test's name.
class PaperTypesPopupClosing : public PaperTypesPopup,
                               public ::testing::WithParamInterface<const char *>
{
};

TEST_P(PaperTypesPopupClosing, withoutOkPutsBackTheListAfterDeleteRenameAndAdd)
{
    // A copy taken before the editor opens, so the edits below do not reach it.
    const QVariantList original = presets->items();
    open();
    EXPECT_FALSE(page().menuBar().isEnabled());
    EXPECT_EQ(currentRow(), -1);
    page().grab(QStringLiteral("opened"));

    // Delete the first row by its key.
    clickRow(0);
    EXPECT_EQ(currentRow(), 0);
    page().key(Qt::Key_Delete);
    EXPECT_EQ(namesOf(presets->items()), QStringList({ "Kraft", "Thin" }));

    // Rename the new first row by F2.
    clickRow(0);
    page().key(Qt::Key_F2);
    // The typed text replaces the old name, giving "Corrugated" and not "KraftCorrugated", so the
    // rename has to start with the whole name selected.
    QTest::keyClicks(&page().widget(), QStringLiteral("Corrugated"));
    page().key(Qt::Key_Return);
    EXPECT_EQ(namesOf(presets->items()), QStringList({ "Corrugated", "Thin" }));

    // A click below the rows clears the current row: the first button adds.
    page().click(view()->mapToScene(QPointF(20, view()->height() - 10)).toPoint());
    EXPECT_EQ(currentRow(), -1);
    EXPECT_EQ(inPopup(QStringLiteral("addOrCloneButton"))->property("text").toString(),
        QStringLiteral("add"));
    clickButton(QStringLiteral("addOrCloneButton"));
    // With no current row the new preset goes to the end under the name "Untitled". Two rows were
    // left, so it gets index 2 and becomes current.
    EXPECT_EQ(namesOf(presets->items()), QStringList({ "Corrugated", "Thin", "Untitled" }));
    EXPECT_EQ(currentRow(), 2);
    page().grab(QStringLiteral("edited"));

    closeWith(QString::fromLatin1(GetParam()));
    // Whole presets are compared, so a thickness, image, tint or flute that was not put back would
    // fail here too, not just a name.
    EXPECT_EQ(presets->items(), original);
}

INSTANTIATE_TEST_SUITE_P(Ways, PaperTypesPopupClosing, ::testing::Values("cancelButton", "outside"),
    [](const ::testing::TestParamInfo<const char *> &row) { return std::string(row.param); });

TEST_F(PaperTypesPopup, okKeepsTheEditsAndTheExitWritesThem)
{
    open();
    // The row is made current first, so the double click that follows acts on a row already
    // chosen.
    clickRow(1);
    QTest::mouseDClick(&page().widget(), Qt::LeftButton, Qt::NoModifier, centreOf(row(1)));
    // A double click of QtTest ends on the press it doubles; the hand lets go.
    QTest::mouseRelease(&page().widget(), Qt::LeftButton, Qt::NoModifier, centreOf(row(1)));
    auto *editor = itemNamed(row(1), QStringLiteral("renameField"));
    ASSERT_NE(editor, nullptr);
    // Key events go to the item with the focus. Typing before the rename field has it would send
    // the letters elsewhere.
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return editor->hasActiveFocus(); }, qv::test::kPatienceMs));
    QTest::keyClicks(&page().widget(), QStringLiteral("Brown Kraft"));
    // Escape leaves the name alone; Tab commits.
    page().key(Qt::Key_Escape);
    EXPECT_EQ(presets->item(1).value(QStringLiteral("name")).toString(), QStringLiteral("Kraft"));
    page().key(Qt::Key_F2);
    QTest::keyClicks(&page().widget(), QStringLiteral("Brown Kraft"));
    page().key(Qt::Key_Tab);
    EXPECT_EQ(
        presets->item(1).value(QStringLiteral("name")).toString(), QStringLiteral("Brown Kraft"));

    // Going to another row and back shows that the list still takes clicks after a rename.
    clickRow(0);
    EXPECT_EQ(currentRow(), 0);
    clickRow(1);
    EXPECT_EQ(currentRow(), 1);
    // Ctrl+D clones the current row after it and makes the copy current.
    page().key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(namesOf(presets->items()),
        QStringList({ "Folding Board", "Brown Kraft", "Brown Kraft", "Thin" }));
    // The clone of row 1 is inserted at row 2, which moves "Thin" to row 3.
    EXPECT_EQ(currentRow(), 2);
    closeWith(QStringLiteral("okButton"));

    const QVariantList kept = presets->items();
    EXPECT_EQ(
        namesOf(kept), QStringList({ "Folding Board", "Brown Kraft", "Brown Kraft", "Thin" }));
    // loadTypes() reads the file, so this holds before any shutdown. The second read after
    // shutdown() checks that the exit leaves the same presets there.
    EXPECT_EQ(PaperTypes::Manager::loadTypes(), kept) << "OK writes the edits";
    controller->shutdown();
    EXPECT_EQ(PaperTypes::Manager::loadTypes(), kept);
}

// OK whose file cannot be written keeps the editor open with the edits, and the failure is
// reported; once the file can be written, OK writes the edits and closes.
TEST_F(PaperTypesPopup, okThatCannotWriteTheFileKeepsTheEditorWithTheEdits)
{
    open();
    clickRow(0);
    page().key(Qt::Key_Delete);
    ASSERT_EQ(namesOf(presets->items()), QStringList({ "Kraft", "Thin" }));
    // A folder in the file's place: the write fails for any user, root too.
    const QString file = PaperTypes::Manager::userFilePath();
    // SetUp removed the file, so its path is free for a folder of the same name.
    ASSERT_TRUE(QDir().mkpath(file));
    // Cleared just before OK, so that the front event below is the one this click caused.
    qv::test::reportedEvents().clear();
    // closeWith() would wait for the editor to go away, which must not happen here, so the button
    // is clicked directly.
    clickButton(QStringLiteral("okButton"));
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return !qv::test::reportedEvents().empty(); }, qv::test::kPatienceMs));
    const QString message = QString::fromStdString(qv::test::reportedEvents().front().message);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The paper types were not saved.\n")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(file)) << message.toStdString();
    // Events still queued are run first, so a close that was merely posted would have taken effect
    // before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(destroyed) << "the editor stays open";
    EXPECT_TRUE(popup->property("opened").toBool());
    EXPECT_EQ(namesOf(presets->items()), QStringList({ "Kraft", "Thin" }));
    page().grab(QStringLiteral("kept-after-the-failed-write"));

    // The folder has to go before the second OK can write, and QFile::remove in TearDown would not
    // take a folder away.
    ASSERT_TRUE(QDir(file).removeRecursively());
    closeWith(QStringLiteral("okButton"));
    EXPECT_EQ(namesOf(PaperTypes::Manager::loadTypes()), QStringList({ "Kraft", "Thin" }));
}

// Before the program quits the window asks the page about the edits it would drop: the editor
// as it opened has none; edits not written bring one question, and letting them go puts the
// list back.
TEST_F(PaperTypesPopup, quittingAsksOnlyAboutEditsNotWritten)
{
    const QVariantList original = presets->items();
    open();
    // The page's answer is turned into JSON text so that the number of questions, their titles and
    // their wording are compared in one go. "[]" means there is nothing to ask.
    const auto questions
        = [&] { return evaluate(QStringLiteral("JSON.stringify(unsavedEdits())")).toString(); };
    EXPECT_EQ(questions(), QStringLiteral("[]"));
    clickRow(0);
    page().key(Qt::Key_Delete);
    ASSERT_EQ(namesOf(presets->items()), QStringList({ "Kraft", "Thin" }));
    EXPECT_EQ(questions(),
        QStringLiteral(R"([{"title":"Paper Types Editor",)"
                       R"("text":"The paper types have unsaved changes. Quit and lose them?"}])"));

    evaluate(QStringLiteral("dropUnsavedEdits()"));
    // No button is pressed on this path: dropping the edits closes the editor by itself, so the
    // test waits for the flag directly.
    EXPECT_TRUE(qv::test::waitUntil([&] { return destroyed; }, qv::test::kPatienceMs));
    EXPECT_EQ(presets->items(), original);
}

TEST_F(PaperTypesPopup, resetThenCancelLeavesTheUsersPresets)
{
    const QVariantList original = presets->items();
    open();
    clickButton(QStringLiteral("resetButton"));
    // The size is taken from the built-in list itself, so adding a built-in preset does not break
    // the test.
    EXPECT_EQ(presets->rowCount(), PaperTypes::Manager::readBuiltIn().size());
    EXPECT_EQ(presets->item(0).value(QStringLiteral("name")).toString(),
        QStringLiteral("Zero thickness"));
    page().grab(QStringLiteral("reset"));
    closeWith(QStringLiteral("cancelButton"));
    EXPECT_EQ(presets->items(), original);
}

TEST_F(PaperTypesPopup, rowMenuClonesDeletesAndRenames)
{
    open();
    // `downs` counts the Down presses from a menu with nothing highlighted, and the separator is
    // skipped: 1 is Rename, 2 is Delete and 3 is Clone. The return value lists the entries as the
    // menu showed them.
    const auto choose = [this](int index, int downs) {
        QStringList entries;
        // The answer is set up before the right click, because the menu is dealt with while that
        // click is still being handled.
        qv::test::ModalAnswer answer(qv::test::ModalAnswer::ofClass<QMenu>(), [&](QWidget *menu) {
            for (QAction *action : menu->actions())
                entries << (action->isSeparator()
                        ? QStringLiteral("-")
                        : action->text() + QLatin1Char(' ') + action->shortcut().toString());
            for (int i = 0; i < downs; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        page().click(centreOf(row(index)), Qt::RightButton);
        EXPECT_TRUE(answer.answered());
        // A desktop's window manager gives the page its activation back when the menu closes;
        // the bare test display does not always (not after the reset case ran first in the same
        // process), and the rename below needs an active window.
        page().activate();
        return entries;
    };

    const QStringList entries = choose(0, 3);
    // The text of the Delete shortcut is taken from QKeySequence, since its standard key can
    // differ between platforms.
    EXPECT_EQ(entries,
        QStringList({ "Rename F2", "Delete " + QKeySequence(QKeySequence::Delete).toString(), "-",
            "Clone Ctrl+D" }));
    EXPECT_EQ(namesOf(presets->items()),
        QStringList({ "Folding Board", "Folding Board", "Kraft", "Thin" }));
    EXPECT_TRUE(qv::test::waitUntil([&] { return currentRow() == 1; }, qv::test::kPatienceMs));

    // Row 2 is "Kraft" after the clone pushed it down by one. Deleting it brings "Thin" to row 2,
    // which the rename below then uses.
    choose(2, 2);
    EXPECT_EQ(namesOf(presets->items()), QStringList({ "Folding Board", "Folding Board", "Thin" }));

    choose(2, 1);
    auto *editor = itemNamed(row(2), QStringLiteral("renameField"));
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return editor->hasActiveFocus(); }, qv::test::kPatienceMs));
    QTest::keyClicks(&page().widget(), QStringLiteral("Tissue"));
    page().key(Qt::Key_Return);
    EXPECT_EQ(
        namesOf(presets->items()), QStringList({ "Folding Board", "Folding Board", "Tissue" }));
}

struct UnitCase
{
    const char *setting;
    const char *shown;
    const char *units;
};

// GoogleTest finds this overload through the type's namespace and prints the setting in its
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const UnitCase &c, std::ostream *out) { *out << c.setting; }

class PaperTypesPopupUnits : public PaperTypesPopup, public ::testing::WithParamInterface<UnitCase>
{
};

TEST_P(PaperTypesPopupUnits, thicknessShowsInTheChosenUnit)
{
    // Set before open(), so it replaces the cm of SetUp by the time the editor reads it.
    settings->set(QStringLiteral("Units"), QString::fromLatin1(GetParam().setting));
    open();
    QQuickItem *thickness = inPopup(QStringLiteral("thickness"));
    EXPECT_FALSE(thickness->isEnabled()) << "nothing current";
    clickRow(0);
    EXPECT_TRUE(thickness->isEnabled());
    EXPECT_EQ(fieldText(QStringLiteral("thickness")), QString::fromLatin1(GetParam().shown));
    EXPECT_EQ(thickness->property("units").toString(), QString::fromLatin1(GetParam().units));
    page().grab(QStringLiteral("thickness"));
}

// Each row shows the same 4.535 points of the first preset: times 25.4 / 72 is 1.5998 mm, shown as
// "1.60"; a tenth of that is "0.160" cm; divided by 72 it is "0.063" in. An unknown setting falls
// back to points. The settings double as test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Settings, PaperTypesPopupUnits,
    ::testing::Values(UnitCase { "mm", "1.60", "mm" }, UnitCase { "cm", "0.160", "cm" },
        UnitCase { "inches", "0.063", "in" }, UnitCase { "points", "4.54", "pt" },
        UnitCase { "furlongs", "4.54", "pt" }),
    [](const ::testing::TestParamInfo<UnitCase> &row) { return std::string(row.param.setting); });

TEST_F(PaperTypesPopup, typedThicknessIsStoredInPoints)
{
    settings->set(QStringLiteral("Units"), QStringLiteral("mm"));
    open();
    clickRow(1);
    QQuickItem *field
        = inPopup(QStringLiteral("thickness"))->property("numericField").value<QQuickItem *>();
    page().click(centreOf(field));
    // Selecting everything first makes "2" replace the old number instead of being added to it.
    QTest::keyClick(&page().widget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&page().widget(), QStringLiteral("2"));
    page().key(Qt::Key_Return);
    // 2 mm is 2 * 72 / 25.4 = 5.6693 points. The tolerance covers the digits cut from the expected
    // value.
    EXPECT_NEAR(presets->item(1).value(QStringLiteral("thickness")).toDouble(), 5.6693, 1e-3);
}

// How the user confirms a typed value, and the two kinds of field of the editor: the row's
// name and the thickness.
enum class eConfirm { Tab, ClickOtherRow, ClickOk, OkKeepingTheFocus };
enum class eField { Name, Thickness };

// One way of confirming for one kind of field. The name goes into the test's name and its
// pictures, so it must be unique.
struct sConfirmRow
{
    eField field;
    eConfirm confirm;
    const char *name;
};

void PrintTo(const sConfirmRow &row, std::ostream *out) { *out << row.name; }

class PaperTypesPopupConfirm : public PaperTypesPopup,
                               public ::testing::WithParamInterface<sConfirmRow>
{
protected:
    // Whether the second preset holds the typed value.
    static bool holdsTheTypedValue(const QVariantMap &entry, eField field)
    {
        if (field == eField::Name)
            return entry.value(QStringLiteral("name")).toString() == QLatin1String("Brown Kraft");
        // The typed 2 mm is 5.6693 points. The second preset starts at 9.071 points under the name
        // "Kraft", so neither check can pass before the typed value arrives.
        return std::abs(entry.value(QStringLiteral("thickness")).toDouble() - 5.6693) < 1e-3;
    }
};

// A name or a thickness typed into the second preset is committed when the field is left by
// Tab or a click on another row, and OK saves what the fields show, also when it is activated
// while the focus stays in the field.
TEST_P(PaperTypesPopupConfirm, typedValueIsSavedByOk)
{
    const sConfirmRow confirmRow = GetParam();
    settings->set(QStringLiteral("Units"), QStringLiteral("mm"));
    open();
    clickRow(1);
    QQuickItem *field = nullptr;
    if (confirmRow.field == eField::Name) {
        page().key(Qt::Key_F2);
        field = itemNamed(row(1), QStringLiteral("renameField"));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(
            qv::test::waitUntil([&] { return field->hasActiveFocus(); }, qv::test::kPatienceMs));
        QTest::keyClicks(&page().widget(), QStringLiteral("Brown Kraft"));
    } else {
        field
            = inPopup(QStringLiteral("thickness"))->property("numericField").value<QQuickItem *>();
        ASSERT_NE(field, nullptr);
        page().click(centreOf(field));
        ASSERT_TRUE(
            qv::test::waitUntil([&] { return field->hasActiveFocus(); }, qv::test::kPatienceMs));
        QTest::keyClick(&page().widget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&page().widget(), QStringLiteral("2"));
    }
    switch (confirmRow.confirm) {
    case eConfirm::Tab:
        page().key(Qt::Key_Tab);
        break;
    case eConfirm::ClickOtherRow:
        clickRow(0);
        break;
    // Nothing is done yet for these two: the value must still be in the field alone when OK is
    // activated further down.
    case eConfirm::ClickOk:
    case eConfirm::OkKeepingTheFocus:
        break;
    }
    page().grab(QStringLiteral("confirmed-") + QLatin1String(confirmRow.name));
    if (confirmRow.confirm == eConfirm::Tab || confirmRow.confirm == eConfirm::ClickOtherRow) {
        EXPECT_FALSE(field->hasActiveFocus());
        EXPECT_TRUE(holdsTheTypedValue(presets->item(1), confirmRow.field))
            << "committed as the field was left";
    } else {
        // This guards the point of the OK cases. If the value had already reached the preset, they
        // would not show that OK itself commits it.
        EXPECT_FALSE(holdsTheTypedValue(presets->item(1), confirmRow.field))
            << "still an edit of the field";
    }

    if (confirmRow.confirm == eConfirm::OkKeepingTheFocus) {
        ASSERT_TRUE(field->hasActiveFocus());
        // The signal is invoked instead of clicking with the mouse, so no press can take the focus
        // from the field before OK acts.
        ASSERT_TRUE(QMetaObject::invokeMethod(inPopup(QStringLiteral("okButton")), "clicked"));
        EXPECT_TRUE(qv::test::waitUntil([&] { return destroyed; }, qv::test::kPatienceMs));
        EXPECT_TRUE(qv::test::waitUntil(
            [&] { return page().menuBar().isEnabled(); }, qv::test::kPatienceMs));
    } else {
        closeWith(QStringLiteral("okButton"));
    }
    const QVariantList saved = PaperTypes::Manager::loadTypes();
    // The size is asserted before at(1) is used, since an index outside the list would stop the
    // program.
    ASSERT_EQ(saved.size(), 3);
    EXPECT_TRUE(holdsTheTypedValue(saved.at(1).toMap(), confirmRow.field));
    EXPECT_EQ(presets->items(), saved);
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndConfirmation, PaperTypesPopupConfirm,
    ::testing::Values(sConfirmRow { eField::Name, eConfirm::Tab, "name_Tab" },
        sConfirmRow { eField::Name, eConfirm::ClickOtherRow, "name_ClickOtherRow" },
        sConfirmRow { eField::Name, eConfirm::ClickOk, "name_ClickOk" },
        sConfirmRow { eField::Name, eConfirm::OkKeepingTheFocus, "name_OkKeepingTheFocus" },
        sConfirmRow { eField::Thickness, eConfirm::Tab, "thickness_Tab" },
        sConfirmRow { eField::Thickness, eConfirm::ClickOtherRow, "thickness_ClickOtherRow" },
        sConfirmRow { eField::Thickness, eConfirm::ClickOk, "thickness_ClickOk" },
        sConfirmRow {
            eField::Thickness, eConfirm::OkKeepingTheFocus, "thickness_OkKeepingTheFocus" }),
    [](const ::testing::TestParamInfo<sConfirmRow> &row) { return std::string(row.param.name); });

TEST_F(PaperTypesPopup, imageMissingFromTheSideImagesShowsNoTexture)
{
    const QStringList images = controller->sideImages();
    ASSERT_TRUE(images.contains(QStringLiteral("A-Flute.png")));
    // Replaced before the editor opens, with one image that exists among the side images and one
    // that does not. The thickness is the same, so the image is the difference that matters.
    presets->setItems(
        { preset(QStringLiteral("Folding Board"), 4.535, QStringLiteral("A-Flute.png")),
            preset(QStringLiteral("Gone"), 4.535, QStringLiteral("Deleted-Board.png")) });
    open();
    QQuickItem *texture = inPopup(QStringLiteral("sideTexture"));

    clickRow(0);
    EXPECT_EQ(texture->property("currentIndex").toInt(), images.indexOf("A-Flute.png"));
    EXPECT_EQ(texture->property("currentText").toString(), QStringLiteral("A-Flute.png"));

    clickRow(1);
    // An unknown image leaves the chooser at -1 with no text. The check after these two makes sure
    // that showing it this way does not wipe the name stored in the preset.
    EXPECT_EQ(texture->property("currentIndex").toInt(), -1);
    EXPECT_EQ(texture->property("currentText").toString(), QString());
    EXPECT_EQ(presets->item(1).value(QStringLiteral("image")).toString(),
        QStringLiteral("Deleted-Board.png"));
    page().grab(QStringLiteral("missing"));

    // Choosing one writes it into the preset.
    auto *combo = texture->property("comboBox").value<QQuickItem *>();
    page().click(centreOf(combo));
    auto *popupOfCombo = combo->property("popup").value<QObject *>();
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return popupOfCombo->property("opened").toBool(); }, qv::test::kPatienceMs));
    auto *list = popupOfCombo->property("contentItem").value<QQuickItem *>();
    const int wanted = images.indexOf("B-Flute.png");
    ASSERT_GE(wanted, 0);
    // A list view builds delegates for rows near its visible part, so itemAtIndex could stay null
    // for a row further down. Moving the wanted row to the top first gets its delegate built.
    QMetaObject::invokeMethod(
        list, "positionViewAtIndex", Q_ARG(int, wanted), Q_ARG(int, 0 /* ListView.Beginning */));
    QQuickItem *entry = nullptr;
    ASSERT_TRUE(qv::test::waitUntil(
        [&] {
            QMetaObject::invokeMethod(
                list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, wanted));
            return entry != nullptr;
        },
        qv::test::kPatienceMs));
    page().click(centreOf(entry));
    EXPECT_TRUE(qv::test::waitUntil(
        [&] {
            return presets->item(1).value(QStringLiteral("image")).toString()
                == QLatin1String("B-Flute.png");
        },
        qv::test::kPatienceMs));
    closeWith(QStringLiteral("okButton"));
}

} // namespace
