// The Vantrel renderer with vantrel-standin as Vantrel: where it looks for the executable, how
// it reads the child's output, the job folder, both command lines and the log of a render,
// failures, stopping a render and destroying a running renderer.
#include "app/rendering/vantrel/Renderer.h"
#include "tests/support/Patience.h"

#include "app/common/FileUtils.h"
#include "app/common/Settings.h"
#include "app/rendering/vantrel/OutputParser.h"
#include "tests/app/exporter/ExportFixtures.h"
#include "tests/app/rendering/RenderRecorder.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

using app::rendering::vantrel::OutputParser;
using app::rendering::vantrel::Renderer;

namespace {

const QString kRunError = QStringLiteral("ERROR RUNNING VANTREL\nMake sure you have a properly "
                                         "installed Vantrel Pellmora\nExit code: %1");
// TearDown unsets these after each test, so a switch set for one render cannot reach the next. A
// switch that a test newly sets has to be added here.
const char *const kSwitches[]
    = { "VANTREL_STANDIN_RECORD", "VANTREL_STANDIN_EXIT", "VANTREL_STANDIN_STEP_MS",
          "VANTREL_STANDIN_NO_IMAGE", "VANTREL_STANDIN_CRASH", "VANTREL_STANDIN_STDERR" };

struct PathCase
{
    const char *what;
    const char *setting;
    const char *executable;
};

void PrintTo(const PathCase &c, std::ostream *out) { *out << c.what; }

class ExecutablePathTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(ExecutablePathTest, namesTheBundleOrTheFolderHoldingIt)
{
    EXPECT_EQ(Renderer::executablePath(QString::fromUtf8(GetParam().setting)),
        QString::fromUtf8(GetParam().executable));
}

// A setting that ends in ".app", in capitals or not, is the bundle itself; anything else is the
// folder that holds "Vantrel 5.app". So "/opt/app", which has no dot, and "/opt/x.apps", which
// goes on after it, both count as folders. An empty setting falls back to /Applications, and a
// trailing slash is not doubled.
INSTANTIATE_TEST_SUITE_P(Settings, ExecutablePathTest,
    ::testing::Values(
        PathCase { "empty", "", "/Applications/Vantrel 5.app/Contents/MacOS/Vantrel" },
        PathCase { "folder", "/opt/tools", "/opt/tools/Vantrel 5.app/Contents/MacOS/Vantrel" },
        PathCase { "bundle", "/opt/Vantrel 5.app", "/opt/Vantrel 5.app/Contents/MacOS/Vantrel" },
        PathCase {
            "bundle_in_capitals", "/opt/Render.APP", "/opt/Render.APP/Contents/MacOS/Vantrel" },
        PathCase {
            "folder_named_app", "/opt/app", "/opt/app/Vantrel 5.app/Contents/MacOS/Vantrel" },
        PathCase {
            "other_suffix", "/opt/x.apps", "/opt/x.apps/Vantrel 5.app/Contents/MacOS/Vantrel" },
        PathCase { "trailing_separator", "/opt/tools/",
            "/opt/tools/Vantrel 5.app/Contents/MacOS/Vantrel" }),
    qv::test::NameFromWhat());

struct ParseCase
{
    const char *what;
    std::vector<QByteArray> reads;
    QStringList lines; // of all reads and the finish
    // Has as many entries as `reads`; -1 stands for a read that completed no progress line.
    std::vector<int> progress; // per read
};

void PrintTo(const ParseCase &c, std::ostream *out) { *out << c.what; }

class OutputParserTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(OutputParserTest, splitsProgressFromLogLines)
{
    OutputParser parser;
    QStringList lines;
    std::vector<int> progress;
    for (const QByteArray &read : GetParam().reads) {
        const auto result = parser.feed(read);
        lines += result.lines;
        progress.push_back(result.progress);
    }
    // A last line without a line end comes out only here, as the parser holds it back in case
    // another read continues it.
    lines += parser.finish().lines;
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(progress, GetParam().progress);
}

// In "line_split_across_reads" the first read completes nothing and gives -1, the second completes
// "rendering progress: 42" and gives 42, and the third completes "pass 1 done", a log line, so -1
// again. The zero byte row passes its length, 11, because a QByteArray made from the bare literal
// would stop at that byte and the hidden text would never reach the parser.
INSTANTIATE_TEST_SUITE_P(Reads, OutputParserTest,
    ::testing::Values(ParseCase { "largest_of_one_read",
                          { "rendering progress: 10\nrendering progress: 40\n" }, {}, { 40 } },
        ParseCase { "carriage_returns_and_line_feeds",
            { "Loading\r\nrendering progress: 5\rrendering progress: 7\r\n  spaced out  \n" },
            { "Loading", "spaced out" }, { 7 } },
        ParseCase { "blank_lines_dropped", { "\n \t \r\n" }, {}, { -1 } },
        ParseCase { "line_split_across_reads", { "rendering prog", "ress: 42\npass 1", " done\n" },
            { "pass 1 done" }, { -1, 42, -1 } },
        ParseCase { "text_around_the_number", { "[x] rendering progress: 55 %\n" }, {}, { 55 } },
        ParseCase { "fraction_counts_as_zero", { "rendering progress: 12.5\n" }, {}, { 0 } },
        ParseCase { "clamped_to_100", { "rendering progress: 250\n" }, {}, { 100 } },
        ParseCase {
            "zero_byte_ends_the_text", { QByteArray("ok\n\0hidden\n", 11) }, { "ok" }, { -1 } },
        ParseCase {
            "unfinished_last_line", { "first\nlast words" }, { "first", "last words" }, { -1 } }),
    qv::test::NameFromWhat());

// vantrel-standin installed as "<apps>/Vantrel 5.app/Contents/MacOS/Vantrel", the setting
// naming "<apps>", and the pizza box as the document.
class VantrelRendererTest : public ::testing::Test
{
protected:
    // Sets up everything a render reads from outside: the installed executable, the path setting,
    // the environment the child inherits and the document. All of it must be in place before a
    // renderer starts.
    void SetUp() override
    {
        apps = qv::test::privateRoot() + QStringLiteral("/apps");
        const QString macos = apps + QStringLiteral("/Vantrel 5.app/Contents/MacOS");
        QDir().mkpath(macos);
        QFile::link(QStringLiteral(QV_VANTREL_STANDIN), macos + QStringLiteral("/Vantrel"));
        app::settings()->set(QString::fromLatin1(Renderer::kPathSetting), apps);
        record = qv::test::privateRoot() + QStringLiteral("/record.txt");
        // One file holds the runs of a whole test, so what an earlier test left would show up in
        // runs() as extra runs.
        QFile::remove(record);
        qputenv("VANTREL_STANDIN_RECORD", record.toLocal8Bit());
        output = qv::test::privateRoot() + QStringLiteral("/out/vantrel.png");
        // Tests judge a render by whether this file exists, so an old image must not be there.
        QFile::remove(output);
        document = qv::test::pizzaBox().document;
        // In a sanitizer build the stand-in is instrumented too; what it leaks at exit is not
        // the renderer's fault and must not turn into its exit code.
        if (qEnvironmentVariableIsSet("ASAN_OPTIONS")
            && !qgetenv("ASAN_OPTIONS").contains("detect_leaks=0"))
            qputenv("ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":detect_leaks=0");
    }

    void TearDown() override
    {
        for (const char *name : kSwitches)
            qunsetenv(name);
    }

    // Takes `output` as it is at the call, so a test that wants another path, or another
    // executable setting, changes it first. The renderer is not started, which leaves time to
    // attach a recorder.
    std::unique_ptr<Renderer> makeRenderer()
    {
        auto renderer = std::make_unique<Renderer>(document);
        renderer->setWidth(160);
        renderer->setHeight(120);
        renderer->setPasses(5);
        renderer->setFile(true);
        renderer->setOutput(output);
        return renderer;
    }

    // Each run of the stand-in: its working folder, then its arguments.
    std::vector<QStringList> runs() const
    {
        QFile file(record);
        std::vector<QStringList> result;
        if (!file.open(QIODevice::ReadOnly))
            return result;
        QStringList run;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // "end" closes a run; the exchange moves the collected list out and leaves an empty
            // one for the next run.
            if (line == "end")
                result.push_back(std::exchange(run, {}));
            else if (!line.isEmpty())
                run.append(QString::fromUtf8(line.mid(line.indexOf('=') + 1)));
        }
        return result;
    }

    // The folder's name is chosen during the render, so the log is the way to learn it. Empty when
    // the render ended before it logged one.
    static QString jobFolderOf(const qv::test::RenderRecorder &recorder)
    {
        const QString prefix = QStringLiteral("Temporary export folder: ");
        for (const QString &line : recorder.lines())
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        return QString();
    }

    QString apps;
    QString record;
    QString output;
    std::shared_ptr<app::model::QuorvelDocument> document;
};

// Follows one successful render from end to end: the folder, the two child runs, the script, the
// log, the progress and the saved image. The checks inside the job folder have to come before the
// renderer is destroyed, which deletes it.
TEST_F(VantrelRendererTest, aRenderRunsBothCommandLinesInItsPrivateJobFolder)
{
    auto renderer = makeRenderer();
    qv::test::RenderRecorder recorder(*renderer);
    renderer->start();
    ASSERT_TRUE(recorder.waitDone()) << recorder.lines().join('\n').toStdString();

    const QString job = jobFolderOf(recorder);
    EXPECT_EQ(QFileInfo(job).absolutePath(),
        QDir(qEnvironmentVariable("TMPDIR")).absoluteFilePath(QStringLiteral("Quorvel")));
    EXPECT_TRUE(QFileInfo(job).fileName().startsWith(QLatin1String("job_")));
    struct stat status
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(job).constData(), &status), 0);
    // The mask drops the file type bits; what remains must give the owner full access and nobody
    // else any.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // The order matters: the first run converts the exported scene to the file that the second one
    // renders. The leading entry of each is the working folder, which is why the file names that
    // follow can be relative.
    const std::vector<QStringList> expectedRuns {
        { job, "--convert", "--script=script.js", "scene.dae", "scene.vantrel5" },
        { job, "--render", "--progress", "--output=output.png", "--width=160", "--height=120",
            "--passes=5", "scene.vantrel5" },
    };
    EXPECT_EQ(runs(), expectedRuns);
    QFile script(QDir(job).filePath("script.js"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    // The aspect follows from the size set in makeRenderer: 160 / 120 = 1.33333.
    EXPECT_EQ(script.readAll(),
        "scene.camera.setAngles(75, 30);\nscene.camera.distance = 75;\n"
        "scene.camera.aspect = 1.33333;\nscene.camera.fov = 40;\n"
        "scene.camera.center = vec3(0, 0, 0);\nscene.backgroundMode = 'Plain';");

    const QString scene = QDir::toNativeSeparators(QDir(job).filePath("scene.dae"));
    const QStringList lines = recorder.lines();
    EXPECT_EQ(lines.mid(0, 5),
        QStringList({ "Rendering resolution: 160x120", "Rendering passes: 5",
            "Temporary export folder: " + job, "Exporting scene...", "Exporting scene..." }));
    EXPECT_TRUE(lines.contains("Generating Collada file"));
    EXPECT_EQ(recorder.linesFrom("Scene exported to '" + scene + "'"),
        QStringList({ "Scene exported to '" + scene + "'", "Converting model to Vantrel format...",
            "Vantrel stand-in: " + lines.filter("triangles read").value(0).section(' ', 2, 2)
                + " triangles read",
            "The model has been converted", "Vantrel stand-in: rendering 160x120, 5 passes",
            "Vantrel stand-in: done", "", "RENDERING FINISHED, SAVING RESULTS", "",
            "Saving image to '" + output + "'...", "   - done" }));
    EXPECT_GT(lines.filter("triangles read").value(0).section(' ', 2, 2).toInt(), 100);

    // Progress rises with the child's, then 0.95, 0.97 and 1; the preview follows the image.
    const std::vector<double> progress = recorder.progress();
    // Guards the index arithmetic below, which reaches back four values from the end.
    ASSERT_GE(progress.size(), 4u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress[progress.size() - 4], 0.9);
    EXPECT_EQ(std::vector<double>(progress.end() - 3, progress.end()),
        (std::vector<double> { 0.95, 0.97, 1.0 }));
    EXPECT_GE(recorder.images(), 2);
    const QImage saved = QImageReader(output).read();
    EXPECT_EQ(saved.size(), QSize(160, 120));
    // PNG keeps pixels exactly, so the saved file must equal the image in memory. Both are
    // converted first because QImage also compares the format.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_ARGB32),
        renderer->image().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(recorder.ends(), std::vector<bool> { true });

    // The job folder outlives the render and goes with the renderer, so this must stay the last
    // step.
    renderer.reset();
    EXPECT_FALSE(QFileInfo::exists(job));
}

struct FailureCase
{
    const char *what;
    const char *variable; // a switch of the stand-in, or null
    const char *value;
    bool missing; // no executable installed
    bool ok;
    const char *message; // "%1": the executable, "%2": the job folder
};

void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.what; }

class VantrelFailureTest : public VantrelRendererTest,
                           public ::testing::WithParamInterface<FailureCase>
{
};

// Runs a render with one thing broken and checks the end result, the leftovers and the message. A
// failed render must still report its end exactly once, leave no child and write no output file.
TEST_P(VantrelFailureTest, endsWithTheMessageBetweenEmptyLines)
{
    const FailureCase &c = GetParam();
    if (c.variable)
        qputenv(c.variable, c.value);
    // Replaces the path that SetUp stored; nothing is installed under this folder, so the
    // executable cannot be found.
    if (c.missing)
        app::settings()->set(QString::fromLatin1(Renderer::kPathSetting),
            qv::test::privateRoot() + QStringLiteral("/nowhere"));
    auto renderer = makeRenderer();
    qv::test::RenderRecorder recorder(*renderer);
    renderer->start();
    EXPECT_EQ(recorder.waitDone(), c.ok);
    EXPECT_EQ(recorder.ends().size(), 1u);
    // Exited children that were not waited for would count here as well, so the renderer has to
    // have collected its child by the time the end is reported.
    EXPECT_EQ(qv::test::childProcesses(), 0);
    EXPECT_EQ(QFile::exists(output), c.ok);
    // The row that succeeds has no message to compare.
    if (c.ok)
        return;
    const QString executable = QDir(c.missing ? qv::test::privateRoot() + "/nowhere" : apps)
                                   .filePath("Vantrel 5.app/Contents/MacOS/Vantrel");
    // Both places are filled in for every row; a message without one of them is left as it is.
    const QString message = QString::fromUtf8(c.message)
                                .replace("%1", executable)
                                .replace("%2", jobFolderOf(recorder));
    const QStringList lines = recorder.lines();
    EXPECT_EQ(lines.mid(lines.size() - 3), QStringList({ "", message, "" }));
}

// The flood of standard error is the one row that must succeed. A pipe that nobody empties fills
// up and blocks its writer, so a renderer that left this stream unread would wait forever for a
// child that cannot go on.
INSTANTIATE_TEST_SUITE_P(Children, VantrelFailureTest,
    ::testing::Values(
        FailureCase { "exit_code_3", "VANTREL_STANDIN_EXIT", "3", false, false,
            "ERROR RUNNING VANTREL\nMake sure you have a properly installed Vantrel Pellmora\n"
            "Exit code: 3" },
        FailureCase { "crash", "VANTREL_STANDIN_CRASH", "1", false, false, "Vantrel crashed" },
        FailureCase { "no_image", "VANTREL_STANDIN_NO_IMAGE", "1", false, false,
            "Vantrel has written no readable image\nFile: %2/output.png" },
        FailureCase { "missing_executable", nullptr, nullptr, true, false,
            "Can't find Vantrel renderer executable.\nMake sure you have properly installed the "
            "software. You can download it here: https://www.vantrel.com/download\nFile: %1" },
        FailureCase {
            "standard_error_flood", "VANTREL_STANDIN_STDERR", "4000000", false, true, "" }),
    qv::test::NameFromWhat());

// Job folder names left taken, say, by renders that crashed. With every one taken the search
// ends at its bound and the render as failed, saying why, Vantrel never run; with one left
// free the render takes that one, wherever the search starts. The names are made once for both
// renders: tens of thousands of folders cost minutes on a busy machine.
TEST_F(VantrelRendererTest, takenJobFolderNamesLeaveTheFreeOneOrEndTheRenderSayingWhy)
{
    // Has to equal the number of names the renderer tries, job_0 to job_65535: with fewer taken
    // here, the first render would find a free one and not fail.
    constexpr int kJobNames = 65536;
    constexpr int kFree = 40000;
    const QString base = aux::privateTempFolder();
    const auto folderOf
        = [&](int n) { return QDir(base).filePath(QStringLiteral("job_%1").arg(n)); };
    QStringList made;
    // Clears the folders on every way out, including the early return of a failed ASSERT. Declared
    // after `made`, it runs while that list still exists. rmdir removes empty folders only.
    const auto removeMade = qScopeGuard([&] {
        for (const QString &folder : qAsConst(made))
            QDir().rmdir(folder);
    });
    for (int n = 0; n < kJobNames; ++n) {
        const QString folder = folderOf(n);
        // A name that already exists is fine if it is a folder, since it is taken just the same.
        // It is not put on the list, so the cleanup leaves it where it was.
        if (QDir().mkdir(folder))
            made.append(folder);
        else
            ASSERT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    }
    {
        SCOPED_TRACE("every name taken");
        auto renderer = makeRenderer();
        qv::test::RenderRecorder recorder(*renderer);
        renderer->start();
        EXPECT_FALSE(recorder.waitDone());
        EXPECT_EQ(recorder.ends(), std::vector<bool> { false });
        EXPECT_EQ(jobFolderOf(recorder), QString());
        EXPECT_EQ(runs(), std::vector<QStringList>());
        const QStringList lines = recorder.lines();
        EXPECT_EQ(lines.mid(lines.size() - 3),
            QStringList({ "",
                "Can't create job directory: the 65536 names are all taken\nFile: " + base, "" }));
    }
    {
        SCOPED_TRACE("one name free");
        // Off the list first: from here on the name belongs to the renderer, which makes the
        // folder again and deletes it when destroyed.
        ASSERT_TRUE(made.removeOne(folderOf(kFree)));
        ASSERT_TRUE(QDir().rmdir(folderOf(kFree)));
        auto renderer = makeRenderer();
        qv::test::RenderRecorder recorder(*renderer);
        renderer->start();
        EXPECT_TRUE(recorder.waitDone());
        // With 40000 the sole free number of 65536, this holds only if the search can reach every
        // name from any start. The log shows native separators, so they are turned back before
        // comparing.
        EXPECT_EQ(QDir::fromNativeSeparators(jobFolderOf(recorder)), folderOf(kFree));
    }
}

// The picture is made, but its file cannot be: the render ends as failed, saying why.
TEST_F(VantrelRendererTest, anImageThatCannotBeSavedEndsTheRenderAsFailed)
{
    // A plain file stands where the output's folder would have to be, so creating that folder
    // fails whatever rights the test runs with. The path must change before makeRenderer copies
    // it.
    const QString blocker = qv::test::privateRoot() + QStringLiteral("/blocker");
    aux::writeFile(blocker, "x");
    output = blocker + QStringLiteral("/vantrel.png");
    auto renderer = makeRenderer();
    qv::test::RenderRecorder recorder(*renderer);
    renderer->start();
    EXPECT_FALSE(recorder.waitDone());
    EXPECT_EQ(recorder.ends(), std::vector<bool> { false });
    // The failure comes after the picture was read, so the renderer still holds it at full size.
    EXPECT_EQ(renderer->image().size(), QSize(160, 120));
    EXPECT_EQ(recorder.linesFrom("Saving image to '" + output + "'..."),
        QStringList({ "Saving image to '" + output + "'...",
            "ERROR: Can't create the folder '" + blocker + "': it is a file, not a folder." }));
    EXPECT_EQ(qv::test::childProcesses(), 0);
}

TEST_F(VantrelRendererTest, stopKillsTheRenderingChild)
{
    qputenv("VANTREL_STANDIN_STEP_MS", "400");
    auto renderer = makeRenderer();
    qv::test::RenderRecorder recorder(*renderer);
    renderer->start();
    // Progress above 0 means the render has got past its beginning; a stop before that could come
    // with no child running, and the lines about terminating it would be missing.
    ASSERT_TRUE(qv::test::waitUntil(
        [&] {
            const auto progress = recorder.progress();
            return !progress.empty() && progress.back() > 0.0;
        },
        qv::test::kPatienceMs));
    QElapsedTimer timer;
    timer.start();
    renderer->stop();
    // No event loop runs between the stop and these checks, so stop() itself must wait until the
    // render has ended and reported done(false).
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(renderer->running());
    EXPECT_EQ(recorder.ends(), std::vector<bool> { false });
    const QStringList lines = recorder.lines();
    EXPECT_EQ(lines.mid(lines.size() - 4),
        QStringList({ "Terminating Vantrel process...", "", "Vantrel process terminated", "" }));
    EXPECT_EQ(qv::test::childProcesses(), 0);
    // A stopped render must not go on to the saving step.
    EXPECT_FALSE(QFile::exists(output));
}

// Destroying a running renderer waits for its render, and takes every job folder it made.
TEST_F(VantrelRendererTest, destroyingARunningRendererWaitsAndRemovesItsJobFolders)
{
    auto renderer = makeRenderer();
    // Held by pointer for two reasons: it is replaced for the second render, and it has to outlive
    // the renderer, whose last signal comes while it is being destroyed.
    auto recorder = std::make_unique<qv::test::RenderRecorder>(*renderer);
    renderer->start();
    ASSERT_TRUE(recorder->waitDone());
    // The pool thread still ends the task after `done`; a start before then is ignored.
    ASSERT_TRUE(qv::test::waitUntil([&] { return !renderer->running(); }, qv::test::kPatienceMs));
    // Noted now because the next recorder starts with an empty log. The folder is still there
    // after its render has ended; the renderer keeps it until it is destroyed itself.
    const QString first = jobFolderOf(*recorder);
    ASSERT_TRUE(QFileInfo(first).isDir());
    // A link inside a job folder is removed as a link.
    const QString outside = qv::test::privateRoot() + QStringLiteral("/keep");
    QDir().mkpath(outside);
    // Points out of the job folder. A removal that followed it would empty or delete "keep", which
    // the last check would show.
    QFile::link(outside, QDir(first).filePath("link"));

    qputenv("VANTREL_STANDIN_STEP_MS", "400");
    recorder = std::make_unique<qv::test::RenderRecorder>(*renderer);
    renderer->start();
    // Any progress value will do here, unlike in the stop test: the render only has to be under
    // way, with its job folder already logged.
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return !recorder->progress().empty(); }, qv::test::kPatienceMs));
    const QString second = jobFolderOf(*recorder);
    // A renderer used twice takes a new folder each time, so its destructor has two to remove, not
    // just the latest.
    ASSERT_NE(second, first);
    // Destroys the renderer in the middle of its second render. The destructor has to end the
    // child, wait for the task and report done(false) before it returns, as the checks below
    // follow at once.
    renderer.reset();
    // One entry, as this recorder was made after the first render. Its connections ended with the
    // renderer, and disconnecting them again in its own destructor does nothing.
    EXPECT_EQ(recorder->ends(), std::vector<bool> { false });
    EXPECT_EQ(qv::test::childProcesses(), 0);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(QFileInfo(outside).isDir());
}

} // namespace
