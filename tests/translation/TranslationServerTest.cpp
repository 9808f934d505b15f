/*
 * Checks the settings menu that a TranslationServer fills, the signals its items raise, and which
 * language the server reports as shown. The menu tests write files into the user folder, build a
 * server, call setupMenu and compare the menu, flattened to text lines, with an expected list. The
 * tests may share one process, so the fixture removes the user folder before each of them.
 * Resources, translators and date formats are state of the process as well: the tests that take
 * the embedded files away or load Russian put them back themselves.
 */
#include "translation/TranslationServer.h"
#include "translation/QtTranslations.h"

#include "tests/support/Patience.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"
#include "tests/translation/TranslationRows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QMenu>
#include <QSignalSpy>
#include <QTime>
#include <QTranslator>

#include <vector>

// Resource functions live in the global namespace.
static void unregisterBuiltInTranslations() { Q_CLEANUP_RESOURCE(translation_resources); }
// Has to follow the function above within the same test; otherwise later tests in the process
// would find no embedded translations.
static void registerBuiltInTranslations() { Q_INIT_RESOURCE(translation_resources); }

namespace {

QString dataPath() { return qv::test::privateRoot() + QStringLiteral("/data/Quorvel"); }

// An empty TS document is enough here, because the menu shows file names and not what the files
// hold. Names are UTF-8, given without the ".ts".
void addUserFiles(const std::vector<const char *> &names)
{
    // The fixture removed the whole data folder, so mkpath also creates the parents of "lang".
    QDir(dataPath()).mkpath(QStringLiteral("lang"));
    for (const char *name : names) {
        qv::test::writeAll(
            dataPath() + QStringLiteral("/lang/") + QString::fromUtf8(name) + QStringLiteral(".ts"),
            "<TS/>");
    }
}

// The menu as lines: "---" a separator, "#" a disabled item, "[x] " a checked one.
QStringList describe(const QMenu &menu)
{
    QStringList lines;
    // The first branch that matches decides: a disabled item is written with "#" even if it is
    // checked, and a lone "#" is a disabled item with an empty text.
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator())
            lines.append(QStringLiteral("---"));
        else if (!action->isEnabled())
            lines.append(QLatin1Char('#') + action->text());
        else
            lines.append(
                (action->isChecked() ? QStringLiteral("[x] ") : QString()) + action->text());
    }
    return lines;
}

// Decodes as UTF-8, so that Cyrillic lines such as "Русский" compare equal to the texts of the
// menu.
QStringList linesOf(const std::vector<const char *> &lines)
{
    QStringList result;
    for (const char *line : lines)
        result.append(QString::fromUtf8(line));
    return result;
}

struct MenuCase
{
    const char *what;
    std::vector<const char *> userFiles;
    // The name handed to setupMenu as the current one; "" means that none was chosen.
    const char *current;
    std::vector<const char *> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's title instead of the
// raw bytes of the struct.
void PrintTo(const MenuCase &c, std::ostream *out) { *out << c.what; }

// Every case starts without user translations; a test process may run several cases.
class TranslationServerTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir(dataPath()).removeRecursively(); }
};

class SetupMenuTest : public TranslationServerTest, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(SetupMenuTest, listsTheThreeSetsAndChecksTheCurrentName)
{
    const MenuCase &c = GetParam();
    addUserFiles(c.userFiles);
    TranslationServer server(dataPath(), QString());
    QMenu menu;

    server.setupMenu(&menu, QString::fromUtf8(c.current));

    EXPECT_EQ(describe(menu), linesOf(c.expected));
}

// The embedded and the user list are matched separately. With "english" and a user file "English",
// both lines get "[x] ". "Klingon" matches nothing and leaves no mark, unlike the empty name,
// which falls back to the first embedded item.
INSTANTIATE_TEST_SUITE_P(Settings, SetupMenuTest,
    ::testing::Values(
        MenuCase { "empty setting checks the first embedded item", {}, "",
            { "[x] English", "---", "#Community Translations", "Русский", "---",
                "Edit Translations...", "---", "#User Translations", "#No user translations" } },
        MenuCase { "letter case ignored", { "mine" }, "РУССКИЙ",
            { "English", "---", "#Community Translations", "[x] Русский", "---",
                "Edit Translations...", "---", "#User Translations", "mine" } },
        MenuCase { "a name in two lists is checked twice", { "English", "Mine" }, "english",
            { "[x] English", "---", "#Community Translations", "Русский", "---",
                "Edit Translations...", "---", "#User Translations", "[x] English", "Mine" } },
        MenuCase { "unknown name checks nothing", { "Mine" }, "Klingon",
            { "English", "---", "#Community Translations", "Русский", "---", "Edit Translations...",
                "---", "#User Translations", "Mine" } }),
    qv::test::NameFromWhat());

TEST_F(TranslationServerTest, menuShowsANewFileAtTheNextOpening)
{
    TranslationServer server(dataPath(), QString());
    QMenu menu;
    // The name "Mine" is asked for before its file exists, so nothing is checked yet and the last
    // line is the placeholder.
    server.setupMenu(&menu, QStringLiteral("Mine"));
    ASSERT_EQ(describe(menu).last(), QStringLiteral("#No user translations"));

    addUserFiles({ "Mine" });
    // Same server, same menu: the user folder is read again on this call, and the full comparison
    // below shows that the old items are replaced, not added to.
    server.setupMenu(&menu, QStringLiteral("Mine"));

    EXPECT_EQ(describe(menu),
        linesOf({ "English", "---", "#Community Translations", "Русский", "---",
            "Edit Translations...", "---", "#User Translations", "[x] Mine" }));
}

TEST_F(TranslationServerTest, withoutBuiltInFilesTheListsSayNone)
{
    // The resource is gone just while the server is constructed. That the menu filled later still
    // lacks the built-in names shows that the embedded files are listed in the constructor, not in
    // setupMenu.
    unregisterBuiltInTranslations();
    TranslationServer server(dataPath(), QString());
    registerBuiltInTranslations();
    QMenu menu;

    server.setupMenu(&menu, QString());

    // The leading "#" is a disabled item without text: there is no first embedded translation to
    // name.
    EXPECT_EQ(describe(menu),
        linesOf({ "#", "---", "#Community Translations", "#No community translations", "---",
            "Edit Translations...", "---", "#User Translations", "#No user translations" }));
}

TEST_F(TranslationServerTest, menuChoicesAreAnnounced)
{
    TranslationServer server(dataPath(), QString());
    QMenu menu;
    server.setupMenu(&menu, QString());
    // The spies start after the menu is filled, so they count what the two triggers below cause
    // and nothing from setupMenu.
    QSignalSpy chosen(&server, &TranslationServer::activateTranslation);
    QSignalSpy editor(&server, &TranslationServer::showTranslationEditor);

    for (QAction *action : menu.actions()) {
        if (action->text() == QStringLiteral("Русский")
            || action->text() == QStringLiteral("Edit Translations..."))
            action->trigger();
    }

    // Has to stop the test on failure, because first() on an empty spy is undefined.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().first().toString(), QStringLiteral("Русский"));
    EXPECT_EQ(editor.size(), 1);
}

// Choosing the language shown needs no restart: the first embedded one while none is
// installed, else the one installed, in any letter case.
TEST_F(TranslationServerTest, knowsWhichTranslationItShows)
{
    TranslationServer server(dataPath(), QString());
    EXPECT_TRUE(server.isShown(QStringLiteral("English")));
    EXPECT_TRUE(server.isShown(QStringLiteral("english")));
    EXPECT_FALSE(server.isShown(QStringLiteral("Русский")));
    // An empty name is not taken for the fallback: it is not shown, although English is.
    EXPECT_FALSE(server.isShown(QString()));

    // A blank name loads nothing and raises nothing, so the first embedded language still counts
    // as shown.
    server.loadTranslation(QStringLiteral(" "));
    EXPECT_TRUE(server.isShown(QStringLiteral("English")));
    // A failed load throws and leaves the language shown as it was.
    EXPECT_THROW(server.loadTranslation(QStringLiteral("Klingon")), std::runtime_error);
    EXPECT_TRUE(server.isShown(QStringLiteral("English")));

    // A user translation without messages: the process's texts stay as they are.
    addUserFiles({ "Blank" });
    // From here the installed name counts, even though it brings no messages, and English no
    // longer does.
    server.loadTranslation(QStringLiteral("Blank"));
    EXPECT_TRUE(server.isShown(QStringLiteral("BLANK")));
    EXPECT_FALSE(server.isShown(QStringLiteral("English")));
}

// Qt's file dialogs list files through a file system model, whose dates read in the language
// loaded, not in the system's locale ("17 Jan 2026 21:05:00" in the C locale).
TEST_F(TranslationServerTest, fileDatesReadInTheLoadedLanguage)
{
    // This folder lies outside the one the fixture clears, so the test empties it itself.
    const QString folder = qv::test::privateRoot() + QStringLiteral("/dated");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/box.quorvel3");
    qv::test::writeAll(path, "box");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The time is set on the open file after its content was written, since a later write would
    // move the modification time again.
    ASSERT_TRUE(file.setFileTime(
        QDateTime(QDate(2026, 1, 17), QTime(21, 5)), QFileDevice::FileModificationTime));
    file.close();

    TranslationServer server(dataPath(), QString());
    server.loadTranslation(QStringLiteral("Русский"));
    QFileSystemModel model;
    model.setRootPath(folder);
    QString shown;
    // QFileSystemModel collects file details in a thread of its own, so the cell is empty at first
    // and has to be polled.
    EXPECT_TRUE(qv::test::waitUntil(
        [&] {
            // Column 3 of QFileSystemModel is the modification date.
            shown = model.index(path, 3).data().toString();
            return !shown.isEmpty();
        },
        qv::test::kPatienceMs));
    // This header is one of Qt's own texts, so it shows that those are translated along with the
    // program's.
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Дата изменения"));
    EXPECT_EQ(shown, QStringLiteral("17.01.2026 21:05"));

    // The later tests of this process read English, with the system's dates.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>());
    // A QTranslator takes itself out of the application when deleted; the dates need this call of
    // their own.
    translation::useLanguageDates(QStringLiteral("English"));
}

} // namespace
