/*
 * Checks the open, save and folder dialogs: the filter text they build, the folder they start in,
 * the path they remember and the extension they add to a typed name. A filter list becomes a
 * filter string, and a hash of that string is the settings key under which the last path is kept,
 * so each list has its own memory. Most rules are checked on a fake platform layer that records
 * the calls and returns preset paths. The rest drive a real QFileDialog with key presses. The
 * settings are shared by the whole program, so the tests that use them clear them first.
 */
#include "qmlui/QmlFileDialogs.h"
#include "tests/support/Patience.h"

#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/qmlui/support/ModalAnswer.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

using qv::test::FakePlatformUi;

// Builds the list as callers pass it: each entry is a string list with the description first and
// the extensions after it.
QList<QVariant> filterList(std::initializer_list<QStringList> entries)
{
    QList<QVariant> list;
    for (const QStringList &entry : entries)
        list << QVariant(entry);
    return list;
}

// Asks for the folder at run time, so the expectations hold whether or not the machine has a
// desktop folder.
QString desktop() { return QmlFileDialogs::startFolder(); }

// Clears the remembered paths on both sides of a test. A path left by an earlier test would change
// where the next dialog starts, and one left behind would reach tests that do not use this
// fixture.
class QmlFileDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override { QmlFileDialogs::settings()->clear(); }
    void TearDown() override { QmlFileDialogs::settings()->clear(); }
};

struct OpenFilterCase
{
    const char *what;
    QList<QVariant> filters;
    const char *expected;
};

void PrintTo(const OpenFilterCase &c, std::ostream *out) { *out << c.what; }

class OpenFilterTest : public ::testing::TestWithParam<OpenFilterCase>
{
};

// Calls the string builder directly; no dialog or settings are involved.
TEST_P(OpenFilterTest, joinsDescriptionsAndPatterns)
{
    EXPECT_EQ(QmlFileDialogs::openFilterString(GetParam().filters),
        QString::fromUtf8(GetParam().expected));
}

// Each extension becomes "*.ext", separated by spaces inside the brackets, and entries are joined
// by ";;", the separator QFileDialog expects. An entry without extensions keeps its empty
// brackets, and an empty list gives an empty string.
INSTANTIATE_TEST_SUITE_P(Filters, OpenFilterTest,
    ::testing::Values(OpenFilterCase { "one extension", filterList({ { "Translations", "ts" } }),
                          "Translations (*.ts)" },
        OpenFilterCase { "several extensions", filterList({ { "Images", "png", "jpg", "tif" } }),
            "Images (*.png *.jpg *.tif)" },
        OpenFilterCase { "several entries",
            filterList({ { "JSON layouts", "json" }, { "SVG files", "svg" } }),
            "JSON layouts (*.json);;SVG files (*.svg)" },
        OpenFilterCase { "description only", filterList({ { "Anything" } }), "Anything ()" },
        OpenFilterCase { "no entries", {}, "" }),
    qv::test::NameFromWhat());

// A saved file gets one extension, so the second one of an entry, "ps" here, is dropped. The
// filter text keeps the case as given, "*.PDF", while the list handed back holds "pdf" for
// comparing with suffixes.
TEST(SaveFilter, takesTheFirstExtensionOfEachEntryAndLowerCasesTheList)
{
    // Filled with one item per entry, in entry order. Callers that need just the string pass
    // nullptr instead.
    QStringList extensions;
    EXPECT_EQ(
        QmlFileDialogs::saveFilterString(
            filterList({ { "PDF documents", "PDF", "ps" }, { "PNG images", "png" } }), &extensions),
        QStringLiteral("PDF documents (*.PDF);;PNG images (*.png)"));
    EXPECT_EQ(extensions, QStringList({ "pdf", "png" }));
}

TEST(MakePathKey, isPathAndAtMostFiveDigitsOfTheHash)
{
    // Runs from an empty string to 300 characters, because the length of the filter string must
    // not affect the length of the key.
    for (const QString &key : { QString(), QStringLiteral("a"),
             QStringLiteral("JSON layouts (*.json);;SVG files (*.svg)"),
             QString(300, QLatin1Char('x')) }) {
        const QString pathKey = QmlFileDialogs::makePathKey(key);
        // "path/" has 5 characters and at most 5 digits follow, so the key has 10 at the longest.
        EXPECT_LE(pathKey.size(), 11) << pathKey.toStdString();
        // The seed is given as 0 because the key is stored in the settings: a seed that changed
        // between runs would lose the remembered paths. A hash of 1234567890 would give
        // "path/12345".
        EXPECT_EQ(pathKey, QStringLiteral("path/") + QString::number(qHash(key, 0)).left(5));
    }
}

struct SaveCase
{
    const char *what;
    // The path given by the caller; empty when there is none.
    const char *current;
    const char *remembered; // stored earlier with the same filter list
    const char *dir; // what the dialog starts at; "desktop" for the start folder
    // The filter entry that must be preselected.
    const char *selected;
};

void PrintTo(const SaveCase &c, std::ostream *out) { *out << c.what; }

// Adds a parameter to the fixture that clears the settings, so a path remembered in one row cannot
// leak into the next.
class SaveDialogTest : public QmlFileDialogsTest, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(SaveDialogTest, startsAtThePathWithTheFilterOfItsSuffix)
{
    const SaveCase &c = GetParam();
    const QList<QVariant> filters
        = filterList({ { "COLLADA", "dae" }, { "Binary glTF", "glb" }, { "PDF", "pdf" } });
    const QString key = QmlFileDialogs::saveFilterString(filters, nullptr);
    // Tests for a non-empty string. It has to be stored under the same filter string that the
    // dialog builds from the list, or the dialog would not find it.
    if (*c.remembered)
        QmlFileDialogs::saveLastPath(key, QString::fromUtf8(c.remembered));
    FakePlatformUi platform;
    // An empty path is how the platform reports a cancelled dialog.
    platform.fileAnswers = { QString() };

    EXPECT_EQ(QmlFileDialogs::saveFileDialog(
                  QStringLiteral("Export"), QString::fromUtf8(c.current), filters, nullptr),
        QString());

    ASSERT_EQ(platform.fileCalls.size(), 1u);
    const FakePlatformUi::sFileCall &call = platform.fileCalls.front();
    EXPECT_EQ(call.kind, QStringLiteral("save"));
    EXPECT_EQ(call.filter, QStringLiteral("COLLADA (*.dae);;Binary glTF (*.glb);;PDF (*.pdf)"));
    // "desktop" is a marker in the table, replaced here because the real folder depends on the
    // machine.
    EXPECT_EQ(
        call.dir, QString::fromUtf8(c.dir) == "desktop" ? desktop() : QString::fromUtf8(c.dir));
    EXPECT_EQ(call.selectedFilter, QString::fromUtf8(c.selected));
    // A cancelled dialog stores nothing.
    EXPECT_EQ(QmlFileDialogs::loadLastPath(key, QString()), QString::fromUtf8(c.remembered));
}

// A current path wins over a remembered one and is used whole. A remembered file is cut to its
// folder, but its suffix still picks the type: "/data/out/model.glb" starts in "/data/out" with
// the glb entry selected. Suffixes are matched without regard to case, so "box.PDF" finds "pdf". A
// missing or unknown suffix falls back to the first entry.
INSTANTIATE_TEST_SUITE_P(Starts, SaveDialogTest,
    ::testing::Values(SaveCase { "current path used whole", "/work/box.glb", "", "/work/box.glb",
                          "Binary glTF (*.glb)" },
        SaveCase { "upper case suffix selects its entry", "/work/box.PDF", "/old/a.dae",
            "/work/box.PDF", "PDF (*.pdf)" },
        SaveCase { "remembered file reduced to its folder", "", "/data/out/model.glb", "/data/out",
            "Binary glTF (*.glb)" },
        SaveCase {
            "no suffix selects the first", "/work/model", "", "/work/model", "COLLADA (*.dae)" },
        SaveCase { "unknown suffix selects the first", "/work/model.obj", "", "/work/model.obj",
            "COLLADA (*.dae)" },
        SaveCase { "nothing at all starts at the desktop", "", "", "desktop", "COLLADA (*.dae)" }),
    qv::test::NameFromWhat());

// The desktop folder as the platform names it, through the user's folder list.
class StartFolderTest : public ::testing::Test
{
protected:
    // Points the desktop at a folder inside the temporary root that does not exist yet; the test
    // creates it when it needs it.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // Qt reads the XDG user folders from this file on Linux. The test run must set
        // XDG_CONFIG_HOME to an existing folder, otherwise the file cannot be opened and the test
        // stops here.
        m_list.setFileName(
            QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(m_list.open(QIODevice::WriteOnly));
        m_list.write("XDG_DESKTOP_DIR=\"" + desktop().toLocal8Bit() + "\"\n");
        // Closing flushes the line to disk, which has to happen before Qt reads the file in the
        // next check.
        m_list.close();
        // Confirms that Qt really takes the folder from the list. Without this the test could pass
        // or fail because of the machine's own desktop.
        ASSERT_EQ(
            QStandardPaths::standardLocations(QStandardPaths::DesktopLocation).value(0), desktop());
    }
    // Removed so that later tests see the usual desktop folder again.
    void TearDown() override { m_list.remove(); }

    // Hides the free function of the same name within this fixture and its tests. It gives the
    // folder named in the list, whether or not it exists.
    QString desktop() const { return m_root.filePath(QStringLiteral("Desktop")); }

private:
    QTemporaryDir m_root;
    QFile m_list;
};

// A missing desktop folder would be offered as a file name in the home folder.
TEST_F(StartFolderTest, isTheDesktopFolderWhenItExistsElseTheHomeFolder)
{
    FakePlatformUi platform;
    // Both dialogs are cancelled, so neither remembers a path that would move the start of the
    // second one.
    platform.fileAnswers = { QString(), QString() };
    const QList<QVariant> filters = filterList({ { "Projects", "quorvel3" } });
    // Cleared by hand because this fixture does not derive from the one that does it; a remembered
    // path would take the place of the start folder.
    QmlFileDialogs::settings()->clear();

    EXPECT_EQ(QmlFileDialogs::startFolder(), QDir::homePath());
    QmlFileDialogs::saveFileDialog(QStringLiteral("Save"), QString(), filters, nullptr);
    // Creating the folder between the two calls shows that the start folder is looked up afresh
    // each time and not cached.
    ASSERT_TRUE(QDir().mkpath(desktop()));
    EXPECT_EQ(QmlFileDialogs::startFolder(), desktop());
    QmlFileDialogs::saveFileDialog(QStringLiteral("Save"), QString(), filters, nullptr);

    ASSERT_EQ(platform.fileCalls.size(), 2u);
    EXPECT_EQ(platform.fileCalls[0].dir, QDir::homePath());
    EXPECT_EQ(platform.fileCalls[1].dir, desktop());
}

TEST_F(QmlFileDialogsTest, openDialogRemembersPerFilterList)
{
    const QList<QVariant> layouts = filterList({ { "JSON layouts", "json" } });
    FakePlatformUi platform;
    // One chosen file, then three cancelled dialogs, which leave the remembered path as it was.
    platform.fileAnswers
        = { QStringLiteral("/data/layouts/box.json"), QString(), QString(), QString() };
    QMainWindow window;
    // A child widget is passed so that the recorded parent shows that the dialog belongs to the
    // enclosing window.
    auto *child = new QWidget(&window);

    EXPECT_EQ(QmlFileDialogs::openFileDialog(QStringLiteral("Open"), QString(), layouts, child),
        QStringLiteral("/data/layouts/box.json"));
    // The same list starts at the remembered file; a given current path wins; another
    // description is another key.
    QmlFileDialogs::openFileDialog(QStringLiteral("Open"), QString(), layouts, nullptr);
    QmlFileDialogs::openFileDialog(
        QStringLiteral("Open"), QStringLiteral("/elsewhere"), layouts, nullptr);
    QmlFileDialogs::openFileDialog(
        QStringLiteral("Open"), QString(), filterList({ { "Layouts", "json" } }), nullptr);

    ASSERT_EQ(platform.fileCalls.size(), 4u);
    EXPECT_EQ(platform.fileCalls[0].dir, desktop());
    EXPECT_EQ(platform.fileCalls[0].parent, &window);
    EXPECT_EQ(platform.fileCalls[0].filter, QStringLiteral("JSON layouts (*.json)"));
    // The open dialog starts at the remembered file itself, whereas the save dialog starts at its
    // folder.
    EXPECT_EQ(platform.fileCalls[1].dir, QStringLiteral("/data/layouts/box.json"));
    EXPECT_EQ(platform.fileCalls[2].dir, QStringLiteral("/elsewhere"));
    // The pattern is the same "*.json", but the description is part of the hashed string, so this
    // list has no memory yet and starts afresh.
    EXPECT_EQ(platform.fileCalls[3].dir, desktop());
}

TEST_F(QmlFileDialogsTest, networkPathsAreReturnedButNotRemembered)
{
    const QList<QVariant> filters = filterList({ { "Projects", "quorvel3" } });
    const QString key = QmlFileDialogs::saveFilterString(filters, nullptr);
    FakePlatformUi platform;
    // One local path, then a network path in each spelling, with slashes and with backslashes.
    platform.fileAnswers
        = { QStringLiteral("/local/a.quorvel3"), QStringLiteral("//server/share/b.quorvel3"),
              QStringLiteral("\\\\server\\share\\c.quorvel3") };

    // Stores the local path first. Without an earlier value, the checks below could not tell "left
    // alone" from "overwritten".
    QmlFileDialogs::saveFileDialog(QStringLiteral("Save"), QString(), filters, nullptr);
    EXPECT_EQ(QmlFileDialogs::saveFileDialog(QStringLiteral("Save"), QString(), filters, nullptr),
        QStringLiteral("//server/share/b.quorvel3"));
    EXPECT_EQ(QmlFileDialogs::saveFileDialog(QStringLiteral("Save"), QString(), filters, nullptr),
        QStringLiteral("\\\\server\\share\\c.quorvel3"));

    EXPECT_EQ(QmlFileDialogs::loadLastPath(key, QString()), QStringLiteral("/local/a.quorvel3"));
    // Reads the raw entry too, which ties the stored value to the hashed key and not just to what
    // loadLastPath() reports.
    EXPECT_EQ(QmlFileDialogs::settings()->value(QmlFileDialogs::makePathKey(key)).toString(),
        QStringLiteral("/local/a.quorvel3"));
}

// A folder dialog has no filter list to make a key from, so it starts at the given path and must
// leave the settings empty.
TEST_F(QmlFileDialogsTest, folderDialogIsNotRemembered)
{
    FakePlatformUi platform;
    platform.fileAnswers = { QStringLiteral("/data/renders") };
    EXPECT_EQ(QmlFileDialogs::openFolderDialog(
                  QStringLiteral("Folder"), QStringLiteral("/data"), nullptr),
        QStringLiteral("/data/renders"));
    ASSERT_EQ(platform.fileCalls.size(), 1u);
    EXPECT_EQ(platform.fileCalls[0].dir, QStringLiteral("/data"));
    // Both options have to be passed on: the first limits the dialog to folders, the second keeps
    // a chosen link as the user sees it.
    EXPECT_EQ(platform.fileCalls[0].options,
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    EXPECT_TRUE(QmlFileDialogs::settings()->allKeys().isEmpty());
}

TEST_F(QmlFileDialogsTest, realDialogAnsweredByATypedPathAndReturn)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("layout.json"));
    // The temporary QFile creates an empty file and closes it at the end of the statement, so the
    // name typed below belongs to a file that exists.
    QFile(file).open(QIODevice::WriteOnly);
    QMainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, qv::test::kPatienceMs));

    // Set up before the dialog is opened, because openFileDialog() does not return until somebody
    // has answered it.
    qv::test::ModalAnswer answer(
        qv::test::ModalAnswer::ofClass<QFileDialog>(), [&](QWidget *dialog) {
            // An object name inside Qt's own widget dialog. A native system dialog has no such
            // child, so this test depends on Qt's version being shown.
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, QStringLiteral("layout.json"));
            qv::test::saveArtifact(dialog->grab().toImage(), QStringLiteral("dialog"));
            // The file name edit keeps Return to itself; the dialog takes it as its default
            // button, as it does when no completion list is open.
            QTest::keyClick(dialog, Qt::Key_Return);
        });
    const QList<QVariant> filters = filterList({ { "JSON layouts", "json" } });

    EXPECT_EQ(QmlFileDialogs::openFileDialog(
                  QStringLiteral("Open Layout"), folder.path(), filters, &window),
        file);
    // Reads the path back with the same filter string, showing that a real dialog's answer is
    // remembered like a faked one.
    EXPECT_EQ(
        QmlFileDialogs::loadLastPath(QmlFileDialogs::openFilterString(filters), QString()), file);
}

struct TypedNameCase
{
    const char *what;
    // Entries offered in the type list, in this order.
    QList<QVariant> filters;
    const char *chosen; // the entry the user picks in the type list
    const char *typed;
    // File name expected in the result, without its folder.
    const char *written;
    // Where the dialog starts, inside a new folder; when given, the name is typed as a whole
    // path in that folder.
    const char *subfolder = "";
};

void PrintTo(const TypedNameCase &c, std::ostream *out) { *out << c.what; }

// Combines clean settings with the table's parameter, since a remembered path of an earlier row
// could affect the start.
class TypedNameTest : public QmlFileDialogsTest, public ::testing::WithParamInterface<TypedNameCase>
{
};

// The real save dialog, its type picked from the list and a name typed as a user does.
TEST_P(TypedNameTest, realSaveDialogAddsTheChosenTypesExtensionToANameWithoutOne)
{
    const TypedNameCase &c = GetParam();
    QTemporaryDir root;
    const QDir folder(root.filePath(QString::fromUtf8(c.subfolder)));
    // Creates the subfolder when the row names one. For a row without one the folder is the root
    // itself, and mkpath() also succeeds on a folder that exists.
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    QMainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, qv::test::kPatienceMs));

    qv::test::ModalAnswer answer(
        qv::test::ModalAnswer::ofClass<QFileDialog>(), [&](QWidget *dialog) {
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(types, nullptr);
            ASSERT_NE(edit, nullptr);
            // Looks for the full filter text, such as "3D HTML (*.html)", and stops if the row
            // names a type that is not offered.
            const int wanted = types->findText(QString::fromUtf8(c.chosen));
            ASSERT_GE(wanted, 0) << c.chosen;
            types->setFocus();
            // Steps down by key as a user would. QComboBox emits activated() for user input but
            // not for setCurrentIndex(), and the dialog acts on that signal. From the first entry,
            // "3D HTML" at index 2 takes two presses.
            while (types->currentIndex() < wanted)
                QTest::keyClick(types, Qt::Key_Down);
            edit->setFocus();
            const QString typed = QString::fromUtf8(c.typed);
            // Typing the whole path puts the folder's dot into the text: "j.doe/pizza45" has a
            // dot, yet the file name itself has no extension.
            QTest::keyClicks(edit, *c.subfolder ? folder.filePath(typed) : typed);
            qv::test::saveArtifact(
                dialog->grab().toImage(), QStringLiteral("typed-") + QString::fromUtf8(c.typed));
            QTest::keyClick(dialog, Qt::Key_Return);
        });

    // The result is expected with the platform's own separators, so the path built by Qt is
    // converted before comparing.
    EXPECT_EQ(QmlFileDialogs::saveFileDialog(
                  QStringLiteral("Save"), folder.absolutePath(), c.filters, &window),
        QDir::toNativeSeparators(folder.filePath(QString::fromUtf8(c.written))));
    // Makes sure the path came from the dialog that was driven above.
    EXPECT_TRUE(answer.answered());
}

const QList<QVariant> kExportFilters = filterList(
    { { "COLLADA", "dae" }, { "GLB", "glb" }, { "3D HTML", "html" }, { "OBJ", "obj" } });

// The extension comes from the type picked, not from the first entry: "static_noext" with "3D
// HTML" becomes "static_noext.html". A typed extension wins even when it belongs to another type,
// so "box.glb" stays as it is and does not become "box.glb.html".
INSTANTIATE_TEST_SUITE_P(Names, TypedNameTest,
    ::testing::Values(TypedNameCase { "project", filterList({ { "Quorvel Project", "quorvel3" } }),
                          "Quorvel Project (*.quorvel3)", "pizza45", "pizza45.quorvel3" },
        TypedNameCase { "third type of an export", kExportFilters, "3D HTML (*.html)",
            "static_noext", "static_noext.html" },
        TypedNameCase {
            "first type of an export", kExportFilters, "COLLADA (*.dae)", "box", "box.dae" },
        TypedNameCase {
            "typed extension kept", kExportFilters, "3D HTML (*.html)", "box.glb", "box.glb" },
        // Qt's own suffix handling looks for a dot in the whole path typed.
        TypedNameCase { "folder with a dot", filterList({ { "Quorvel Project", "quorvel3" } }),
            "Quorvel Project (*.quorvel3)", "pizza45", "pizza45.quorvel3", "j.doe" }),
    qv::test::NameFromWhat());

// The name the dialog completes is the one it asks about before replacing a file.
TEST_F(QmlFileDialogsTest, realSaveDialogAsksBeforeReplacingTheFileOfTheCompletedName)
{
    QTemporaryDir folder;
    // The file already has the name that "pizza45" is completed to, while no file called plain
    // "pizza45" exists. A question can thus come up only if the extension is added before the
    // check.
    const QString existing = folder.filePath(QStringLiteral("pizza45.quorvel3"));
    QFile(existing).open(QIODevice::WriteOnly);
    QMainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, qv::test::kPatienceMs));

    QString asked;
    // Two answerers are needed, because the question opens while the file dialog is still up. They
    // are told apart by widget class, and both must be in place before the save call blocks.
    qv::test::ModalAnswer replace(
        qv::test::ModalAnswer::ofClass<QMessageBox>(), [&](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            asked = box->text();
            qv::test::saveArtifact(box->grab().toImage(), QStringLiteral("replace"));
            // Yes confirms the replacement and lets the file dialog finish with the completed
            // path.
            box->button(QMessageBox::Yes)->click();
        });
    qv::test::ModalAnswer answer(
        qv::test::ModalAnswer::ofClass<QFileDialog>(), [&](QWidget *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, QStringLiteral("pizza45"));
            QTest::keyClick(dialog, Qt::Key_Return);
        });

    EXPECT_EQ(QmlFileDialogs::saveFileDialog(QStringLiteral("Save"), folder.path(),
                  filterList({ { "Quorvel Project", "quorvel3" } }), &window),
        QDir::toNativeSeparators(existing));
    // The returned path would be the same if the file were replaced without asking, so the
    // question itself has to be proved.
    EXPECT_TRUE(replace.answered());
    // The user must be asked about the completed name, not the one typed.
    EXPECT_TRUE(asked.contains(QStringLiteral("pizza45.quorvel3"))) << asked.toStdString();
}

// A project saved under a name typed without its extension is listed where the open dialog,
// with the same filter, shows the folder's files.
TEST_F(QmlFileDialogsTest, projectSavedWithoutTypedExtensionIsListedByTheOpenDialog)
{
    QTemporaryDir folder;
    // A file of another type, there to show that the open dialog filters it out.
    QFile(folder.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
    QMainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, qv::test::kPatienceMs));
    const QList<QVariant> filters = filterList({ { "Quorvel Project", "quorvel3" } });

    {
        // Lives in its own block so that it is gone before the second answerer, which waits for
        // the same dialog class, is created.
        qv::test::ModalAnswer answer(
            qv::test::ModalAnswer::ofClass<QFileDialog>(), [&](QWidget *dialog) {
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(edit, nullptr);
                QTest::keyClicks(edit, QStringLiteral("pizza45"));
                QTest::keyClick(dialog, Qt::Key_Return);
            });
        const QString saved = QmlFileDialogs::saveFileDialog(
            QStringLiteral("Save"), folder.path(), filters, &window);
        ASSERT_EQ(
            saved, QDir::toNativeSeparators(folder.filePath(QStringLiteral("pizza45.quorvel3"))));
        // The dialog only supplies a path, so the test writes the empty file that the open dialog
        // should list.
        QFile(saved).open(QIODevice::WriteOnly);
    }

    QStringList listed;
    qv::test::ModalAnswer answer(
        qv::test::ModalAnswer::ofClass<QFileDialog>(), [&](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
            ASSERT_NE(view, nullptr);
            // The folder's files come in from a worker thread, once the view asks for them.
            const auto names = [&] {
                // Asks for more rows at each call, because the model loads a folder only on
                // request. Calling it again while waiting is harmless, as it fetches only when
                // more is available.
                QAbstractItemModel *model = view->model();
                if (model->canFetchMore(view->rootIndex()))
                    model->fetchMore(view->rootIndex());
                QStringList shown;
                // Rows are counted below the view's root index, which stands for the folder on
                // show; the model's top level is not that folder.
                for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                    shown << view->model()->index(row, 0, view->rootIndex()).data().toString();
                return shown;
            };
            // Rows arrive with a delay, so an immediate look could find an empty list. The names
            // are read again afterwards to get the final state.
            qv::test::waitUntil([&] { return !names().isEmpty(); }, qv::test::kPatienceMs);
            listed = names();
            qv::test::saveArtifact(dialog->grab().toImage(), QStringLiteral("open"));
            // Cancels the dialog, which is why the open call below is expected to return an empty
            // path.
            dialog->reject();
        });
    EXPECT_EQ(
        QmlFileDialogs::openFileDialog(QStringLiteral("Open"), folder.path(), filters, &window),
        QString());
    // Comparing the whole list proves both halves at once: the saved project is shown and
    // notes.txt is not.
    EXPECT_EQ(listed, QStringList({ QStringLiteral("pizza45.quorvel3") }));
}

} // namespace
