/*
 * Starts the built program as a child process and judges it from outside, by its exit code, its
 * output streams and the files it leaves. The mode and log tests go through runQuorvel and share
 * the log in the temporary folder; the command line and display tests build a folder for each
 * case, point the child's settings, data and temporary folders into it and compare what is there
 * afterwards. The display variables are removed from the child's environment first, so results do
 * not depend on the desktop session.
 */
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <unistd.h>

namespace {

struct sProcessRun
{
    // An exit status on Unix runs from 0 to 255, so with -1000 a run that did not start, timed out
    // or crashed fails the comparison with an expected code.
    int exitCode = -1000;
    QByteArray out;
    QByteArray err;
};

// Runs the program the way a build server would: no display and no platform chosen, unless
// the case asks for the offscreen platform.
sProcessRun runQuorvel(const QStringList &arguments, bool offscreen = false)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QV_QUORVEL_EXE), arguments);
    sProcessRun run;
    // waitForFinished also returns false when the program could not be started. The early return
    // leaves the marker exit code and empty output; a child still running after 60 seconds is
    // killed when process is destroyed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// QDir::tempPath() follows TMPDIR, which runQuorvel hands on unchanged, so this is the same folder
// the child writes its log to.
QString logFolder() { return QDir::tempPath() + QStringLiteral("/Quorvel"); }

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a test that expects text in it fails at that
    // expectation.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ProgramCase
{
    const char *name;
    std::vector<const char *> arguments;
    bool offscreen;
    int exitStatus; // as the shell sees it: -1 is 255, -3 is 253
    // Part of standard error. The empty text is found in every output, so a row without a message
    // puts no condition on it.
    const char *errorText;
    bool usage;
};

void PrintTo(const ProgramCase &c, std::ostream *out) { *out << c.name; }

class ProgramProcessTest : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(ProgramProcessTest, runsTheModeAndEndsWithItsCode)
{
    const ProgramCase &c = GetParam();
    QStringList arguments;
    for (const char *argument : c.arguments)
        arguments.append(QString::fromUtf8(argument));

    const sProcessRun run = runQuorvel(arguments, c.offscreen);

    EXPECT_EQ(run.exitCode, c.exitStatus) << run.err.constData();
    EXPECT_TRUE(run.err.contains(c.errorText)) << run.err.constData();
    EXPECT_EQ(run.out.contains("Usage:"), c.usage) << run.out.constData();
}

const char *const kNoSourceLine
    = "--fold parameter requires either --layout or --svg parameter to specify the source\n";

INSTANTIATE_TEST_SUITE_P(Modes, ProgramProcessTest,
    ::testing::Values(ProgramCase { "foldWithoutSource", { "--fold", "--output=a.obj" }, false, 1,
                          kNoSourceLine, false },
        ProgramCase { "foldBeatsInstaller", { "--install-plugins=plan", "--fold" }, false, 1,
            kNoSourceLine, false },
        ProgramCase { "foldLayout", { "--fold", "--layout=a.json", "--output=a.obj" }, false, 1,
            "Layout file 'a.json' does not exist.\n", false },
        ProgramCase { "foldSvg", { "--fold", "--svg=a.svg", "--output=a.obj" }, false, 1,
            "SVG file 'a.svg' does not exist.\n", false },
        ProgramCase { "installerWithoutPlan", { "--install-plugins=" }, false, 253,
            "Invalid command line parameter, installer got no files.", false },
        ProgramCase { "uninstall", { "--uninstall-plugins" }, false, 0, "", false }),
    [](const ::testing::TestParamInfo<ProgramCase> &row) { return std::string(row.param.name); });

TEST(ProgramLogTest, batchRunWritesTheBannerToTheApplicationLog)
{
    // A fold without a source ends with 1, yet the banner has to be in the log and on standard
    // output by then.
    const sProcessRun run = runQuorvel({ QStringLiteral("--fold") });
    ASSERT_EQ(run.exitCode, 1);
    const QByteArray log = readFile(logFolder() + QStringLiteral("/application.txt"));
    EXPECT_TRUE(log.contains("Quorvel 3.4.4, running on ")) << log.constData();
    EXPECT_TRUE(run.out.contains("Quorvel 3.4.4, running on "));
    EXPECT_FALSE(QFile::exists(logFolder() + QStringLiteral("/application.txt.lock")));
}

TEST(ProgramLogTest, runBesideARunningInstanceKeepsThatInstancesLog)
{
    ASSERT_TRUE(QDir().mkpath(logFolder()));
    // Logs left by earlier runs would be counted below, where exactly one is expected.
    for (const QString &old :
        QDir(logFolder()).entryList({ QStringLiteral("application-*.txt") }, QDir::Files))
        QFile::remove(logFolder() + QLatin1Char('/') + old);
    const QString mainLog = logFolder() + QStringLiteral("/application.txt");
    {
        // The inner scope closes the file, so the line is written out before the child starts.
        QFile file(mainLog);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("running instance line\n");
    }
    // This process plays the running instance by holding the lock that guards application.txt;
    // tryLock(0) tries without waiting. The child must then leave that log untouched and write its
    // banner to one application-*.txt of its own.
    QLockFile runningInstance(mainLog + QStringLiteral(".lock"));
    ASSERT_TRUE(runningInstance.tryLock(0));

    const sProcessRun run = runQuorvel({ QStringLiteral("--fold") });
    ASSERT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFile(mainLog), QByteArray("running instance line\n"));
    const QStringList ownLogs
        = QDir(logFolder()).entryList({ QStringLiteral("application-*.txt") }, QDir::Files);
    ASSERT_EQ(ownLogs.size(), 1);
    EXPECT_TRUE(readFile(logFolder() + QLatin1Char('/') + ownLogs.first())
                    .contains("Quorvel 3.4.4, running on "));

    // With the lock free again, the next run takes over application.txt and the old line must be
    // gone.
    runningInstance.unlock();
    ASSERT_EQ(runQuorvel({ QStringLiteral("--fold") }).exitCode, 1);
    EXPECT_FALSE(readFile(mainLog).contains("running instance line"));
}

// ---------------------------------------------------------------------------------------------
// A command line the program cannot take runs nothing: before anything is read, written or
// shown it says why, prints the usage and ends with 2. The usage asked for ends with 0.

const char *const kPizzaLayout = QV_SOURCE_DIR "/samples/30x30 Pizza Box.json";

struct CommandCase
{
    const char *name;
    std::vector<const char *> arguments; // "{layout}" is the pizza box's JSON layout
    int exitCode;
    const char *errorText; // on standard error; none at all when empty
    bool usage; // on standard output
    // Every file and folder the run leaves in its working folder; with `nothingElse`, nowhere
    // else either: no log, no settings, no data folder.
    std::vector<const char *> written;
    // True for the rows that end before a fold starts. A started fold may leave entries in the
    // other folders, so its rows compare the working folder alone.
    bool nothingElse;
};

void PrintTo(const CommandCase &c, std::ostream *out) { *out << c.name; }

class CommandLineProcessTest : public ::testing::TestWithParam<CommandCase>
{
};

// The folders made for the run: its settings, data, temporary and runtime folders and the
// working folder.
const QStringList kRunFolders = { "config", "data", "run", "tmp", "work" };

TEST_P(CommandLineProcessTest, endsWithItsCodeAndWritesOnlyWhatTheUserAsked)
{
    const CommandCase &c = GetParam();
    // Each case has its own folder, named after the case, and anything an earlier run left in it
    // is deleted, since the comparison below counts what it finds there.
    const QString home
        = QDir(qv::test::privateRoot()).filePath(QStringLiteral("command-line-") + c.name);
    QDir(home).removeRecursively();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    for (const QString &folder : kRunFolders)
        ASSERT_TRUE(QDir().mkpath(home + QLatin1Char('/') + folder));
    // The XDG standard wants the runtime folder open to its owner alone, and Qt warns on standard
    // error about other permissions.
    ASSERT_TRUE(QFile::setPermissions(
        home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    // The leak check knows the offscreen platform's leftovers by frames the fast unwinder
    // does not see.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
            environment.value(QStringLiteral("ASAN_OPTIONS"))
                + QStringLiteral(":fast_unwind_on_malloc=0"));
    }
    QStringList arguments;
    for (const char *argument : c.arguments) {
        // The layout's path contains blanks. It still reaches the program as one argument, as
        // QProcess passes each list entry on its own without a shell.
        arguments.append(
            QString::fromUtf8(argument).replace(QStringLiteral("{layout}"), kPizzaLayout));
    }

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home + QStringLiteral("/work"));
    process.start(QStringLiteral(QV_QUORVEL_EXE), arguments);
    ASSERT_TRUE(process.waitForFinished(120000));
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.constData();
    EXPECT_EQ(process.exitCode(), c.exitCode) << err.constData() << out.constData();
    // Looks at the first character: a row with a message must find it, a row without one must find
    // no ERROR on standard error.
    if (*c.errorText) {
        EXPECT_TRUE(err.contains(c.errorText)) << c.errorText << "\n" << err.constData();
    } else {
        EXPECT_FALSE(err.contains("ERROR")) << err.constData();
    }
    EXPECT_EQ(out.contains("Usage:\n    Quorvel --fold --layout="), c.usage) << out.constData();
    QStringList written;
    QStringList elsewhere;
    // Sorts what the run left by place. A model at work/out/m.glb loses the five characters of
    // work/ and compares as out/m.glb, the way a row spells it; an entry under config, data, run
    // or tmp goes to elsewhere. The folders made above are skipped.
    for (const auto &entry : qv::test::entriesUnder(home)) {
        if (kRunFolders.contains(entry.first))
            continue;
        if (entry.first.startsWith(QStringLiteral("work/")))
            written.append(entry.first.mid(5));
        else
            elsewhere.append(entry.first);
    }
    QStringList expected;
    for (const char *file : c.written)
        expected.append(QString::fromUtf8(file));
    // List comparison depends on order, so a row has to name its entries in the order entriesUnder
    // gives them, and folders such as out count as entries too.
    EXPECT_EQ(written, expected);
    if (c.nothingElse) {
        EXPECT_EQ(elsewhere, QStringList());
    }
}

const char *const kLayoutOption = "--layout={layout}";
const char *const kOutputOption = "--output=out/m.glb";

// Fills in what the refusals share: exit code 2, the usage on standard output, and nothing written
// in the working folder or outside it.
CommandCase refused(const char *name, std::vector<const char *> arguments, const char *reason)
{
    return { name, std::move(arguments), 2, reason, true, {}, true };
}

// The rest of the command line is a complete fold, so the thickness is the only reason left to
// refuse it.
CommandCase thicknessRefused(const char *name, const char *thickness, const char *reason)
{
    return refused(name, { "--fold", kLayoutOption, kOutputOption, thickness }, reason);
}

const char *const kNotANumberEnd
    = "' is not a number: give the board's thickness in mm, such as --thickness=1.5.\n";

// The thickness rows separate two refusals: 3mm, nan and the empty value are no numbers, while -1
// and 1e9 are numbers outside 0 to 100, and the message repeats 1e9 as typed. The upper end
// belongs to the range: theThickestBoard folds with 100, ends with 0 and leaves an .eps and a
// .json beside the model. Help wins even over a complete fold, which then writes no model. The two
// rows about the output's name end with 1 and print no usage.
INSTANTIATE_TEST_SUITE_P(CommandLines, CommandLineProcessTest,
    ::testing::Values(CommandCase { "help", { "--help" }, 0, "", true, {}, true },
        CommandCase { "h", { "-h" }, 0, "", true, {}, true },
        CommandCase { "helpInAFold", { "--fold", kLayoutOption, kOutputOption, "--help" }, 0, "",
            true, {}, true },
        refused("misspeltFold", { "--flod" }, "Unknown option '--flod'.\n"),
        refused("foldInCapitals", { "--Fold", kLayoutOption, kOutputOption },
            "Unknown option '--Fold'.\n"),
        refused("version", { "--version" }, "Unknown option '--version'.\n"),
        refused("aFoldWithoutTheFold", { kLayoutOption, kOutputOption },
            "The option '--layout' is the fold's: start it with --fold.\n"),
        // Qt takes its own arguments away from the window's command line; what they hid is
        // examined as well.
        refused("aMistakeBehindQtsArguments", { "-platform", "offscreen", "--flod" },
            "Unknown option '--flod'.\n"),
        refused("misspeltThickness", { "--fold", kLayoutOption, kOutputOption, "--thicknes=3" },
            "Unknown option '--thicknes'.\n"),
        refused("theLayoutAfterABlank", { "--fold", "--layout", "{layout}", kOutputOption },
            "Unexpected argument '" QV_SOURCE_DIR "/samples/30x30 Pizza Box.json': an option "
            "takes its value after '=', as in '--layout=" QV_SOURCE_DIR
            "/samples/30x30 Pizza Box.json'.\n"),
        refused("anExtraFileName", { "--fold", kLayoutOption, kOutputOption, "box.json" },
            "Unexpected argument 'box.json': the fold takes options only, each written "
            "--name=value.\n"),
        refused("anEngineOfNoName", { "--fold", kLayoutOption, kOutputOption, "--engine=v9" },
            "Unknown engine 'v9': choose v4 (the default), v1, v2 or v3.\n"),
        thicknessRefused("thicknessOfLetters", "--thickness=abc",
            "Thickness 'abc' is not a number: give the board's thickness in mm, such as "
            "--thickness=1.5.\n"),
        thicknessRefused("thicknessWithItsUnit", "--thickness=3mm",
            "Thickness '3mm' is not a number: give the board's thickness in mm, such as "
            "--thickness=1.5.\n"),
        thicknessRefused("thicknessInCentimetres", "--thickness=0.3cm",
            "Thickness '0.3cm' is not a number: give the board's thickness in mm, such as "
            "--thickness=1.5.\n"),
        thicknessRefused("thicknessWithADecimalComma", "--thickness=1,5",
            "Thickness '1,5' is not a number: give the board's thickness in mm, such as "
            "--thickness=1.5.\n"),
        thicknessRefused("thicknessNan", "--thickness=nan",
            "Thickness 'nan' is not a number: give the board's thickness in mm, such as "
            "--thickness=1.5.\n"),
        thicknessRefused("thicknessEmpty", "--thickness=",
            "Thickness '' is not a number: give the board's thickness in mm, such as "
            "--thickness=1.5.\n"),
        thicknessRefused("thicknessBelowItsRange", "--thickness=-1",
            "Thickness -1 mm is outside the range a board takes: 0 to 100 mm.\n"),
        thicknessRefused("thicknessAboveItsRange", "--thickness=1e9",
            "Thickness 1e9 mm is outside the range a board takes: 0 to 100 mm.\n"),
        // The output's name is looked at once the fold has started, before anything is read.
        CommandCase { "anOutputWithoutExtension", { "--fold", kLayoutOption, "--output=out/m" }, 1,
            "The output 'out/m' has no extension to pick the model's format by: end its name in "
            ".glb, .dae, .obj, .html, .u3d or .pdf. Nothing was written.\n",
            false, {}, false },
        CommandCase { "anOutputOfNoFormat", { "--fold", kLayoutOption, "--output=m.xyz" }, 1,
            "The output 'm.xyz' ends in '.xyz', which picks no model format: end its name in "
            ".glb, .dae, .obj, .html, .u3d or .pdf. Nothing was written.\n",
            false, {}, false },
        CommandCase { "theThickestBoard",
            { "--fold", kLayoutOption, kOutputOption, "--thickness=100" }, 0, "", false,
            { "out", "out/m.eps", "out/m.glb", "out/m.json" }, false }),
    [](const ::testing::TestParamInfo<CommandCase> &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------------
// A window start without a display says so and ends before it writes anything.

struct DisplayCase
{
    const char *name;
    std::vector<const char *> arguments;
    std::vector<std::pair<const char *, const char *>> environment; // set; the rest removed
    // May contain {silent}, which the test replaces with the display it chose; the environment
    // values take the same placeholder.
    const char *reason;
};

void PrintTo(const DisplayCase &c, std::ostream *out) { *out << c.name; }

class ProgramDisplayTest : public ::testing::TestWithParam<DisplayCase>
{
};

// An X display number nothing listens on, neither on its abstract nor on its file socket.
QString silentDisplay()
{
    // Starting from the process id helps to keep test processes running side by side apart: with
    // id 12345 the search begins at 7000 + 345 = 7345. A number with a socket or a lock file is
    // passed over, and the result has the form :7345 that $DISPLAY takes.
    for (int number = 7000 + int(::getpid() % 1000);; ++number) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
}

TEST_P(ProgramDisplayTest, windowWithoutADisplayPrintsTheUsageAndEndsWithOne)
{
    const DisplayCase &c = GetParam();
    const QString home = QDir(qv::test::privateRoot())
                             .filePath(QStringLiteral("no-display-") + QLatin1String(c.name));
    QDir(home).removeRecursively();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    for (const char *folder : { "config", "data", "tmp" }) {
        ASSERT_TRUE(QDir().mkpath(home + QLatin1Char('/') + QLatin1String(folder)));
        // Gives XDG_CONFIG_HOME and XDG_DATA_HOME. For tmp it gives XDG_TMP_HOME, which the XDG
        // standard does not define, so TMPDIR is set separately below.
        environment.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(folder).toUpper()),
            home + QLatin1Char('/') + QLatin1String(folder));
    }
    environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    // Comes after the removal above, so a case gets back just the variables it names.
    for (const auto &[name, value] : c.environment) {
        environment.insert(QString::fromLatin1(name),
            QString::fromLatin1(value).replace(QStringLiteral("{silent}"), silentDisplay()));
    }
    QStringList arguments;
    for (const char *argument : c.arguments)
        arguments.append(QString::fromUtf8(argument));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home);
    process.start(QStringLiteral(QV_QUORVEL_EXE), arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.constData();
    EXPECT_EQ(process.exitCode(), 1) << err.constData();
    // The display is read back from the child's environment, as a second call of silentDisplay
    // could find another one. With :7345 the expected text says that the display ':7345'
    // ($DISPLAY) does not answer.
    const QString reason = QString::fromLatin1(c.reason).replace(
        QStringLiteral("{silent}"), environment.value(QStringLiteral("DISPLAY")));
    EXPECT_TRUE(QString::fromUtf8(err).contains(reason)) << reason.toStdString() << "\n"
                                                         << err.constData();
    EXPECT_TRUE(out.contains("Without a display, Quorvel folds from the command line:\nUsage:\n"
                             "    Quorvel --fold --layout=layout.json --output=model.obj "))
        << out.constData();
    // No log, no settings, no data folders, no crash dump folder: only what the test made.
    QStringList written;
    // QDirIterator leaves hidden entries out unless asked and promises no order, hence the Hidden
    // flag and the sort before the comparison.
    for (QDirIterator it(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
             QDirIterator::Subdirectories);
         it.hasNext();)
        written.append(QDir(home).relativeFilePath(it.next()));
    written.sort();
    EXPECT_EQ(written, QStringList({ "config", "data", "tmp" }));
}

const char *const kNoDisplay
    = "The window needs a display, and there is none: neither $DISPLAY nor $WAYLAND_DISPLAY "
      "is set.\n";

// With neither variable set the message names both, even when QT_QPA_PLATFORM chooses xcb. In a
// Wayland session -platform xcb makes $DISPLAY the one that counts, so WAYLAND_DISPLAY does not
// help. In the last row $DISPLAY is set, so only trying the display can show that nothing answers.
INSTANTIATE_TEST_SUITE_P(Starts, ProgramDisplayTest,
    ::testing::Values(DisplayCase { "untitled", {}, {}, kNoDisplay },
        DisplayCase { "withAProject", { "box.quorvel3" }, {}, kNoDisplay },
        DisplayCase { "onTheXPlatform", {}, { { "QT_QPA_PLATFORM", "xcb" } }, kNoDisplay },
        DisplayCase { "onTheXPlatformInAWaylandSession", { "-platform", "xcb" },
            { { "WAYLAND_DISPLAY", "wayland-0" } },
            "The window needs a display: its platform is X, and $DISPLAY is not set.\n" },
        DisplayCase { "onAnXDisplayThatDoesNotAnswer", {}, { { "DISPLAY", "{silent}" } },
            "The window needs a display, and the display '{silent}' ($DISPLAY) does not "
            "answer.\n" }),
    [](const ::testing::TestParamInfo<DisplayCase> &row) { return std::string(row.param.name); });

} // namespace
