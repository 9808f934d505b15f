/*
 * Checks what a log statement puts on the console and in its file, when that file is opened and
 * which paths are refused. A statement is a temporary logstream built from a log, a level and a
 * mask of outputs; its line is complete once the temporary is destroyed at the end of the
 * statement, so the tests read the output right after it. The path is set by initialize, but the
 * file is opened by the first statement that writes to it, so initialize has to come before that.
 * The fixture points TMPDIR at a new folder, and both the tests and the logger's temporary paths
 * resolve there.
 */
#include "toolbox/logger/logstream.h"

#include "toolbox/error/exception.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;
using toolbox::logger::log;
using toolbox::logger::logstream;

namespace {

constexpr int kBoth = logstream::File | logstream::Console;

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// text, the same as an empty file.
std::string readAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads the variable on each call, so the result changes with the ScopedEnv in force: during a
// test it is the test's own folder.
fs::path tmpdir() { return std::getenv("TMPDIR"); }

// Sets an environment variable for as long as the object lives. The old value is copied, because
// setenv may invalidate what getenv returned. The name is kept as a pointer, so it must outlive
// the object, as a literal does. Nested objects for one variable have to end in reverse order for
// the outer value to come back.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const char *value)
        : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() { setenv(m_name, m_old.c_str(), 1); }

private:
    const char *m_name;
    std::string m_old;
};

// Each test has a temporary folder of its own, where the logger's temporary files go too: a
// test run again in this process finds nothing its earlier run left.
class Log : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string folder = (tmpdir() / "log-XXXXXX").string();
        // mkdtemp replaces the six X in the buffer itself, so the same string names the new folder
        // afterwards. tmpdir() still gave the outer folder here; the next line switches it.
        ASSERT_TRUE(::mkdtemp(folder.data())) << folder;
        m_tmpdir.emplace("TMPDIR", folder.c_str());
    }
    void TearDown() override { m_tmpdir.reset(); }

private:
    // Optional because the value is known only after the folder is made, and because TearDown has
    // to end it at a fixed point.
    std::optional<ScopedEnv> m_tmpdir;
};

} // namespace

TEST_F(Log, beforeInitializeWritesToConsoleOnly)
{
    // Counts the entries of the test's folder; an equal count afterwards shows that the statement
    // left no file there, although it asked for file output.
    const auto entries = [] { return std::distance(fs::directory_iterator(tmpdir()), {}); };
    const auto before = entries();
    log logger;
    testing::internal::CaptureStdout();
    logstream(logger, logstream::Warning, kBoth) << "no file yet " << 42;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING:     no file yet 42\n");
    EXPECT_FALSE(logger.isFileOpen());
    EXPECT_EQ(entries(), before);
}

TEST_F(Log, firstStatementCreatesFolderAndTruncatesFile)
{
    const fs::path file = tmpdir() / "Quorvel" / "application.txt";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "line of an earlier run\n";

    log logger;
    logger.initialize("Quorvel/application.txt", log::Temporary);
    EXPECT_EQ(logger.filePath(), file);
    EXPECT_EQ(readAll(file), "line of an earlier run\n")
        << "initialize alone must not touch the file";

    logstream(logger, logstream::Warning, logstream::File)
        << "Error getting geometry for zooming camera to scene";
    logstream(logger, logstream::Information, logstream::File) << "second " << 1.5;

    // regex_match has to cover the whole file, so a line left from the earlier run would fail the
    // test as well. Lines in the file start with the time, which the console lines don't have.
    const std::regex lines("\\d\\d:\\d\\d:\\d\\d WARNING:     Error getting geometry for zooming "
                           "camera to scene\n"
                           "\\d\\d:\\d\\d:\\d\\d INFORMATION: second 1.5\n");
    EXPECT_TRUE(std::regex_match(readAll(file), lines)) << readAll(file);
}

TEST_F(Log, newFolderAndFileArePrivate)
{
    log logger;
    logger.initialize("Private/log.txt", log::Temporary);
    logstream(logger, logstream::Debug, logstream::File) << "x";

    struct stat folder
    {
    }, file {};
    // lstat looks at the entry itself and does not follow a link.
    ASSERT_EQ(lstat((tmpdir() / "Private").c_str(), &folder), 0);
    ASSERT_EQ(lstat((tmpdir() / "Private" / "log.txt").c_str(), &file), 0);
    // The mask 0777 drops the file type bits from st_mode. With default modes and a umask of 022
    // the two would be 0755 and 0644, open to other users for reading.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
}

TEST_F(Log, plantedSymbolicLinksAreNotFollowed)
{
    const fs::path victim = tmpdir() / "victim";
    fs::create_directories(victim);
    std::ofstream(victim / "target.txt") << "keep me\n";

    struct Case
    {
        const char *what;
        fs::path link;
        fs::path pointsTo;
        fs::path logFile;
    };
    const Case cases[] = {
        { "link as the log folder", tmpdir() / "Planted", victim, tmpdir() / "Planted" / "a.txt" },
        { "link as the log file", tmpdir() / "Mine" / "a.txt", victim / "target.txt",
            tmpdir() / "Mine" / "a.txt" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Makes the real folders above the link: nothing new in the first case, "Mine" in the
        // second. The link itself is then the sole unusual part of the path.
        fs::create_directories(c.link.parent_path());
        fs::create_symlink(c.pointsTo, c.link);

        log logger;
        logger.initialize(c.logFile);
        testing::internal::CaptureStdout();
        logstream(logger, logstream::Warning, kBoth) << "still on the console";
        // A refused file costs the statement its file output but not its console output.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING:     still on the console\n");
        EXPECT_FALSE(logger.isFileOpen());
        // Following the file link would have changed this text; following the folder link would
        // have created a.txt beside it, which the next check rules out.
        EXPECT_EQ(readAll(victim / "target.txt"), "keep me\n");
        EXPECT_FALSE(fs::exists(victim / "a.txt"));
    }
}

TEST_F(Log, emptyTmpdirFallsBackToSystemTemporaryFolder)
{
    // Ends with the test body, before TearDown ends the fixture's own setting, so the values come
    // back in the right order.
    ScopedEnv empty("TMPDIR", "");
    log logger;
    // No statement follows, so no file is opened in the shared system folder.
    logger.initialize("Quorvel/application.txt", log::Temporary);
    EXPECT_EQ(logger.filePath(), fs::path(P_tmpdir) / "Quorvel" / "application.txt");
}

TEST_F(Log, consoleStreamsAndTagsFollowTheLevel)
{
    struct Case
    {
        int type;
        const char *out;
        const char *err;
    };
    // Information has no tag on the console, though it has one in the file. Errors go to stderr
    // and the other levels to stdout; each row also expects the other stream to stay empty.
    const Case cases[] = {
        { logstream::Information, "text\n", "" },
        { logstream::Warning, "WARNING:     text\n", "" },
        { logstream::Debug, "DEBUG:       text\n", "" },
        { logstream::Error, "", "ERROR:       text\n" },
    };
    log logger;
    for (const Case &c : cases) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        logstream(logger, c.type, logstream::Console) << "text";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.type;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.type;
    }
}

TEST_F(Log, tagsAreThirteenCharacters)
{
    // The equal width lines up the texts: "WARNING:" has 8 characters and gets 5 spaces,
    // "INFORMATION:" has 12 and gets one.
    for (const char *tag : logstream::typenames)
        EXPECT_EQ(std::string(tag).size(), 13u) << tag;
}

TEST_F(Log, statementWithoutOutputsWritesNothing)
{
    const fs::path file = tmpdir() / "silent.txt";
    log logger;
    logger.initialize(file);
    // Opens the file first, so that the comparison below is made with a log that could write
    // there.
    logstream(logger, logstream::Information, logstream::File) << "first";
    const std::string before = readAll(file);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    logstream(logger, logstream::Error, 0) << "Qt debug message";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readAll(file), before);
}

TEST_F(Log, linesFromManyThreadsStayWhole)
{
    const fs::path file = tmpdir() / "threads.txt";
    log logger;
    logger.initialize(file);

    constexpr int kThreads = 8;
    constexpr int kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&logger, t] {
            // Thread t repeats its own letter 200 times, 'a' for 0 up to 'h' for 7, so text mixed
            // in from another thread shows.
            for (int i = 0; i < kLines; ++i)
                logstream(logger, logstream::Debug, logstream::File)
                    << "thread " << t << " line " << i << ' ' << std::string(200, char('a' + t));
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    std::istringstream lines(readAll(file));
    // The group takes one letter and \2{199} wants the same one 199 times more, 200 in all.
    const std::regex whole(
        "\\d\\d:\\d\\d:\\d\\d DEBUG:       thread (\\d) line \\d+ ([a-h])\\2{199}");
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, whole)) << line;
        // Ties the letter to the thread number in the same line: thread 3 must carry 'd'.
        EXPECT_EQ(match[2].str()[0], char('a' + std::stoi(match[1].str())));
        ++count;
    }
    // 8 times 300 is 2400 lines; fewer would mean that some were lost.
    EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(Log, qstringIsWrittenAsUtf8)
{
    const fs::path file = tmpdir() / "utf8.txt";
    log logger;
    logger.initialize(file);
    logstream(logger, logstream::Information, logstream::File)
        << QStringLiteral("Коробка für Öl ✓");
    const std::string text = readAll(file);
    // Skips the time, eight characters and a space. The expected text is spelled as UTF-8 bytes,
    // D0 9A being its first letter, so it does not depend on how the compiler reads this source.
    EXPECT_EQ(text.substr(9),
        "INFORMATION: \xD0\x9A\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB1\xD0\xBA\xD0\xB0 "
        "f\xC3\xBCr \xC3\x96l \xE2\x9C\x93\n");
}

TEST_F(Log, initializeRules)
{
    log logger;
    EXPECT_THROW(
        {
            try {
                logger.initialize("", log::Temporary);
            } catch (const toolbox::error::exception &e) {
                EXPECT_STREQ(e.what(), "Logger initializer requires log dir and file name");
                // Thrown again so that EXPECT_THROW checks the type after the text was checked
                // here.
                throw;
            }
        },
        toolbox::error::exception);

    // The failed call above left the log usable. Until a line is written, a later path replaces an
    // earlier one: first.txt is never created, and the statement below fixes second.txt.
    logger.initialize(tmpdir() / "first.txt");
    logger.initialize(tmpdir() / "second.txt");
    logstream(logger, logstream::Information, logstream::File) << "x";
    EXPECT_FALSE(fs::exists(tmpdir() / "first.txt"));
    EXPECT_TRUE(fs::exists(tmpdir() / "second.txt"));

    try {
        logger.initialize(tmpdir() / "third.txt");
        FAIL() << "a second initialize after the first line must throw";
    } catch (const toolbox::error::exception &e) {
        EXPECT_STREQ(e.what(), "Logger initializer must be called only once");
    }
}
