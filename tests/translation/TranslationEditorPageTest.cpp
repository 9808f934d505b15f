/*
 * Drives the translation editor's QML page with synthetic clicks and keys, over a private user
 * folder. open() loads the page, whose binding asks the opener for a presenter from the
 * TranslationServer. Tests then act through the page and check the presenter's rows, items found
 * by objectName, the calls noted by the platform double and the files written. User files have to
 * exist before open(), since a fresh presenter reads them. Work that finishes later is awaited
 * with settle() or waitUntil.
 */
#include "tests/support/Patience.h"
#include "translation/TranslationFile.h"
#include "translation/TranslationModel.h"
#include "translation/TranslationServer.h"
#include "translation/TranslationsPresenter.h"
#include "translation/utils.h"

#include "qmlui/QtPlatformUi.h"
#include "qmlui/WrapAtSeparators.h"
#include "qmlui/platformUi.h"

#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/qmlui/support/ModalAnswer.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"
#include "tests/translation/TranslationRows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using qv::test::FakePlatformUi;
using qv::test::QmlPage;
using translation::ContextMap;
using translation::TranslationModel;
using translation::TranslationsPresenter;

// The folder given to the server below, so files written here are the ones the editor lists.
QString dataPath() { return qv::test::privateRoot() + QStringLiteral("/data/Quorvel"); }
QString userFile(const QString &name)
{
    return dataPath() + QStringLiteral("/lang/") + name + QStringLiteral(".ts");
}

// The embedded English file holds the keys with empty, unfinished translations. Written as a user
// file it gives a translation in which each row still starts empty.
ContextMap reference()
{
    return translation::parse(translation::utils::ReadAllFile(QStringLiteral(":/lang/English.ts")));
}

// The editor as the main window opens it: a presenter fresh from the server for each opening.
class EditorOpener : public QObject
{
    Q_OBJECT

public:
    explicit EditorOpener(TranslationServer &server)
        : m_server(server)
    { }

    // Called from the page's binding. The presenter is also kept here, because C++ code has no
    // other way to reach the object that the page uses.
    Q_INVOKABLE QObject *makeTranslationsPresenter()
    {
        presenter = m_server.makeTranslationPresenter();
        return presenter;
    }

    // A QPointer, so it turns null when the presenter is destroyed, whoever does that.
    QPointer<TranslationsPresenter> presenter;

private:
    TranslationServer &m_server;
};

// The alias makes the editor readable as a property of the root item, which is how open() gets
// hold of it.
const char *const kPage = R"(
import QtQuick 2.9
import "qrc:/qml-translation/TranslationEditor"
Item {
    width: 320; height: 240
    property alias editor: editor
    TranslationEditor { id: editor; presenter: opener.makeTranslationsPresenter() }
}
)";

constexpr QSize kEditorSize { 1000, 600 };

// The editor page over a private user folder, its boxes, dialogs and revealing answered by the
// platform double. The desktop's file manager is "Test Files".
class TranslationEditorPageTest : public qv::test::QmlPageTest
{
protected:
    // Empties the user folder, then registers a file manager through an association list and a
    // desktop entry. The Name in that entry is what the menu item "Reveal in Test Files" shows.
    void SetUp() override
    {
        QDir(dataPath()).removeRecursively();
        const QString config
            = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        ASSERT_TRUE(QDir().mkpath(config));
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/applications")));
        qv::test::writeAll(config + QStringLiteral("/mimeapps.list"),
            "[Default Applications]\ninode/directory=test-files.desktop\n");
        qv::test::writeAll(data + QStringLiteral("/applications/test-files.desktop"),
            "[Desktop Entry]\nType=Application\nName=Test Files\n");
    }

    // Call it before open(). With the two embedded translations listed first, a single user file
    // appears at index 2.
    void writeUserFile(const QString &name, const ContextMap &map)
    {
        ASSERT_TRUE(QDir().mkpath(dataPath() + QStringLiteral("/lang")));
        qv::test::writeAll(userFile(name), translation::make(map));
    }

    void open()
    {
        // The double needs the page's menu bar to note whether it was enabled while a box was
        // shown, which expectBox checks.
        m_platform.menuBar = &page().menuBar();
        // Set before load(), since the binding in kPage uses `opener` as soon as the page is
        // created.
        page().widget().setContextProperty(QStringLiteral("opener"), &m_opener);
        page().load(kPage);
        page().widget().setFixedSize(kEditorSize);
        page().activate();
        // The QML root takes the widget's new size a little later; clicks aimed before that would
        // use the old layout.
        ASSERT_TRUE(
            qv::test::waitUntil([this] { return page().root()->width() == kEditorSize.width(); },
                qv::test::kPatienceMs));
        m_editor = page().root()->property("editor").value<QObject *>();
        ASSERT_NE(m_editor, nullptr);
        // The presenter is created by the page's binding, so null here means that the binding did
        // not run. As in the other helpers, a failed ASSERT leaves just the helper and not the
        // test that called it.
        ASSERT_NE(presenter(), nullptr);
        QMetaObject::invokeMethod(m_editor, "open");
        settle();
    }
    TranslationsPresenter *presenter() const { return m_opener.presenter; }
    QObject &editor() { return *m_editor; }
    // Lets deferred calls of the page run.
    static void settle()
    {
        // One handled event may post another, so several rounds are made. processEvents does not
        // wait, so anything that depends on a timer needs waitUntil instead.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // The first item, depth first from the window's root, that `matches`.
    QQuickItem *findItem(const std::function<bool(QQuickItem *)> &matches)
    {
        // Walks childItems, the visual tree, and not the QObject children, which need not include
        // items created by a view. An item is tested before its children, so an outer match wins.
        // It is a std::function so that it can call itself.
        const std::function<QQuickItem *(QQuickItem *)> find
            = [&](QQuickItem *from) -> QQuickItem * {
            if (matches(from))
                return from;
            for (QQuickItem *child : from->childItems()) {
                if (QQuickItem *found = find(child))
                    return found;
            }
            return nullptr;
        };
        return find(page().widget().quickWindow()->contentItem());
    }
    // A missing item is noted as a failure and null is returned, so code that uses the result
    // directly relies on the item being there.
    QQuickItem *item(const QString &name)
    {
        QQuickItem *found = findItem([&](QQuickItem *it) { return it->objectName() == name; });
        EXPECT_NE(found, nullptr) << "no item " << name.toStdString();
        return found;
    }
    // In scene coordinates: an item of 100 x 20 placed at (50, 10) gives (100, 20). A missing item
    // gives (0, 0).
    QPoint centreOf(const QString &name)
    {
        QQuickItem *it = item(name);
        return it ? it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint() : QPoint();
    }
    void clickOn(const QString &name, Qt::MouseButton button = Qt::LeftButton)
    {
        // Rendering a frame lays out what changed, so the item is where it shows.
        page().widget().grabFramebuffer();
        page().click(centreOf(name), button);
        settle();
    }
    // The keys go to whatever item has the focus, so the test has to put it in place first.
    void type(const QString &text)
    {
        QTest::keyClicks(&page().widget(), text);
        settle();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        page().key(key, modifiers);
        settle();
    }
    // Goes from the focused item up through its parents, because a control may pass the focus to
    // an item inside it. A name therefore counts when the focus is on that item or anywhere below
    // it.
    bool hasFocus(const QString &name)
    {
        QQuickItem *focus = page().widget().quickWindow()->activeFocusItem();
        for (QQuickItem *it = focus; it; it = it->parentItem()) {
            if (it->objectName() == name)
                return true;
        }
        return false;
    }
    // An index outside the list gives an invalid variant, which turns into an empty name and not
    // into a crash.
    QString currentName() const
    {
        return presenter()
            ->translations()
            .value(presenter()->currentTranslationIndex())
            .toMap()
            .value(QStringLiteral("name"))
            .toString();
    }
    // Reads the presenter's model, not the view, so text still being typed in the field does not
    // show up here.
    QVariant row(int index, int role)
    {
        QAbstractItemModel *rows = presenter()->currentTranslation();
        return rows->index(index, 0).data(role);
    }
    // Opens the translation menu with a right click and hands it to `answer`.
    QStringList translationMenu(const std::function<void(QMenu &)> &answer)
    {
        // The answer is set up before the click, since an open menu can hold up the click until it
        // closes. The texts are collected before `answer` runs, as a chosen action may change
        // things. Separators add empty strings.
        QStringList texts;
        qv::test::ModalAnswer menu(qv::test::ModalAnswer::ofClass<QMenu>(), [&](QWidget *widget) {
            auto &m = static_cast<QMenu &>(*widget);
            for (QAction *action : m.actions())
                texts.append(action->text());
            answer(m);
            m.close();
        });
        clickOn(QStringLiteral("translationBox"), Qt::RightButton);
        EXPECT_TRUE(qv::test::waitUntil([&] { return menu.answered(); }, qv::test::kPatienceMs));
        // The offscreen platform leaves the closed menu the active window.
        page().activate();
        settle();
        return texts;
    }
    // Without a match nothing is triggered; the caller notices this by the missing effect.
    static void choose(QMenu &menu, const QString &text)
    {
        for (QAction *action : menu.actions()) {
            if (action->text() == text)
                action->trigger();
        }
    }
    // Starts editing and gives the first row `text`, finished, with the keys.
    void editFirstRow(const QString &text)
    {
        // Return in the list moves the focus to the translation field, and Ctrl+Return there
        // finishes the entry. The row must be marked as modified afterwards, or the tests about
        // unsaved changes would have nothing to ask about.
        clickOn(QStringLiteral("editButton"));
        ASSERT_TRUE(editor().property("editingMode").toBool());
        item(QStringLiteral("messageList"))->forceActiveFocus();
        key(Qt::Key_Return);
        type(text);
        key(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(row(0, TranslationModel::ModifiedRole).toBool());
    }
    // Opens the editor again as the Language menu does, with a fresh presenter that reads the
    // files, and shows the translation `name`.
    void reopenOn(const QString &name)
    {
        // open() loads the page again and so gets a new presenter. The translation is looked up by
        // name, which does not depend on its place in the list.
        open();
        const QVariantList records = presenter()->translations();
        for (int i = 0; i < records.size(); ++i) {
            if (records[i].toMap().value(QStringLiteral("name")) == name)
                presenter()->setCurrentTranslationIndex(i);
        }
        settle();
        ASSERT_EQ(currentName(), name);
    }
    // Looks at the latest box. The menu bar has to be disabled while a box is open, so that the
    // menus cannot be used behind it.
    void expectBox(const QString &title, const QString &text)
    {
        ASSERT_TRUE(qv::test::waitUntil(
            [this] { return !m_platform.boxes.empty(); }, qv::test::kPatienceMs));
        const FakePlatformUi::sBoxCall &box = m_platform.boxes.back();
        EXPECT_EQ(box.box.text, title);
        EXPECT_EQ(box.box.informativeText, text);
        EXPECT_FALSE(box.menuBarEnabled);
    }

    FakePlatformUi m_platform;
    // Declared before the opener, which keeps a reference to it: members are built in this order
    // and destroyed in reverse.
    TranslationServer m_server { dataPath(), QStringLiteral("https://example.com/translations") };
    EditorOpener m_opener { m_server };
    // Belongs to the loaded page and is set anew by each open().
    QObject *m_editor = nullptr;
};

TEST_F(TranslationEditorPageTest, showsTheTranslationsAndTheMessagesOfTheCurrentOne)
{
    open();
    QQuickItem *box = item(QStringLiteral("translationBox"));
    EXPECT_EQ(box->property("displayText").toString(), QStringLiteral("English (embedded)"));
    // The user folder is empty, so just the two embedded translations are listed.
    EXPECT_EQ(box->property("count").toInt(), 2);
    int messages = 0;
    for (const auto &context : reference())
        messages += context.size();
    // With no filter set, each message of each context has its own row.
    EXPECT_EQ(item(QStringLiteral("messageList"))->property("count").toInt(), messages);
    EXPECT_TRUE(hasFocus(QStringLiteral("messageList")));

    const QImage image = page().grab(QStringLiteral("english"));
    // The toolbar's grey, and the red text of unfinished messages in the list.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0xdd, 0xdd, 0xdd));
    // Counts clearly red pixels in an area of 310 x 210 inside the list. The loose limits on the
    // channels accept the paler edges of smoothed letters, and a count above 50 rules out a few
    // stray ones.
    int red = 0;
    for (int y = 90; y < 300; ++y) {
        for (int x = 90; x < 400; ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 50) << "unfinished rows are red";

    // The Russian one: finished rows are marked.
    presenter()->setCurrentTranslationIndex(1);
    settle();
    EXPECT_EQ(box->property("displayText").toString(), QStringLiteral("Русский (embedded)"));
    page().grab(QStringLiteral("russian"));
}

TEST_F(TranslationEditorPageTest, builtInTranslationsHaveNoMenuAndOfferACloneForEditing)
{
    open();
    bool menuShown = false;
    // A menu would block the click: a guard closes it and notes it.
    QTimer guard;
    // An open menu runs an event loop of its own in which this timer still fires, so a menu that
    // should not be there is closed and reported instead of hanging the test.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    guard.start(50);
    clickOn(QStringLiteral("translationBox"), Qt::RightButton);
    guard.stop();
    EXPECT_FALSE(menuShown);

    // An embedded translation is not edited in place: the button brings up a popup that asks for
    // the name of a clone.
    clickOn(QStringLiteral("editButton"));
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return hasFocus(QStringLiteral("offerNameField")); }, qv::test::kPatienceMs));
    EXPECT_FALSE(page().menuBar().isEnabled()) << "the offer is a page-level popup";
    page().grab(QStringLiteral("clone-offer"));
    type(QStringLiteral("Mine"));
    key(Qt::Key_Return);

    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return editor().property("editingMode").toBool(); }, qv::test::kPatienceMs));
    EXPECT_EQ(currentName(), QStringLiteral("Mine"));
    EXPECT_TRUE(page().menuBar().isEnabled());
    // While editing, the box is disabled, so another translation cannot be chosen in the middle of
    // the edits.
    EXPECT_FALSE(item(QStringLiteral("translationBox"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("closeButton"))->isEnabled()) << "Close asks while editing";
    // A clone of English has all keys of the reference, each with an empty unfinished entry.
    // Resetting the entries states this outright and does not lean on what the reference holds.
    ContextMap empty = reference();
    for (auto &context : empty) {
        for (auto &entry : context)
            entry = {};
    }
    EXPECT_EQ(translation::parse(translation::utils::ReadAllFile(userFile(QStringLiteral("Mine")))),
        empty);
    QMenu languages;
    m_server.setupMenu(&languages, QString());
    EXPECT_EQ(languages.actions().last()->text(), QStringLiteral("Mine"))
        << "the Language menu lists the clone at once";
}

TEST_F(TranslationEditorPageTest, anEntryEditedByKeysIsSavedFinished)
{
    // `own` is the expected content of the file. It gets the same change as the editor, so the
    // final comparison also shows that no other entry was touched.
    ContextMap own = reference();
    writeUserFile(QStringLiteral("Mine"), own);
    open();
    // Index 2 is the user's file, after the two embedded translations.
    presenter()->setCurrentTranslationIndex(2);
    settle();
    clickOn(QStringLiteral("editButton"));
    ASSERT_TRUE(editor().property("editingMode").toBool());
    // The keys below need the focus in the list; after the click it may be on the button.
    item(QStringLiteral("messageList"))->forceActiveFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(item(QStringLiteral("messageList"))->property("currentIndex").toInt(), 1);

    // Tab goes round the list, the translation field and the valid box.
    key(Qt::Key_Tab);
    EXPECT_TRUE(hasFocus(QStringLiteral("translationField")));
    key(Qt::Key_Tab);
    EXPECT_TRUE(hasFocus(QStringLiteral("validBox")));
    key(Qt::Key_Tab);
    EXPECT_TRUE(hasFocus(QStringLiteral("messageList")));

    // Escape restores the field from the message.
    key(Qt::Key_Return);
    ASSERT_TRUE(hasFocus(QStringLiteral("translationField")));
    type(QStringLiteral("discarded"));
    key(Qt::Key_Escape);
    EXPECT_TRUE(hasFocus(QStringLiteral("messageList")));
    // The row still empty and not modified shows that the dropped text never reached the model.
    EXPECT_EQ(row(1, TranslationModel::TranslationRole), QString());
    EXPECT_FALSE(row(1, TranslationModel::ModifiedRole).toBool());

    key(Qt::Key_Return);
    type(QStringLiteral("Hallo"));
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(hasFocus(QStringLiteral("messageList")));
    EXPECT_EQ(row(1, TranslationModel::TranslationRole), QStringLiteral("Hallo"));
    // Finishing with Ctrl+Return sets the valid mark as well as the text. The file comparison
    // below expects both.
    EXPECT_TRUE(row(1, TranslationModel::OkRole).toBool()) << "Ctrl+Return finishes the entry";
    EXPECT_TRUE(row(1, TranslationModel::ModifiedRole).toBool());
    page().grab(QStringLiteral("edited"));

    clickOn(QStringLiteral("saveButton"));
    EXPECT_FALSE(editor().property("editingMode").toBool());
    EXPECT_FALSE(row(1, TranslationModel::ModifiedRole).toBool());
    // Context, source and comment together identify a message, so the row's own values find the
    // matching entry in the map without assuming how rows are ordered.
    const QString context = row(1, TranslationModel::ContextRole).toString();
    const translation::TranslationKey key { row(1, TranslationModel::SourceRole).toString(),
        row(1, TranslationModel::CommentRole).toString() };
    own[context][key] = { QStringLiteral("Hallo"), true };
    EXPECT_EQ(
        translation::parse(translation::utils::ReadAllFile(userFile(QStringLiteral("Mine")))), own);
}

// How Save is pressed while the typed translation still has the focus.
struct sSaveRow
{
    const char *what;
    // True when Save is triggered without a click, so that the field never loses the focus.
    bool keepsTheFocus;
};

void PrintTo(const sSaveRow &row, std::ostream *out) { *out << row.what; }

// Takes all of the page fixture and adds the parameter, so the rows run with the same folder,
// server and platform double.
class TranslationEditorSave : public TranslationEditorPageTest,
                              public ::testing::WithParamInterface<sSaveRow>
{
};

// A translation typed and not finished by Ctrl+Return or Tab is what Save writes, whether Save
// takes the focus (a click) or not (a shortcut or a screen reader presses it).
TEST_P(TranslationEditorSave, savesTheTextTheBoxShows)
{
    ContextMap own = reference();
    writeUserFile(QStringLiteral("Mine"), own);
    open();
    presenter()->setCurrentTranslationIndex(2);
    settle();
    clickOn(QStringLiteral("editButton"));
    ASSERT_TRUE(editor().property("editingMode").toBool());
    item(QStringLiteral("messageList"))->forceActiveFocus();
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(hasFocus(QStringLiteral("translationField")));
    type(QStringLiteral("Hallo"));
    // Proves the starting point: the text is in the field but not in the model, so Save itself has
    // to bring it over.
    EXPECT_EQ(row(1, TranslationModel::TranslationRole), QString()) << "not finished yet";

    if (GetParam().keepsTheFocus) {
        // Emits the button's signal directly, which leaves the focus in the field. A handler that
        // stores the text when the focus leaves would not run, and the typed text would be lost if
        // Save relied on it.
        ASSERT_TRUE(QMetaObject::invokeMethod(item(QStringLiteral("saveButton")), "clicked"));
        settle();
        EXPECT_TRUE(hasFocus(QStringLiteral("translationField")));
    } else {
        clickOn(QStringLiteral("saveButton"));
    }
    page().grab(QStringLiteral("saved"));
    EXPECT_FALSE(editor().property("editingMode").toBool());
    const QString context = row(1, TranslationModel::ContextRole).toString();
    const translation::TranslationKey key { row(1, TranslationModel::SourceRole).toString(),
        row(1, TranslationModel::CommentRole).toString() };
    // The entry is unfinished here, unlike in the test with Ctrl+Return: saving stores the text
    // but does not mark it as valid.
    own[context][key] = { QStringLiteral("Hallo"), false };
    EXPECT_EQ(
        translation::parse(translation::utils::ReadAllFile(userFile(QStringLiteral("Mine")))), own);
}

INSTANTIATE_TEST_SUITE_P(BothWays, TranslationEditorSave,
    ::testing::Values(sSaveRow { "clicked", false }, sSaveRow { "keeping the focus", true }),
    qv::test::NameFromWhat());

// The user's flow around a save that fails: the error box (the real one, its picture kept),
// then the edit still in the editor, still editable; Close asks and No keeps it; once the file
// can be written Save ends editing, and the editor opened again shows the saved edit.
TEST_F(TranslationEditorPageTest, aFailedSaveKeepsTheEditUntilASaveWritesIt)
{
    writeUserFile(QStringLiteral("Mine"), reference());
    open();
    presenter()->setCurrentTranslationIndex(2);
    settle();
    // Leaves row 0 finished and modified but not yet saved, which is the state the failing save
    // must not lose.
    editFirstRow(QStringLiteral("Hallo"));

    // A folder in the file's place: the write fails for any user, root too.
    ASSERT_TRUE(QFile::remove(userFile(QStringLiteral("Mine"))));
    ASSERT_TRUE(QDir().mkpath(userFile(QStringLiteral("Mine"))));
    {
        // Within this block real message boxes are shown in place of the double's, so that their
        // actual text and picture can be checked. When it ends, boxes go to the double again, as
        // the Close question below needs.
        ui::QtPlatformUi qtPlatform;
        ui::ScopedPlatformUi realBoxes(qtPlatform);
        QString title;
        QString text;
        // Must be in place before the click on Save, because the message box blocks until a button
        // is pressed.
        qv::test::ModalAnswer box(
            qv::test::ModalAnswer::ofClass<QMessageBox>(), [&](QWidget *widget) {
                auto &shown = static_cast<QMessageBox &>(*widget);
                qv::test::saveArtifact(shown.grab().toImage(), QStringLiteral("error-box"));
                // The shown text carries marks that allow line breaks in long paths; they are
                // taken out so that it compares with the plain message.
                title = ui::withoutWrapMarks(shown.text());
                text = ui::withoutWrapMarks(shown.informativeText());
                // Pressing a button ends the box and lets the click on Save return.
                shown.buttons().constFirst()->click();
            });
        clickOn(QStringLiteral("saveButton"));
        ASSERT_TRUE(qv::test::waitUntil([&] { return box.answered(); }, qv::test::kPatienceMs));
        settle();
        EXPECT_EQ(title, QStringLiteral("Error saving translation"));
        EXPECT_EQ(text,
            QStringLiteral("Can't open the file '%1' for writing: Filename refers to a directory.")
                .arg(userFile(QStringLiteral("Mine"))));
    }
    EXPECT_TRUE(editor().property("editingMode").toBool()) << "the failed save keeps editing";
    EXPECT_TRUE(item(QStringLiteral("saveButton"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("translationField"))->property("readOnly").toBool());
    EXPECT_EQ(item(QStringLiteral("translationField"))->property("text").toString(),
        QStringLiteral("Hallo"));
    EXPECT_TRUE(row(0, TranslationModel::ModifiedRole).toBool());
    page().widget().grabFramebuffer();
    // Looks for the list cell by its `fullText` property. Items without that property give an
    // empty string and do not match.
    QQuickItem *cell = findItem([](QQuickItem *it) {
        return it->property("fullText").toString() == QLatin1String("Hallo");
    });
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->property("font").value<QFont>().bold()) << "the unsaved row is bold";
    page().grab(QStringLiteral("kept-after-the-failed-save"));

    // Close asks; No keeps the editor with the edit.
    m_platform.boxAnswers = { 1001 };
    clickOn(QStringLiteral("closeButton"));
    expectBox(QStringLiteral("Closing translation \"Mine\""),
        QStringLiteral("The translation has unsaved changes. Close it and lose them?"));
    settle();
    // After the refused close, the editor, the editing mode and the edit itself must all still be
    // there.
    EXPECT_TRUE(editor().property("opened").toBool());
    EXPECT_TRUE(editor().property("editingMode").toBool());
    EXPECT_EQ(row(0, TranslationModel::TranslationRole), QStringLiteral("Hallo"));

    // The file can be written again: Save writes the edit and ends editing.
    ASSERT_TRUE(QDir(userFile(QStringLiteral("Mine"))).removeRecursively());
    clickOn(QStringLiteral("saveButton"));
    EXPECT_FALSE(editor().property("editingMode").toBool());
    EXPECT_FALSE(row(0, TranslationModel::ModifiedRole).toBool());
    // Boxes from earlier in the test stay in the list, so the count before and after the click
    // shows whether a new one appeared.
    const size_t boxes = m_platform.boxes.size();
    clickOn(QStringLiteral("closeButton"));
    EXPECT_EQ(m_platform.boxes.size(), boxes) << "nothing unsaved: Close asks nothing";
    EXPECT_FALSE(editor().property("opened").toBool());

    // The new presenter reads the file from disk, so the text seen now was really saved and is not
    // left over in memory.
    reopenOn(QStringLiteral("Mine"));
    EXPECT_EQ(row(0, TranslationModel::TranslationRole), QStringLiteral("Hallo"));
    EXPECT_TRUE(row(0, TranslationModel::OkRole).toBool());
    EXPECT_EQ(item(QStringLiteral("translationField"))->property("text").toString(),
        QStringLiteral("Hallo"));
    page().grab(QStringLiteral("reopened"));
}

// Close while edits are unsaved: Yes drops them and closes; the editor opened again shows the
// stored file. Editing without an edit closes without a question.
TEST_F(TranslationEditorPageTest, closeDropsUnsavedEditsOnlyAfterYes)
{
    writeUserFile(QStringLiteral("Mine"), reference());
    open();
    presenter()->setCurrentTranslationIndex(2);
    settle();
    clickOn(QStringLiteral("editButton"));
    ASSERT_TRUE(editor().property("editingMode").toBool());
    // Editing mode alone is not a change: with no modified row, Close must not ask.
    clickOn(QStringLiteral("closeButton"));
    EXPECT_TRUE(m_platform.boxes.empty()) << "no edits: Close asks nothing";
    EXPECT_FALSE(editor().property("opened").toBool());

    reopenOn(QStringLiteral("Mine"));
    editFirstRow(QStringLiteral("Hallo"));
    // Set before the click, so that the answer is ready when the box appears. With 1000 the editor
    // closes, while the 1001 in the test of the failed save keeps it open.
    m_platform.boxAnswers = { 1000 };
    clickOn(QStringLiteral("closeButton"));
    expectBox(QStringLiteral("Closing translation \"Mine\""),
        QStringLiteral("The translation has unsaved changes. Close it and lose them?"));
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return !editor().property("opened").toBool(); }, qv::test::kPatienceMs));
    // The file equals the reference it was written from, so the dropped edit did not reach the
    // disk.
    EXPECT_EQ(translation::parse(translation::utils::ReadAllFile(userFile(QStringLiteral("Mine")))),
        reference());

    // A fresh presenter again, so that the empty row comes from the file and not from a reset of
    // the old model.
    reopenOn(QStringLiteral("Mine"));
    EXPECT_EQ(row(0, TranslationModel::TranslationRole), QString());
    EXPECT_FALSE(editor().property("editingMode").toBool());
}

TEST_F(TranslationEditorPageTest, theMenuOfAUserTranslationRevealsRenamesMergesAndDeletes)
{
    writeUserFile(QStringLiteral("Mine"), reference());
    open();
    presenter()->setCurrentTranslationIndex(2);
    settle();

    const QStringList texts = translationMenu(
        [](QMenu &menu) { choose(menu, QStringLiteral("Reveal in Test Files")); });
    // The empty strings are the separators, so the grouping of the entries is checked together
    // with their order.
    EXPECT_EQ(texts,
        QStringList({ QStringLiteral("Clone..."), QStringLiteral("Rename..."),
            QStringLiteral("Delete"), QString(), QStringLiteral("Merge..."), QString(),
            QStringLiteral("Reveal in Test Files") }));
    // No file manager on the test's bus: the folder opens.
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return !m_platform.openedUrls.empty(); }, qv::test::kPatienceMs));
    EXPECT_EQ(
        m_platform.openedUrls.back(), QUrl::fromLocalFile(dataPath() + QStringLiteral("/lang")));

    // Rename through its popup.
    translationMenu([](QMenu &menu) { choose(menu, QStringLiteral("Rename...")); });
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return hasFocus(QStringLiteral("nameField")); }, qv::test::kPatienceMs));
    // The typed name replaces the old one and is not added to it: the result is "Ours", not
    // "MineOurs".
    type(QStringLiteral("Ours"));
    key(Qt::Key_Return);
    EXPECT_EQ(currentName(), QStringLiteral("Ours"));
    EXPECT_TRUE(QFile::exists(userFile(QStringLiteral("Ours"))));

    // Merge a file chosen in the dialog: editing starts with the merged rows marked.
    ContextMap incoming;
    const ContextMap ref = reference();
    // One entry, for the first message of the first context, which is shown in row 0. Merging a
    // file that covers so little leaves the other rows as they were.
    incoming[ref.firstKey()][ref.first().firstKey()] = { QStringLiteral("Gemischt"), true };
    const QString merged = qv::test::privateRoot() + QStringLiteral("/incoming.ts");
    qv::test::writeAll(merged, translation::make(incoming));
    // The path the double hands back when the file dialog is asked for; it has to be set before
    // Merge is chosen.
    m_platform.fileAnswers = { merged };
    translationMenu([](QMenu &menu) { choose(menu, QStringLiteral("Merge...")); });
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return editor().property("editingMode").toBool(); }, qv::test::kPatienceMs));
    ASSERT_EQ(m_platform.fileCalls.size(), 1u);
    EXPECT_EQ(m_platform.fileCalls.front().title, QStringLiteral("Load Translation File"));
    EXPECT_EQ(row(0, TranslationModel::TranslationRole), QStringLiteral("Gemischt"));
    EXPECT_TRUE(row(0, TranslationModel::ModifiedRole).toBool());
    // The merge is held as unsaved changes, so Cancel brings back the empty text of the file.
    clickOn(QStringLiteral("cancelButton"));
    EXPECT_EQ(row(0, TranslationModel::TranslationRole), QString()) << "cancelling drops the merge";

    // Delete after Yes.
    m_platform.boxAnswers = { 1000 };
    translationMenu([](QMenu &menu) { choose(menu, QStringLiteral("Delete")); });
    // The file's disappearance is awaited, because the deletion follows the answer to the box and
    // need not be done when the menu closes.
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return !QFile::exists(userFile(QStringLiteral("Ours"))); }, qv::test::kPatienceMs));
    EXPECT_EQ(m_platform.boxes.back().box.text, QStringLiteral("Deleting translation \"Ours\""));
    // With the entry at index 2 gone, the last one left, Russian, is selected.
    EXPECT_EQ(currentName(), QStringLiteral("Русский"));
}

TEST_F(TranslationEditorPageTest, theFilterAndHidingFinishedRowsNarrowTheList)
{
    open();
    presenter()->setCurrentTranslationIndex(1);
    settle();
    QQuickItem *list = item(QStringLiteral("messageList"));
    const int all = list->property("count").toInt();
    clickOn(QStringLiteral("filterField"));
    // Typed in capitals on purpose: rows are still expected, so case must not matter. Return
    // applies the filter and moves the focus to the list.
    type(QStringLiteral("TRANSLATION EDITOR"));
    key(Qt::Key_Return);
    EXPECT_TRUE(hasFocus(QStringLiteral("messageList")));
    EXPECT_EQ(presenter()->filter(), QStringLiteral("TRANSLATION EDITOR"));
    const int found = list->property("count").toInt();
    // The limits on both sides show that the filter finds something and also leaves something out.
    EXPECT_GT(found, 3);
    EXPECT_LT(found, all);
    clickOn(QStringLiteral("hideTranslatedBox"));
    EXPECT_TRUE(presenter()->hideTranslated());
    EXPECT_EQ(list->property("count").toInt(), 0) << "every Russian message is finished";

    // Another translation shown keeps the filter.
    presenter()->setCurrentTranslationIndex(0);
    settle();
    // Hiding finished rows is still on, but the English messages are all unfinished, so none of
    // them is hidden. Both translations have the same messages, hence the same number of matches
    // as in Russian before hiding.
    EXPECT_EQ(list->property("count").toInt(), found);
    page().grab(QStringLiteral("filtered"));
}

TEST_F(TranslationEditorPageTest, aBrokenReferenceShowsItsErrorInABoxInsteadOfTheEditor)
{
    ASSERT_TRUE(QDir().mkpath(dataPath() + QStringLiteral("/lang")));
    // A user file named English takes the place of the embedded reference. Its text breaks off
    // inside a tag, so it cannot be parsed.
    qv::test::writeAll(userFile(QStringLiteral("English")), "<TS><context");
    m_platform.boxAnswers = { 1000 };
    open();
    // The error appears while open() runs, which is why the answer is set before it. The presenter
    // still exists, so the checks in open() hold even though the editor stays closed.
    expectBox(QStringLiteral("Error opening translations"),
        QStringLiteral("Can't parse the XML data of the translation file"));
    EXPECT_FALSE(editor().property("opened").toBool());
    EXPECT_FALSE(editor().property("visible").toBool());
    page().grab(QStringLiteral("broken-reference"));
}

} // namespace

#include "TranslationEditorPageTest.moc"
