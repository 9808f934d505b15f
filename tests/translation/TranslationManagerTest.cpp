/*
 * Checks how translations are stored, looked up and switched on, along with the file and locale
 * helpers beneath them. The manager cases share one data folder, which the fixture deletes before
 * each case, and compare the manager's answers and error texts with files written or read
 * directly. An active translation and the system locale belong to the whole process, so the cases
 * that change them put English back before later ones run. The table cases send rows through one
 * check and name the row that failed. The closing cases pin down the error texts of reading and
 * saving and what a failed save must leave untouched.
 */
#include "translation/TranslationManager.h"
#include "translation/QtTranslations.h"
#include "translation/TranslationFile.h"
#include "translation/translate.h"
#include "translation/utils.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"
#include "tests/translation/TranslationRows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTime>
#include <QTranslator>

#include <sys/stat.h>

#include <vector>

namespace {

using qv::test::errorOf;
using qv::test::mapOf;
using translation::TranslationManager;
namespace utils = translation::utils;

// The message of a read of `path` that found no file: it names the file and the reason.
std::string cantOpen(const QString &path)
{
    // This is the English text, so it matches only while no translation is active; the case that
    // activates Russian spells out the Russian message instead.
    return QStringLiteral("Can't open the file '%1' for reading: No such file or directory.")
        .arg(path)
        .toStdString();
}

QString dataPath() { return qv::test::privateRoot() + QStringLiteral("/data/Quorvel"); }
QString langPath() { return dataPath() + QStringLiteral("/lang"); }

// ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper before
// anything is written.
void writeUserFile(const QString &fileName, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(langPath()));
    qv::test::writeAll(langPath() + QLatin1Char('/') + fileName, bytes);
}

// Every case starts without a data folder; a test process may run several cases.
class TranslationManagerTest : public ::testing::Test
{
protected:
    // Runs before the case body builds its manager, so the constructor meets a missing folder too.
    // Removing a folder that isn't there does nothing.
    void SetUp() override { QDir(dataPath()).removeRecursively(); }
};

// Names are listed without their ending. The user list has to be empty, not an error, while its
// folder is missing, and a path can be asked for a translation that doesn't exist yet.
TEST_F(TranslationManagerTest, filesTheBuiltInTranslations)
{
    TranslationManager manager(dataPath());
    EXPECT_EQ(manager.embeddedTranslations(), QStringList { QStringLiteral("English") });
    EXPECT_EQ(manager.communityTranslations(), QStringList { QStringLiteral("Русский") });
    EXPECT_EQ(manager.userTranslations(), QStringList());
    EXPECT_EQ(manager.userDir().absolutePath(), langPath());
    EXPECT_EQ(manager.userTranslationFilePath(QStringLiteral("Mine")),
        langPath() + QStringLiteral("/Mine.ts"));
}

TEST_F(TranslationManagerTest, firstSaveCreatesTheUserFolder)
{
    TranslationManager manager(dataPath());
    // Checked after the manager is built: constructing it must not create the folder, only the
    // save below may.
    ASSERT_FALSE(QDir(langPath()).exists());
    // The comment is a null pointer, and the map read back must still equal this one, so a message
    // without a comment has to survive the round trip.
    const translation::ContextMap map = mapOf({ { "E", "A", nullptr, "а", true } });

    manager.saveTranslation(QStringLiteral("Mine"), map);

    // Read without the manager, so the bytes on disk are compared with what make() gives rather
    // than with the manager's own reading.
    EXPECT_EQ(qv::test::readAll(langPath() + QStringLiteral("/Mine.ts")), translation::make(map));
    EXPECT_EQ(manager.userTranslations(), QStringList { QStringLiteral("Mine") });
    EXPECT_EQ(manager.readTranslation(QStringLiteral("Mine")), map);
}

TEST_F(TranslationManagerTest, listsUserFilesAfreshInCodeUnitOrder)
{
    // The manager exists before the files do, so a list remembered from construction would come
    // out empty below.
    TranslationManager manager(dataPath());
    // b.ts and B.ts are two files only where the file system tells upper from lower case.
    writeUserFile(QStringLiteral("b.ts"), translation::make({}));
    writeUserFile(QStringLiteral("B.ts"), translation::make({}));
    writeUserFile(QStringLiteral("a.b.ts"), translation::make({}));
    writeUserFile(QStringLiteral("notes.txt"), "not a translation");
    // A folder with the right ending must be left out, just as the file with another ending is.
    ASSERT_TRUE(QDir(langPath()).mkpath(QStringLiteral("folder.ts")));

    // Code units give 'B' (0x42) before 'a' (0x61) before 'b' (0x62); an order that ignores case
    // would start with a.b. Only the last ending is cut, so a.b.ts is listed as a.b.
    EXPECT_EQ(manager.userTranslations(),
        (QStringList { QStringLiteral("B"), QStringLiteral("a.b"), QStringLiteral("b") }));
}

TEST_F(TranslationManagerTest, userFileWinsOverTheBuiltInOne)
{
    TranslationManager manager(dataPath());
    const translation::ContextMap own = mapOf({ { "Mine", "Only", nullptr, "Моё", true } });
    // Without this the equality after the save would prove nothing, as the built-in map could
    // already be the same.
    ASSERT_NE(manager.readTranslation(QStringLiteral("English")), own);

    manager.saveTranslation(QStringLiteral("English"), own);

    EXPECT_EQ(manager.readTranslation(QStringLiteral("English")), own);
    // The reference follows the user's English as well, while the other built-in translation stays
    // as it was.
    EXPECT_EQ(manager.referenceTranslation(), own);
    EXPECT_NE(manager.readTranslation(QStringLiteral("Русский")), own);
}

TEST_F(TranslationManagerTest, namesAreLookedUpAsGiven)
{
    TranslationManager manager(dataPath());
    writeUserFile(
        QStringLiteral("a,b.ts"), translation::make(mapOf({ { "E", "A", "", "a", true } })));

    // A user file is found under its own name; a resource only under the sanitised one.
    EXPECT_EQ(errorOf([&] { manager.readTranslation(QStringLiteral("a,b")); }), "no error");
    EXPECT_EQ(errorOf([&] { manager.readTranslation(QStringLiteral("Klingon")); }),
        cantOpen(QStringLiteral(":/lang/Klingon.ts")));
    // Two dots become one underscore and each slash another: "../lang/Русский" turns into
    // "_/lang/Русский" and then "__lang_Русский". Left as it was, the name could lead back to the
    // built-in Russian file.
    EXPECT_EQ(errorOf([&] { manager.readTranslation(QStringLiteral("../lang/Русский")); }),
        cantOpen(QStringLiteral(":/lang/__lang_Русский.ts")));
    // Neither case nor a leading blank is forgiven: both names below differ from "English" by just
    // that and find nothing.
    EXPECT_EQ(errorOf([&] { manager.readTranslation(QStringLiteral("english")); }),
        cantOpen(QStringLiteral(":/lang/english.ts")));
    EXPECT_EQ(errorOf([&] { manager.readTranslation(QStringLiteral(" English")); }),
        cantOpen(QStringLiteral(":/lang/ English.ts")));
}

TEST_F(TranslationManagerTest, brokenUserFileFailsWithTheParseError)
{
    // The two files fail at different stages. The first never closes its elements, so it isn't XML
    // at all; the second is well-formed but has the wrong root element.
    TranslationManager manager(dataPath());
    writeUserFile(QStringLiteral("Broken.ts"), "<TS><context>");
    writeUserFile(QStringLiteral("Wrong.ts"), "<context/>");
    EXPECT_EQ(errorOf([&] { manager.readTranslation(QStringLiteral("Broken")); }),
        "Can't parse the XML data of the translation file");
    EXPECT_EQ(errorOf([&] { manager.readTranslation(QStringLiteral("Wrong")); }),
        "The translation file has incorrect format");
}

TEST_F(TranslationManagerTest, savedFileNeverLeavesTheUserFolder)
{
    TranslationManager manager(dataPath());
    // A save refuses such a name instead of replacing characters as the resource lookup does.
    // "../escaped" would land directly in the data folder, which is why the file is looked for
    // there.
    EXPECT_EQ(errorOf([&] { manager.saveTranslation(QStringLiteral("../escaped"), {}); }),
        "The translation name can't be used as a file name.");
    EXPECT_FALSE(QFile::exists(dataPath() + QStringLiteral("/escaped.ts")));
    // This path would stay inside the user folder, yet it is refused too, and before a subfolder
    // is made for it.
    EXPECT_EQ(errorOf([&] { manager.saveTranslation(QStringLiteral("sub/inner"), {}); }),
        "The translation name can't be used as a file name.");
    EXPECT_FALSE(QFile::exists(langPath() + QStringLiteral("/sub")));
}

TEST_F(TranslationManagerTest, activatesTheNamedTranslationForTheWholeProcess)
{
    TranslationManager manager(dataPath());
    // A blank name is no error and installs nothing, so texts come back as written in the source.
    manager.activateTranslation(QStringLiteral(" \t"));
    EXPECT_EQ(translate("Main Window", "Untitled"), "Untitled");
    // The blank in front is not trimmed for the lookup. The failure must leave the process as it
    // was, which the next checks confirm before the real activation.
    EXPECT_EQ(errorOf([&] { manager.activateTranslation(QStringLiteral(" Русский")); }),
        cantOpen(QStringLiteral(":/lang/ Русский.ts")));
    EXPECT_EQ(translate("Main Window", "Untitled"), "Untitled");
    // Qt's own buttons and file dialogs.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");

    manager.activateTranslation(QStringLiteral("Русский"));

    EXPECT_EQ(translate("Main Window", "Untitled"), "Без названия");
    // A message the translation doesn't hold falls back to its source text.
    EXPECT_EQ(translate("Main Window", "Not a message"), "Not a message");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Отмена");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Перейти к:");
    // The toolbox's file texts too.
    EXPECT_EQ(errorOf([] { utils::ReadAllFile(langPath() + QStringLiteral("/none.ts")); }),
        QStringLiteral("Не удалось открыть файл «%1» для чтения: Нет такого файла или папки.")
            .arg(langPath() + QStringLiteral("/none.ts"))
            .toStdString());
    // And the dates Qt shows by itself.
    EXPECT_EQ(QLocale::system().toString(QDate(2026, 12, 17), QLocale::LongFormat),
        "четверг, 17 декабря 2026 г.");
    // The later tests of this process read English, with the system's dates.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>());
    // The dates don't hang on the translators just deleted, so they are put back separately.
    translation::useLanguageDates(QStringLiteral("English"));
    EXPECT_EQ(translate("Main Window", "Untitled"), "Untitled");
}

struct LanguageCase
{
    const char *name;
    QLocale::Language language;
};

TEST(QtTranslations, translationsAreNamedAfterTheirLanguageInItsOwnOrInEnglish)
{
    // Case and surrounding blanks don't matter here, unlike in the manager's lookup by name.
    // AnyLanguage stands for no match; "C", QLocale's name for its neutral locale, must count as
    // none as well.
    const LanguageCase cases[] = { { "English", QLocale::English }, { "Русский", QLocale::Russian },
        { "русский", QLocale::Russian }, { "Russian", QLocale::Russian },
        { "Deutsch", QLocale::German }, { " Français ", QLocale::French },
        { "My Words", QLocale::AnyLanguage }, { "", QLocale::AnyLanguage },
        { "C", QLocale::AnyLanguage } };
    for (const LanguageCase &row : cases)
        EXPECT_EQ(translation::languageNamed(QString::fromUtf8(row.name)), row.language)
            << row.name;
}

// The locale variables of the process, only LANG set while it lives; afterwards they are as
// they were, and Qt has read them afresh.
class SystemLocale
{
public:
    SystemLocale()
    {
        // LC_ALL and the LC_ variables take precedence over LANG, so all must go for LANG to
        // decide alone. Whether a variable was set is kept apart from its value, since an unset
        // one and an empty one both read as empty.
        for (const char *name : kNames) {
            m_saved.push_back({ name, qEnvironmentVariableIsSet(name), qgetenv(name) });
            qunsetenv(name);
        }
    }
    ~SystemLocale()
    {
        for (const sSaved &saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
        // Must follow the loop, or Qt would go on with the values of the test.
        rereadBySystemLocale();
    }
    // A copy would restore the variables a second time when it is destroyed.
    SystemLocale(const SystemLocale &) = delete;
    SystemLocale &operator=(const SystemLocale &) = delete;

    // Sets LANG; Qt reads it at once when it changed.
    static void setLanguage(const char *lang)
    {
        // Rereading switches to English by itself. Doing that between rows of one LANG would hide
        // whether the next language choice really takes the previous one back.
        if (qgetenv("LANG") == lang)
            return;
        qputenv("LANG", lang);
        rereadBySystemLocale();
    }

private:
    // Qt reads the variables again whenever another system locale takes over.
    static void rereadBySystemLocale()
    {
        // Russian first makes a different system locale take over whatever was chosen before;
        // English then gives the system's own dates back.
        translation::useLanguageDates(QStringLiteral("Русский"));
        translation::useLanguageDates(QStringLiteral("English"));
    }

    static constexpr const char *kNames[] = { "LC_ALL", "LANG", "LC_TIME", "LC_NUMERIC",
        "LC_MONETARY", "LC_MESSAGES", "LC_MEASUREMENT" };
    struct sSaved
    {
        // Points at a literal from kNames, which lives as long as the program.
        const char *name;
        bool set;
        QByteArray value;
    };
    std::vector<sSaved> m_saved;
};

struct DatesCase
{
    const char *what;
    const char *system; // LANG
    const char *chosen;
    const char *names; // January's long and standalone names, Saturday's name
    const char *date; // 17 January 2026, short
    const char *time; // 21:05, short
    // Both together, short, as the file dialogs show when a file was changed.
    const char *dateTime;
    const char *number; // 1234567.5, grouped
};

// Qt's system locale tells the dates in the chosen language and the numbers as the system does;
// English, the system's own language and names of no language leave the system's dates. The
// rows run in order, each after the one above: a language taken back gives the system's dates
// back. A new system locale has Qt read the environment afresh, so each change of LANG here
// comes with one, and the rows of one LANG after another are the ones that take a language back.
TEST(QtTranslations, datesReadInTheChosenLanguageAndNumbersAsTheSystemWrites)
{
    // On the Austrian system German keeps "Jänner", because the system already speaks the chosen
    // language. Numbers follow LANG in each row: Russian dates stand beside 1,234,567.5 in the
    // first and 1.234.567,5 in the third.
    const DatesCase cases[] = {
        { "Russian on an American system", "en_US.UTF-8", "Русский", "января январь суббота",
            "17.01.2026", "21:05", "17.01.2026 21:05", "1,234,567.5" },
        { "English again", "en_US.UTF-8", "English", "January January Saturday", "1/17/26",
            "9:05 PM", "1/17/26 9:05 PM", "1,234,567.5" },
        { "Russian on a German system", "de_DE.UTF-8", "Russian", "января январь суббота",
            "17.01.2026", "21:05", "17.01.2026 21:05", "1.234.567,5" },
        { "a translation of no language", "de_DE.UTF-8", "My Words", "Januar Januar Samstag",
            "17.01.26", "21:05", "17.01.26 21:05", "1.234.567,5" },
        { "German on an Austrian system", "de_AT.UTF-8", "Deutsch", "Jänner Jänner Samstag",
            "17.01.26", "21:05", "17.01.26 21:05", "1\u00a0234\u00a0567,5" },
        { "no language", "de_AT.UTF-8", "", "Jänner Jänner Samstag", "17.01.26", "21:05",
            "17.01.26 21:05", "1\u00a0234\u00a0567,5" },
        { "English on a Russian system", "ru_RU.UTF-8", "English", "января январь суббота",
            "17.01.2026", "21:05", "17.01.2026 21:05", "1\u00a0234\u00a0567,5" },
    };
    // Built before the first setLanguage call, so it saves the real variables and not those of a
    // row.
    const SystemLocale system;
    for (const DatesCase &row : cases) {
        SystemLocale::setLanguage(row.system);
        translation::useLanguageDates(QString::fromUtf8(row.chosen));
        // Fetched in each row after LANG and the language are set, as both shape it.
        const QLocale locale = QLocale::system();
        // Russian shows why both month forms are asked for: "января" within a date, "январь"
        // alone. Days count from Monday as 1, so 6 is Saturday, the weekday of 17 January 2026.
        EXPECT_EQ(
            QStringList({ locale.monthName(1), locale.standaloneMonthName(1), locale.dayName(6) })
                .join(QLatin1Char(' ')),
            QString::fromUtf8(row.names))
            << row.what;
        EXPECT_EQ(
            locale.toString(QDate(2026, 1, 17), QLocale::ShortFormat), QString::fromUtf8(row.date))
            << row.what;
        EXPECT_EQ(locale.toString(QTime(21, 5), QLocale::ShortFormat), QString::fromUtf8(row.time))
            << row.what;
        const QDateTime dateTime(QDate(2026, 1, 17), QTime(21, 5));
        EXPECT_EQ(locale.toString(dateTime, QLocale::ShortFormat), QString::fromUtf8(row.dateTime))
            << row.what;
        // Formatting by the pattern has to give the same text as asking for the short format
        // directly.
        EXPECT_EQ(locale.toString(dateTime, locale.dateTimeFormat(QLocale::ShortFormat)),
            QString::fromUtf8(row.dateTime))
            << row.what << ": the format date and time editors take";
        EXPECT_EQ(locale.toString(1234567.5, 'f', 1), QString::fromUtf8(row.number)) << row.what;
        // QLocale drops the encoding, so "de_AT.UTF-8" compares as "de_AT". The chosen language
        // must not show up in this name.
        EXPECT_EQ(QLocale::system().name(), QLocale(QString::fromUtf8(row.system)).name())
            << row.what << ": the system's own language and country";
    }
}

struct SanitizeCase
{
    const char *what;
    const char *name;
    const char *expected;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of
// SanitizeCase.
void PrintTo(const SanitizeCase &c, std::ostream *out) { *out << c.what; }

class SanitizeFilenameTest : public ::testing::TestWithParam<SanitizeCase>
{
};

TEST_P(SanitizeFilenameTest, replacesTheUnsafeStrings)
{
    EXPECT_EQ(utils::SanitizeFilename(QString::fromUtf8(GetParam().name), QStringLiteral("_")),
        QString::fromUtf8(GetParam().expected));
}

// Pairs of dots are replaced, single ones kept: "..." gives "_.", and "my.file" is unchanged.
// "../../etc" has two pairs and two slashes, hence four underscores. Brackets, blanks and hyphens
// stay.
INSTANTIATE_TEST_SUITE_P(Names, SanitizeFilenameTest,
    ::testing::Values(SanitizeCase { "two dots", "a..b", "a_b" },
        SanitizeCase { "slash", "a/b", "a_b" }, SanitizeCase { "backslash", "a\\b", "a_b" },
        SanitizeCase { "double quote", "a\"b", "a_b" }, SanitizeCase { "apostrophe", "a'b", "a_b" },
        SanitizeCase { "grave", "a`b", "a_b" }, SanitizeCase { "tilde", "a~b", "a_b" },
        SanitizeCase { "bar", "a|b", "a_b" }, SanitizeCase { "comma", "a,b", "a_b" },
        SanitizeCase { "question", "a?b", "a_b" }, SanitizeCase { "less", "a<b", "a_b" },
        SanitizeCase { "greater", "a>b", "a_b" }, SanitizeCase { "colon", "a:b", "a_b" },
        SanitizeCase { "semicolon", "a;b", "a_b" }, SanitizeCase { "asterisk", "a*b", "a_b" },
        SanitizeCase { "caret", "a^b", "a_b" }, SanitizeCase { "dollar", "a$b", "a_b" },
        SanitizeCase { "hash", "a#b", "a_b" }, SanitizeCase { "at", "a@b", "a_b" },
        SanitizeCase { "dots before slashes", "../../etc", "____etc" },
        SanitizeCase { "three dots", "...", "_." },
        SanitizeCase { "every one", "$(rm -rf ~)", "_(rm -rf _)" },
        SanitizeCase { "kept as they are", "Русский (v2) - my.file", "Русский (v2) - my.file" }),
    qv::test::NameFromWhat());

TEST(TranslationUtils, readAllFileFailsOnMissingFilesAndFolders)
{
    EXPECT_EQ(errorOf([] { utils::ReadAllFile(langPath() + QStringLiteral("/none.ts")); }),
        cantOpen(langPath() + QStringLiteral("/none.ts")));
    EXPECT_EQ(errorOf([] { utils::ReadAllFile(qv::test::privateRoot()); }),
        QStringLiteral("Can't open the file '%1' for reading: file to open is a directory.")
            .arg(qv::test::privateRoot())
            .toStdString());
    // Paths into Qt's resources go through the same function as files on disk.
    EXPECT_EQ(utils::ReadAllFile(QStringLiteral(":/lang/English.ts")).left(5), "<?xml");
}

TEST(TranslationUtils, saveDataToFileCreatesFoldersAndReplacesWholeFiles)
{
    const QString path = qv::test::privateRoot() + QStringLiteral("/tmp/a/b/c.ts");
    utils::SaveDataToFile(path, "first");
    EXPECT_EQ(qv::test::readAll(path), "first");
    utils::SaveDataToFile(path, "second");
    EXPECT_EQ(qv::test::readAll(path), "second");
    // Only c.ts may be listed, so the two saves leave no visible helper file beside it.
    EXPECT_EQ(QDir(qv::test::privateRoot() + QStringLiteral("/tmp/a/b")).entryList(QDir::Files),
        QStringList { QStringLiteral("c.ts") });
}

TEST(TranslationUtils, saveDataToFileFailures)
{
    // A folder of its own: the pipe and files of an earlier run in this process stay where
    // they were.
    const QTemporaryDir scratch(qv::test::privateRoot() + QStringLiteral("/tmp/saving-XXXXXX"));
    ASSERT_TRUE(scratch.isValid());
    const QString root = scratch.path();
    qv::test::writeAll(root + QStringLiteral("/plain"), "file");
    EXPECT_EQ(errorOf([&] { utils::SaveDataToFile(root + QStringLiteral("/plain/x.ts"), "x"); }),
        "Can't create the folder '" + root.toStdString() + "/plain': it is a file, not a folder.");
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("folder")));
    EXPECT_EQ(errorOf([&] { utils::SaveDataToFile(root + QStringLiteral("/folder"), "x"); }),
        "Can't open the file '" + root.toStdString()
            + "/folder' for writing: Filename refers to a directory.");
    // A pipe is left a pipe, not replaced by a regular file.
    const QString pipe = root + QStringLiteral("/pipe");
    // No process reads this pipe, and a plain open for writing would wait for a reader, so the
    // save has to look at the kind of file first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(errorOf([&] { utils::SaveDataToFile(pipe, "x"); }),
        "Can't write to '" + pipe.toStdString() + "': it is not a regular file.");
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());

    const QString kept = root + QStringLiteral("/kept.ts");
    utils::SaveDataToFile(kept, "old");
    {
        // 1 << 20 is 1048576 bytes, far above the limit of 1024, so the write fails partway. The
        // block keeps the limit away from what follows.
        qv::test::FileSizeLimit limit(1024);
        EXPECT_EQ(errorOf([&] { utils::SaveDataToFile(kept, QByteArray(1 << 20, 'x')); }),
            "Can't write the file '" + kept.toStdString() + "': File too large.");
    }
    // The old content survives only if the save doesn't empty the target before the new bytes are
    // completely written.
    EXPECT_EQ(qv::test::readAll(kept), "old");
}

} // namespace
