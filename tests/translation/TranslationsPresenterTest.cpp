/*
 * Drives a TranslationsPresenter over real .ts files, partly from JavaScript and partly by direct
 * calls. A test writes user files, calls open() so that the server makes a presenter which lists
 * them, and selects a translation by index; the two embedded ones take 0 and 1, so user
 * translations start at 2. Asking for rows() makes the current translation ready for editing:
 * edits, saves and merges come after it. The results are then read from the rows, from the files
 * on disk and from signal spies.
 */
#include "translation/TranslationsPresenter.h"
#include "translation/TranslationFile.h"
#include "translation/TranslationModel.h"
#include "translation/TranslationServer.h"
#include "translation/utils.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/WithoutPrivileges.h"
#include "tests/translation/TranslationRows.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QPointer>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

using qv::test::mapOf;
using translation::ContextMap;
using translation::TranslationModel;
using translation::TranslationsPresenter;

QString dataPath() { return qv::test::privateRoot() + QStringLiteral("/data/Quorvel"); }
// Builds the path without checking that the file exists; the tests also use it for the paths they
// expect in error messages.
QString userFile(const QString &name)
{
    return dataPath() + QStringLiteral("/lang/") + name + QStringLiteral(".ts");
}

// A failed ASSERT in here leaves this helper, not the test that called it.
void writeUserFile(const QString &name, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(dataPath() + QStringLiteral("/lang")));
    qv::test::writeAll(userFile(name), bytes);
}

// Reads the embedded English file itself, so a user file named "English" does not change the
// result.
ContextMap reference()
{
    return translation::parse(translation::utils::ReadAllFile(QStringLiteral(":/lang/English.ts")));
}

// Goes to the disk and past the presenter, so it shows what was saved, not what is being edited.
ContextMap readUserFile(const QString &name)
{
    return translation::parse(translation::utils::ReadAllFile(userFile(name)));
}

// The reference with every entry as `ok` and `text` say.
ContextMap referenceFilled(const QString &text, bool ok)
{
    // Contexts and keys stay as they are, which keeps the result aligned with the reference; just
    // the text and the finished mark of the entries are replaced.
    ContextMap map = reference();
    for (auto &context : map) {
        for (auto &entry : context)
            entry = { text, ok };
    }
    return map;
}

// A presenter made by the server, as the page gets it, reached from JavaScript as "p", so that
// its operations raise their errors as the page sees them. Every case starts without user
// translations.
class PresenterTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir(dataPath()).removeRecursively(); }

    // User files must be written before this call to appear in the list.
    TranslationsPresenter &open()
    {
        m_presenter = m_server.makeTranslationPresenter();
        // newQObject gives the engine ownership of a QObject without a parent. The global property
        // "p" keeps it from being garbage collected.
        m_engine.globalObject().setProperty(QStringLiteral("p"), m_engine.newQObject(m_presenter));
        return *m_presenter;
    }
    // Runs the script; the message of the error it raised, else "".
    QString run(const QString &script)
    {
        // A C++ caller of evaluate gets a script error as a result value, not as an exception. An
        // ordinary result is dropped here; value() is for those.
        const QJSValue result = m_engine.evaluate(script);
        return result.isError() ? result.property(QStringLiteral("message")).toString() : QString();
    }
    // An error becomes its own text here, so an operation that fails unexpectedly shows up as a
    // mismatch with, say, "true".
    QString value(const QString &script) { return m_engine.evaluate(script).toString(); }
    QStringList titles() const
    {
        QStringList list;
        for (const QVariant &record : m_presenter->translations())
            list.append(record.toMap().value(QStringLiteral("title")).toString());
        return list;
    }
    // QList::value gives an invalid QVariant for an index outside the list, so this returns ""
    // when there is no translation.
    QString currentName() const
    {
        return m_presenter->translations()
            .value(m_presenter->currentTranslationIndex())
            .toMap()
            .value(QStringLiteral("name"))
            .toString();
    }
    // Not to be called while currentTranslation() is null, as it is after a broken reference.
    QAbstractItemModel &rows() { return *m_presenter->currentTranslation(); }
    // The rows shown now, as maps of the message model.
    ContextMap shown()
    {
        // The map sorts by context and key, so comparing it tells which rows are there and what
        // they hold, but not their order. Rows hidden by a filter are left out.
        ContextMap map;
        for (int row = 0; row < rows().rowCount(); ++row) {
            const QModelIndex at = rows().index(row, 0);
            map[at.data(TranslationModel::ContextRole).toString()].insert(
                { at.data(TranslationModel::SourceRole).toString(),
                    at.data(TranslationModel::CommentRole).toString() },
                { at.data(TranslationModel::TranslationRole).toString(),
                    at.data(TranslationModel::OkRole).toBool() });
        }
        return map;
    }
    // Counts among the rows the filter lets through; a marked row that is hidden is not counted.
    int modifiedRows()
    {
        int count = 0;
        for (int row = 0; row < rows().rowCount(); ++row)
            count += rows().index(row, 0).data(TranslationModel::ModifiedRole).toBool() ? 1 : 0;
        return count;
    }

    // Members are destroyed in reverse order: the server goes before the engine, and the presenter
    // goes with the engine that owns it.
    QJSEngine m_engine;
    TranslationServer m_server { dataPath(), QStringLiteral("https://example.com/translations") };
    // Does not own the presenter; it turns null when the engine deletes it.
    QPointer<TranslationsPresenter> m_presenter;
};

TEST_F(PresenterTest, listsBuiltInTranslationsFirstTitledEmbeddedThenUserOnesByName)
{
    // Written in another order than the list is expected in, so the sorting by name is really
    // tested.
    writeUserFile(QStringLiteral("b"), translation::make({}));
    writeUserFile(QStringLiteral("A"), translation::make({}));
    writeUserFile(QStringLiteral("broken"), "<TS><context");
    TranslationsPresenter &p = open();
    EXPECT_EQ(titles(),
        QStringList({ QStringLiteral("English (embedded)"), QStringLiteral("Русский (embedded)"),
            QStringLiteral("A"), QStringLiteral("b") }))
        << "a user file that cannot be read is left out";
    EXPECT_EQ(p.helpUrl(), QStringLiteral("https://example.com/translations"));
    EXPECT_EQ(p.loadError(), QString());
    EXPECT_EQ(p.currentTranslationIndex(), 0);

    // Every translation is aligned with the reference: an empty user file shows every message.
    p.setCurrentTranslationIndex(2);
    // The comparison covers texts and finished marks too, not just the keys.
    EXPECT_EQ(shown(), reference());
    // Four translations are listed, so 99 is brought down to 3, and -5 below is raised to 0.
    p.setCurrentTranslationIndex(99);
    EXPECT_EQ(p.currentTranslationIndex(), 3) << "the index stays within the list";
    p.setCurrentTranslationIndex(-5);
    EXPECT_EQ(p.currentTranslationIndex(), 0);
}

TEST_F(PresenterTest, cloningEnglishGivesAUserTranslationOfEveryMessageEmptyAndUnfinished)
{
    TranslationsPresenter &p = open();
    // One clone changes both the list and the index; the spies check that each change is announced
    // once, not once per step.
    QSignalSpy listChanged(&p, &TranslationsPresenter::translationsChanged);
    QSignalSpy currentChanged(&p, &TranslationsPresenter::currentTranslationIndexChanged);

    EXPECT_EQ(run(QStringLiteral("p.clone('English', 'Mine')")), QString());
    EXPECT_EQ(readUserFile(QStringLiteral("Mine")), referenceFilled(QString(), false));
    EXPECT_EQ(titles().last(), QStringLiteral("Mine"));
    EXPECT_EQ(currentName(), QStringLiteral("Mine")) << "the clone becomes current";
    EXPECT_EQ(listChanged.count(), 1);
    EXPECT_EQ(currentChanged.count(), 1);
    // Made for a script, which would own it; none receives this one.
    const std::unique_ptr<TranslationsPresenter> later(m_server.makeTranslationPresenter());
    // The two embedded translations and "Mine" make 3.
    EXPECT_EQ(later->translations().size(), 3) << "a presenter made later finds the clone";
}

// One script run against the same starting state, with all it should leave behind: the error, the
// current translation and the folder's content.
struct TranslationNameCase
{
    const char *what;
    const char *script;
    const char *error; // "" for success
    const char *current; // the current translation's name afterwards
    // File names in code unit order, so "a_b.ts" comes after "Unreadable.ts".
    std::vector<const char *> userFiles;
};

void PrintTo(const TranslationNameCase &c, std::ostream *out) { *out << c.what; }

// Each case starts from the user translations "Alpha" and "Gamma" (both finished copies), with
// "Gamma" current and one of its rows edited but not saved.
class NameTest : public PresenterTest, public ::testing::WithParamInterface<TranslationNameCase>
{
};

TEST_P(NameTest, clonesAndRenamesUnderCleanUnusedNames)
{
    const TranslationNameCase &c = GetParam();
    writeUserFile(QStringLiteral("Alpha"), translation::make(referenceFilled("a", true)));
    writeUserFile(QStringLiteral("Gamma"), translation::make(referenceFilled("g", true)));
    // Gets no record in the list, as it can't be parsed, but its file still occupies the name.
    writeUserFile(QStringLiteral("Unreadable"), "not a translation");
    TranslationsPresenter &p = open();
    // English is 0, Русский 1, Alpha 2 and Gamma 3; the unreadable file takes no index.
    p.setCurrentTranslationIndex(3);
    ASSERT_EQ(currentName(), QStringLiteral("Gamma"));
    // Context and source go into single-quoted script strings, so the first row must not contain
    // an apostrophe, a backslash or a line break. It must also have no comment, because the edit
    // passes ''.
    const QModelIndex first = rows().index(0, 0);
    run(QStringLiteral("p.updateCurrentTranslationItem('%1', '%2', 'edited', '', true)")
            .arg(first.data(TranslationModel::ContextRole).toString(),
                first.data(TranslationModel::SourceRole).toString()));
    // Makes sure that the edit reached a row: an update for a message that does not exist changes
    // nothing and raises nothing.
    ASSERT_EQ(modifiedRows(), 1);

    // Runs with the edit still pending, so it also shows that unsaved edits don't block a clone or
    // a rename.
    EXPECT_EQ(run(QString::fromUtf8(c.script)), QString::fromUtf8(c.error));
    EXPECT_EQ(currentName(), QString::fromUtf8(c.current));
    QStringList files = QDir(dataPath() + QStringLiteral("/lang")).entryList(QDir::Files);
    // QString's operator< compares code units, so the order does not depend on the locale of the
    // machine.
    std::sort(files.begin(), files.end());
    QStringList expected;
    for (const char *file : c.userFiles)
        expected.append(QString::fromUtf8(file));
    EXPECT_EQ(files, expected);
}

// Names are matched in any letter case, both to find the source ("english" clones English) and to
// find clashes: "GAMMA" clashes with the very translation being renamed. "Unreadable" is not in
// the list but is refused, so the files count as well. After a refusal, "Gamma" stays current and
// the folder is unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, NameTest,
    ::testing::Values(TranslationNameCase { "a clone goes between the user translations by name",
                          "p.clone('english', 'Beta')", "", "Beta",
                          { "Alpha.ts", "Beta.ts", "Gamma.ts", "Unreadable.ts" } },
        TranslationNameCase { "a slash in a new name becomes an underscore",
            "p.clone('Gamma', 'a/b')", "", "a_b",
            { "Alpha.ts", "Gamma.ts", "Unreadable.ts", "a_b.ts" } },
        TranslationNameCase { "a clone name in use ignoring letter case",
            "p.clone('Gamma', 'ENGLISH')",
            "Name \"ENGLISH\" is already used, try choosing a different one.", "Gamma",
            { "Alpha.ts", "Gamma.ts", "Unreadable.ts" } },
        TranslationNameCase { "a user file that could not be read is not overwritten",
            "p.clone('Gamma', 'Unreadable')",
            "Name \"Unreadable\" is already used, try choosing a different one.", "Gamma",
            { "Alpha.ts", "Gamma.ts", "Unreadable.ts" } },
        TranslationNameCase { "an empty name", "p.clone('Gamma', '')",
            "Enter a name for the translation.", "Gamma",
            { "Alpha.ts", "Gamma.ts", "Unreadable.ts" } },
        TranslationNameCase { "cloning what is not there", "p.clone('Delta', 'Epsilon')",
            "Can't clone \"Delta\": no such translation found!", "Gamma",
            { "Alpha.ts", "Gamma.ts", "Unreadable.ts" } },
        TranslationNameCase { "renaming moves the file", "p.rename('Gamma', 'Aardvark')", "",
            "Aardvark", { "Aardvark.ts", "Alpha.ts", "Unreadable.ts" } },
        TranslationNameCase { "the same name in other letter case", "p.rename('Gamma', 'GAMMA')",
            "Name \"GAMMA\" is already used, try choosing a different one.", "Gamma",
            { "Alpha.ts", "Gamma.ts", "Unreadable.ts" } },
        TranslationNameCase { "renaming a built-in translation", "p.rename('Русский', 'Mine')",
            "Can't rename \"Русский\": it is an embedded translation", "Gamma",
            { "Alpha.ts", "Gamma.ts", "Unreadable.ts" } },
        TranslationNameCase { "renaming what is not there", "p.rename('Delta', 'Mine')",
            "Can't rename \"Delta\": no such translation found!", "Gamma",
            { "Alpha.ts", "Gamma.ts", "Unreadable.ts" } }),
    qv::test::NameFromWhat());

// The user translations' folder may be written but not searched: whether a file has the new
// name can't be told, so a clone or a rename stops with the system's reason, before anything is
// written or moved, and the list stays as it was. Run without privileges, as a user meets it.
struct UnknownNameCase
{
    const char *what;
    // Takes the presenter directly instead of a script, so that the exception reaches the test.
    std::function<void(TranslationsPresenter &)> operation;
};

void PrintTo(const UnknownNameCase &c, std::ostream *out) { *out << c.what; }

class UnknownNameTest : public PresenterTest, public ::testing::WithParamInterface<UnknownNameCase>
{
};

TEST_P(UnknownNameTest, stopsWithTheSystemsReason)
{
    writeUserFile(QStringLiteral("Gamma"), translation::make(referenceFilled("g", true)));
    // Reached from C++: its failures come as exceptions.
    const std::unique_ptr<TranslationsPresenter> presenter(m_server.makeTranslationPresenter());
    // Taken before the folder is closed, to compare with the list after the failure.
    const QVariantList before = presenter->translations();
    // chmod needs the path as bytes in the file system's encoding.
    const QByteArray lang = QFile::encodeName(dataPath() + QStringLiteral("/lang"));
    // 0200 leaves the owner just the write bit. Without the execute bit no name inside the folder
    // can be looked up, so asking about "Beta.ts" fails with "Permission denied" instead of
    // answering yes or no.
    ASSERT_EQ(::chmod(lang.constData(), 0200), 0);
    QString failure;
    // The superuser passes over permission bits, so the operation has to run without those rights
    // to meet the failure.
    qv::test::runWithoutPrivileges([&] {
        // The exception is caught inside the lambda, so it does not travel through
        // runWithoutPrivileges. If none comes, the text stays empty and the comparison below
        // fails.
        try {
            GetParam().operation(*presenter);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
    });
    // The rights come back before the checks: listing the folder below needs them, and so does the
    // removal at the start of the next test.
    ASSERT_EQ(::chmod(lang.constData(), 0700), 0);
    // The path is that of the new name, "Beta", not of the source: the check of the target is what
    // stops the operation.
    EXPECT_EQ(failure,
        QStringLiteral("Can't open the file '%1' for writing: Permission denied.")
            .arg(userFile(QStringLiteral("Beta"))));
    EXPECT_EQ(QDir(dataPath() + QStringLiteral("/lang")).entryList(QDir::Files),
        QStringList { QStringLiteral("Gamma.ts") });
    EXPECT_EQ(presenter->translations(), before);
}

// Both operations aim at "Beta", because the test expects that path in the message.
INSTANTIATE_TEST_SUITE_P(Cases, UnknownNameTest,
    ::testing::Values(UnknownNameCase { "clone",
                          [](TranslationsPresenter &p) {
                              p.clone(QStringLiteral("Gamma"), QStringLiteral("Beta"));
                          } },
        UnknownNameCase { "rename",
            [](TranslationsPresenter &p) {
                p.rename(QStringLiteral("Gamma"), QStringLiteral("Beta"));
            } }),
    qv::test::NameFromWhat());

TEST_F(PresenterTest, aRenamedTranslationKeepsItsUnsavedEditsAndAClonePicksTheStoredMap)
{
    writeUserFile(QStringLiteral("Gamma"), translation::make(referenceFilled("g", true)));
    TranslationsPresenter &p = open();
    p.setCurrentTranslationIndex(2);
    const QModelIndex first = rows().index(0, 0);
    // The texts are copied out of the index at once; a QModelIndex is not meant to be kept while
    // the model may change.
    const QString context = first.data(TranslationModel::ContextRole).toString();
    const QString source = first.data(TranslationModel::SourceRole).toString();
    // Leaves the row with "edited" and unfinished, so it differs from the stored "g", finished, in
    // both parts.
    run(QStringLiteral("p.updateCurrentTranslationItem('%1', '%2', 'edited', '', false)")
            .arg(context, source));

    ASSERT_EQ(run(QStringLiteral("p.rename('Gamma', 'Delta')")), QString());
    // The mark and the text survive, so renaming keeps the edited rows instead of reading the
    // moved file again.
    EXPECT_EQ(modifiedRows(), 1);
    EXPECT_EQ(rows().index(0, 0).data(TranslationModel::TranslationRole), QStringLiteral("edited"));

    // Clones under the new name while the edit is still pending.
    ASSERT_EQ(run(QStringLiteral("p.clone('Delta', 'Epsilon')")), QString());
    EXPECT_EQ(readUserFile(QStringLiteral("Epsilon")), referenceFilled("g", true))
        << "the clone holds what was saved, not the unsaved edits";
}

TEST_F(PresenterTest, savingWritesTheEditsAsAFileThatReadsBackEqual)
{
    TranslationsPresenter &p = open();
    ASSERT_EQ(run(QStringLiteral("p.clone('English', 'Mine')")), QString());
    // Starts from what the clone stored and then takes the same edits as the presenter, so it can
    // be compared with both file and rows.
    ContextMap expected = referenceFilled(QString(), false);
    const QString context = expected.firstKey();
    const translation::TranslationKey key = expected.first().firstKey();
    const translation::TranslationKey last = expected.last().lastKey();
    // The line break and, below, the characters "<", ">", "&" and "'" have to survive being
    // written as XML and read back.
    expected[context][key] = { QStringLiteral("Первый\nдве строки"), true };
    expected[expected.lastKey()][last] = { QStringLiteral("<не готово> & 'кавычки'"), false };

    QSignalSpy updated(&p, &TranslationsPresenter::currentTranslationUpdated);
    // Called for its effect: the updates below need the rows of the clone to be there.
    rows();
    p.updateCurrentTranslationItem(
        context, key.source, QStringLiteral("Первый\nдве строки"), key.comment, true);
    p.updateCurrentTranslationItem(expected.lastKey(), last.source,
        QStringLiteral("<не готово> & 'кавычки'"), last.comment, false);
    // No row has this context, so no row changes, yet the update is announced: the spy counts 3
    // while 2 rows are marked.
    p.updateCurrentTranslationItem(
        QStringLiteral("No Context"), QStringLiteral("No text"), QStringLiteral("x"), {}, true);
    EXPECT_EQ(updated.count(), 3);
    EXPECT_EQ(modifiedRows(), 2) << "a message that is not there changes nothing";
    EXPECT_EQ(value(QStringLiteral("p.hasUnsavedEdits()")), QStringLiteral("true"));

    EXPECT_EQ(value(QStringLiteral("p.saveEditing()")), QStringLiteral("true"));
    // Read from disk, which shows that both edits reached the file and the other entries stayed as
    // they were.
    EXPECT_EQ(readUserFile(QStringLiteral("Mine")), expected);
    EXPECT_EQ(modifiedRows(), 0) << "saving clears the marks";
    EXPECT_EQ(value(QStringLiteral("p.hasUnsavedEdits()")), QStringLiteral("false"));

    // The saved state is what cancelling returns to.
    p.updateCurrentTranslationItem(context, key.source, QStringLiteral("later"), key.comment, true);
    // The spy has to be set before cancelling, while the edited model is still the current one.
    QSignalSpy dropped(p.currentTranslation(), &QObject::destroyed);
    QSignalSpy currentChanged(&p, &TranslationsPresenter::currentTranslationIndexChanged);
    // Keeps -1 if the signal never comes, which tells that apart from 0, "announced before the
    // model was destroyed".
    int droppedWhenAnnounced = -1;
    QObject::connect(&p, &TranslationsPresenter::currentTranslationIndexChanged,
        [&] { droppedWhenAnnounced = dropped.count(); });
    ASSERT_EQ(run(QStringLiteral("p.cancelEditing()")), QString());
    EXPECT_EQ(droppedWhenAnnounced, 0) << "the page never holds a freed model";
    // The index keeps its value, but the signal is still needed: it tells the page to fetch the
    // new model.
    EXPECT_EQ(currentChanged.count(), 1);
    EXPECT_EQ(dropped.count(), 1) << "the edited model is dropped";
    // Asks for the rows again and gets them from the saved state: "later" is gone and "Первый\nдве
    // строки" is back.
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(modifiedRows(), 0);
}

TEST_F(PresenterTest, operationsOnBuiltInTranslationsAndFailedSavesAreRefused)
{
    TranslationsPresenter &p = open();
    // The rows of embedded English are asked for first, so the refusals below come from its being
    // embedded and not from rows that are not ready.
    rows();
    EXPECT_EQ(run(QStringLiteral("p.saveEditing()")),
        QStringLiteral("Can't save embedded translation, please report this to support."));
    EXPECT_EQ(run(QStringLiteral("p.deleteTranslation()")),
        QStringLiteral("Can't delete embedded translation"));
    EXPECT_EQ(run(QStringLiteral("p.mergeTranslation('/nowhere.ts')")),
        QStringLiteral("Can't merge into embedded translation"));
    EXPECT_EQ(run(QStringLiteral("p.translationPath()")),
        QStringLiteral("Can't get the path of embedded translation"));

    // The clone becomes current without its rows having been asked for, which is the "not ready"
    // state that saving and merging refuse.
    ASSERT_EQ(run(QStringLiteral("p.clone('English', 'Mine')")), QString());
    EXPECT_EQ(run(QStringLiteral("p.saveEditing()")),
        QStringLiteral("The translation is not ready to be saved, please report this to support."));
    EXPECT_EQ(run(QStringLiteral("p.mergeTranslation('/nowhere.ts')")),
        QStringLiteral(
            "The translation is not ready to be merged, please report this to support."));
    // The path, in contrast, is available without the rows.
    EXPECT_EQ(value(QStringLiteral("p.translationPath()")), userFile(QStringLiteral("Mine")));

    // A folder in the file's place: the file cannot be written.
    rows();
    // The empty comment has to match the key of the first message, else no row would be marked
    // below.
    p.updateCurrentTranslationItem(reference().firstKey(), reference().first().firstKey().source,
        QStringLiteral("x"), {}, true);
    ASSERT_TRUE(QFile::remove(userFile(QStringLiteral("Mine"))));
    // A folder can't be opened as a file whatever the rights of the user, so this failure needs no
    // change of permissions.
    ASSERT_TRUE(QDir().mkpath(userFile(QStringLiteral("Mine"))));
    EXPECT_EQ(run(QStringLiteral("p.saveEditing()")),
        QStringLiteral("Can't open the file '%1' for writing: Filename refers to a directory.")
            .arg(userFile(QStringLiteral("Mine"))));
    EXPECT_EQ(modifiedRows(), 1) << "the edits stay marked";
    EXPECT_EQ(value(QStringLiteral("p.hasUnsavedEdits()")), QStringLiteral("true"));
    // QFile::remove does not remove folders, so deleting fails as well, and the translation stays
    // in the list and current.
    EXPECT_EQ(run(QStringLiteral("p.deleteTranslation()")),
        QStringLiteral("Unable to delete translation at \"%1\"")
            .arg(userFile(QStringLiteral("Mine"))));
    EXPECT_EQ(currentName(), QStringLiteral("Mine"));
}

TEST_F(PresenterTest, deletingTheLastTranslationMakesTheNewLastOneCurrent)
{
    writeUserFile(QStringLiteral("Alpha"), translation::make({}));
    writeUserFile(QStringLiteral("Beta"), translation::make({}));
    TranslationsPresenter &p = open();
    // Beta is the last of four, at index 3. With it gone the highest index is 2, which is Alpha.
    p.setCurrentTranslationIndex(3);
    QSignalSpy listChanged(&p, &TranslationsPresenter::translationsChanged);

    ASSERT_EQ(run(QStringLiteral("p.deleteTranslation()")), QString());
    // Deleting takes the file from the disk, not just the record from the list.
    EXPECT_FALSE(QFile::exists(userFile(QStringLiteral("Beta"))));
    EXPECT_EQ(p.currentTranslationIndex(), 2);
    EXPECT_EQ(currentName(), QStringLiteral("Alpha"));
    EXPECT_EQ(listChanged.count(), 1);
    EXPECT_EQ(titles().size(), 3);
}

TEST_F(PresenterTest, aUserFileNamedLikeABuiltInOneShowsInBothRecords)
{
    // A user file goes before an embedded one of the same name, also when the embedded record is
    // selected. The titles still tell the two apart.
    writeUserFile(QStringLiteral("Русский"), translation::make(referenceFilled("u", true)));
    TranslationsPresenter &p = open();
    EXPECT_EQ(titles(),
        QStringList({ QStringLiteral("English (embedded)"), QStringLiteral("Русский (embedded)"),
            QStringLiteral("Русский") }));
    p.setCurrentTranslationIndex(1);
    EXPECT_EQ(shown(), referenceFilled("u", true));
    p.setCurrentTranslationIndex(2);
    EXPECT_EQ(shown(), referenceFilled("u", true));
}

TEST_F(PresenterTest, aBrokenReferenceLeavesNoTranslationAndSaysWhy)
{
    // The reference is looked up by name too, so this user file replaces the embedded English one.
    // Without a reference nothing can be aligned, and even the embedded Russian is not listed.
    writeUserFile(QStringLiteral("English"), "<TS><context><name>broken");
    TranslationsPresenter &p = open();
    EXPECT_EQ(p.loadError(), QStringLiteral("Can't parse the XML data of the translation file"));
    EXPECT_TRUE(p.translations().isEmpty());
    // rows() must not be used in this test, as it would dereference this null pointer.
    EXPECT_EQ(p.currentTranslation(), nullptr);
    // With an empty list the index stays 0, whatever is asked for.
    p.setCurrentTranslationIndex(1);
    EXPECT_EQ(p.currentTranslationIndex(), 0);
    // Having no translation at all is refused with the same message as an embedded one.
    EXPECT_EQ(run(QStringLiteral("p.saveEditing()")),
        QStringLiteral("Can't save embedded translation, please report this to support."));
    // Cancelling and updating do nothing without a translation. Both calls stand in one script, so
    // an error from either would show in the result.
    EXPECT_EQ(run(QStringLiteral(
                  "p.cancelEditing(); p.updateCurrentTranslationItem('a', 'b', 'c', '', true)")),
        QString());
}

// One message before the merge, in the incoming file, and after it; the Ok fields are the finished
// marks.
struct MergeCase
{
    const char *what;
    const char *row;
    bool rowOk;
    const char *incoming;
    bool incomingOk;
    const char *after;
    bool afterOk;
    // Whether the row is marked as edited; it is true just where the merge changes the entry.
    bool modified;
};

void PrintTo(const MergeCase &c, std::ostream *out) { *out << c.what; }

class MergeTest : public PresenterTest, public ::testing::WithParamInterface<MergeCase>
{
};

TEST_P(MergeTest, takesIncomingEntriesUnlessAFinishedRowWouldGetAnUnfinishedOne)
{
    const MergeCase &c = GetParam();
    // The other messages are empty and unfinished and are not in the incoming file, so the merge
    // must leave them alone.
    ContextMap own = referenceFilled(QString(), false);
    const QString context = own.firstKey();
    const translation::TranslationKey key = own.first().firstKey();
    own[context][key] = { QString::fromUtf8(c.row), c.rowOk };
    writeUserFile(QStringLiteral("Mine"), translation::make(own));
    // Lies outside the user folder, so it does not appear as a translation itself.
    const QString incoming = qv::test::privateRoot() + QStringLiteral("/incoming.ts");
    // Besides the entry: one of a context the reference lacks, which has no row.
    qv::test::writeAll(incoming,
        translation::make(
            { { context, { { key, { QString::fromUtf8(c.incoming), c.incomingOk } } } },
                { QStringLiteral("Nowhere"),
                    { { { QStringLiteral("x"), {} }, { QStringLiteral("y"), true } } } } }));
    TranslationsPresenter &p = open();
    // "Mine" is the one user translation, after the two embedded ones.
    p.setCurrentTranslationIndex(2);
    rows();

    ASSERT_EQ(run(QStringLiteral("p.mergeTranslation('%1')").arg(incoming)), QString());
    // Has no "Nowhere" context: the incoming entry without a row must not add one.
    ContextMap expected = own;
    expected[context][key] = { QString::fromUtf8(c.after), c.afterOk };
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(modifiedRows(), c.modified ? 1 : 0);
    // The file still holds the entries from before the merge; keeping the result would take a
    // save.
    EXPECT_EQ(readUserFile(QStringLiteral("Mine")), own) << "merging does not save";
}

// Of the pairs of marks tried here, one is refused: "Нет", finished, against "Да", unfinished,
// stays "Нет". In the last case the incoming entry equals the row, so nothing is marked as edited.
INSTANTIATE_TEST_SUITE_P(Cases, MergeTest,
    ::testing::Values(
        MergeCase { "finished over unfinished", "", false, "Да", true, "Да", true, true },
        MergeCase { "finished over another finished", "Нет", true, "Да", true, "Да", true, true },
        MergeCase {
            "unfinished over another unfinished", "Нет", false, "Да", false, "Да", false, true },
        MergeCase {
            "unfinished never over finished", "Нет", true, "Да", false, "Нет", true, false },
        MergeCase { "the same entry", "Да", true, "Да", true, "Да", true, false }),
    qv::test::NameFromWhat());

TEST_F(PresenterTest, mergingAFileThatCannotBeReadSaysWhy)
{
    // An empty file is enough, because its rows come from aligning it with the reference.
    writeUserFile(QStringLiteral("Mine"), translation::make({}));
    TranslationsPresenter &p = open();
    p.setCurrentTranslationIndex(2);
    rows();
    EXPECT_EQ(
        run(QStringLiteral("p.mergeTranslation('%1')").arg(qv::test::privateRoot() + "/none.ts")),
        QStringLiteral("Can't open the file '%1' for reading: No such file or directory.")
            .arg(qv::test::privateRoot() + "/none.ts"));
    const QString bad = qv::test::privateRoot() + QStringLiteral("/bad.ts");
    // Well-formed XML whose root is not TS, so it passes the parser and fails the check of the
    // format.
    qv::test::writeAll(bad, "<context/>");
    EXPECT_EQ(run(QStringLiteral("p.mergeTranslation('%1')").arg(bad)),
        QStringLiteral("The translation file has incorrect format"));
    // A merge that fails while reading leaves the rows unmarked.
    EXPECT_EQ(modifiedRows(), 0);
}

struct FilterCase
{
    const char *what;
    // Passed as typed; spaces around it are ignored, as the case " SAVE " shows.
    const char *filter;
    bool hideTranslated;
    // In the order of the rows, which the test compares as well.
    std::vector<const char *> sources; // the rows shown
};

void PrintTo(const FilterCase &c, std::ostream *out) { *out << c.what; }

class FilterTest : public PresenterTest, public ::testing::WithParamInterface<FilterCase>
{
};

// The user translation "Mine" over a reference of its own: the user file "English.ts".
TEST_P(FilterTest, findsTextInAnyColumnInAnyLetterCase)
{
    const FilterCase &c = GetParam();
    // The columns are context, source, comment, translation and finished mark. Two messages are
    // finished and two are not, one of each per context.
    const ContextMap own = mapOf({
        { "Main Window", "Open File", "", "Открыть файл", true },
        { "Main Window", "Save", "menu", "Сохранить", false },
        { "Export", "Export scene", "", "", false },
        { "Export", "Saved %1", "", "Сохранено %1", true },
    });
    // As the reference, this file limits the rows to these four messages, so the cases don't
    // depend on the embedded texts.
    writeUserFile(QStringLiteral("English"), translation::make(own));
    writeUserFile(QStringLiteral("Mine"), translation::make(own));
    TranslationsPresenter &p = open();
    // The user file "English" has a record of its own at index 2, which moves "Mine" to 3.
    p.setCurrentTranslationIndex(3);
    ASSERT_EQ(currentName(), QStringLiteral("Mine"));
    QSignalSpy filterChanged(&p, &TranslationsPresenter::filterChanged);
    QSignalSpy updated(&p, &TranslationsPresenter::currentTranslationUpdated);

    p.setFilter(QString::fromUtf8(c.filter));
    p.setHideTranslated(c.hideTranslated);
    QStringList sources;
    for (int row = 0; row < rows().rowCount(); ++row)
        sources.append(rows().index(row, 0).data(TranslationModel::SourceRole).toString());
    QStringList expected;
    for (const char *source : c.sources)
        expected.append(QString::fromUtf8(source));
    EXPECT_EQ(sources, expected);
    // Reads the first row as the page does; get(0) gives undefined when no row is left.
    EXPECT_EQ(value(QStringLiteral("p.currentTranslation.get(0).source")),
        expected.isEmpty() ? QStringLiteral("undefined") : expected.first());
    // A signal is due for each setting that really changes. "sav" with hiding gives 2, " SAVE "
    // without it gives 1, and an empty filter with false gives 0, since both equal the initial
    // state.
    const int changes
        = (QString::fromUtf8(c.filter).trimmed().isEmpty() ? 0 : 1) + (c.hideTranslated ? 1 : 0);
    EXPECT_EQ(filterChanged.count(), changes);
    EXPECT_EQ(updated.count(), changes);

    // Another translation shown takes the same filter.
    p.setCurrentTranslationIndex(2);
    EXPECT_EQ(rows().rowCount(), expected.size());
}

// Rows are sorted by context and then by source, so "Export" comes before "Main Window". The
// filter "export" keeps "Saved %1" because of its context. "sav" matches "Saved %1" and "Save";
// hiding finished rows then drops the first and leaves "Save".
INSTANTIATE_TEST_SUITE_P(Cases, FilterTest,
    ::testing::Values(
        FilterCase { "no filter", "", false, { "Export scene", "Saved %1", "Open File", "Save" } },
        FilterCase { "capitals find lower case", " SAVE ", false, { "Saved %1", "Save" } },
        FilterCase { "a context", "export", false, { "Export scene", "Saved %1" } },
        FilterCase { "a translation", "файл", false, { "Open File" } },
        FilterCase { "a comment", "MENU", false, { "Save" } },
        FilterCase { "hiding finished rows", "", true, { "Export scene", "Save" } },
        FilterCase { "both", "sav", true, { "Save" } },
        FilterCase { "nothing found", "zzz", false, {} }),
    qv::test::NameFromWhat());

} // namespace
