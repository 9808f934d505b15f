/*
 * Runs a probe program once per case and checks which language it starts in and which errors it
 * reports. The test process prepares a user file and the "Language" setting, runProbe starts the
 * probe and sorts its output lines into an sProbeRun, and the test compares that with the case.
 * The two processes share no memory, so file and setting must be stored before the probe starts.
 */
#include "app/common/Settings.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"
#include "tests/translation/TranslationRows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

namespace {

// A field stays empty if the probe failed or printed no line for it, which differs from the texts
// the cases expect.
struct sProbeRun
{
    QStringList events;
    QString translated;
    QString qmlTranslated;
};

// Runs the start-up of a windowless run in a process of its own and collects what it printed.
sProbeRun runProbe()
{
    QProcess process;
    // The program's path is a string literal macro supplied by the build.
    process.start(QStringLiteral(QV_TRANSLATION_PROBE), { QStringLiteral("--uninstall-plugins") });
    sProbeRun run;
    // waitForFinished returns false when the 60000 ms run out and also when the program could not
    // start. ADD_FAILURE does not end the test, so the caller goes on with an empty result.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "the probe failed: " << process.readAllStandardError().constData();
        return run;
    }
    const QStringList lines
        = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The numbers are the lengths of the prefixes: "event:" has 6 characters, so "event:abc" gives
    // "abc". Events add up in order, while a repeated text line would replace the earlier one. The
    // empty piece after the last newline matches no prefix.
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("event:")))
            run.events.append(line.mid(6));
        else if (line.startsWith(QLatin1String("translate:")))
            run.translated = line.mid(10);
        else if (line.startsWith(QLatin1String("qsTranslate:")))
            run.qmlTranslated = line.mid(12);
    }
    return run;
}

// Must be the folder the probe works out for itself, as nothing on its command line names one.
QString userFolder()
{
    return qv::test::privateRoot() + QStringLiteral("/data/Quillbarrow/Quorvel/lang");
}

struct StartCase
{
    const char *what;
    const char *language;
    const char *userFile; // written as "Mine.ts" when not null
    // Expected from both ways of translating that the probe prints.
    const char *expected; // UTF-8
    // Null when the start must report no event at all.
    const char *error; // the text after "Error activating language '<language>': "
};

void PrintTo(const StartCase &c, std::ostream *out) { *out << c.what; }

class TranslationStartTest : public ::testing::TestWithParam<StartCase>
{
};

TEST_P(TranslationStartTest, installsTheLanguageOfTheSetting)
{
    const StartCase &c = GetParam();
    // Without this, the "Mine.ts" of an earlier case would still be found.
    QDir(userFolder()).removeRecursively();
    if (c.userFile) {
        ASSERT_TRUE(QDir().mkpath(userFolder()));
        qv::test::writeAll(userFolder() + QStringLiteral("/Mine.ts"), c.userFile);
    }
    Settings().set(QStringLiteral("Language"), QString::fromUtf8(c.language));

    const sProbeRun run = runProbe();

    EXPECT_EQ(run.translated, QString::fromUtf8(c.expected));
    EXPECT_EQ(run.qmlTranslated, QString::fromUtf8(c.expected));
    if (c.error) {
        // Both values go into one arg call, so a "%" sequence in the language name would not be
        // replaced again.
        const QString message = QStringLiteral("Error activating language '%1': %2")
                                    .arg(QString::fromUtf8(c.language), QString::fromUtf8(c.error));
        // The message stands twice in the event line; a single arg call fills both "%1".
        EXPECT_EQ(run.events,
            QStringList {
                QStringLiteral("1|void Application::initTranslation()|%1|%1").arg(message) });
    } else {
        EXPECT_EQ(run.events, QStringList());
    }
}

// Context and source must match the text the probe asks for, otherwise the source text comes back
// untranslated.
const char *const kMine = "<TS><context><name>Main Window</name><message><source>Untitled</source>"
                          "<translation>Моё</translation></message></context></TS>";
// Differs from the text above just in the "unfinished" mark, which makes the probe fall back to
// the source text.
const char *const kMineUnfinished
    = "<TS><context><name>Main Window</name><message><source>Untitled</source>"
      "<translation type=\"unfinished\">Моё</translation></message></context></TS>";

// The start looks names up exactly, unlike the menu: "русский" does not find the embedded
// "Русский". The errors also show that a name without a user file is sought among the embedded
// ones, under ":/lang/".
INSTANTIATE_TEST_SUITE_P(Settings, TranslationStartTest,
    ::testing::Values(StartCase { "no language stays English", "", nullptr, "Untitled", nullptr },
        StartCase { "blank language stays English", "  ", nullptr, "Untitled", nullptr },
        StartCase { "built-in Russian", "Русский", nullptr, "Без названия", nullptr },
        StartCase { "user translation", "Mine", kMine, "Моё", nullptr },
        StartCase { "unfinished text is not shown", "Mine", kMineUnfinished, "Untitled", nullptr },
        StartCase { "name looked up as stored", "русский", nullptr, "Untitled",
            "Can't open the file ':/lang/русский.ts' for reading: No such file or directory." },
        StartCase { "missing file", "Klingon", nullptr, "Untitled",
            "Can't open the file ':/lang/Klingon.ts' for reading: No such file or directory." },
        StartCase { "broken file", "Mine", "<TS><context>", "Untitled",
            "Can't parse the XML data of the translation file" },
        StartCase { "not a translation file", "Mine", "<context/>", "Untitled",
            "The translation file has incorrect format" }),
    qv::test::NameFromWhat());

} // namespace
