// The one road to a free name: a name's state asked of the file system (there, not there, or
// the system's reason it will not tell), and the bounded search; then the check that every
// search for a free name in the program takes it.
#include "toolbox/qt/files/FreeNames.h"
#include "toolbox/qt/files/WriteError.h"

#include "tests/support/SourceFiles.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WithoutPrivileges.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using toolbox::qt::files::firstFreeName;
using toolbox::qt::files::nameIsTaken;
using toolbox::qt::files::WriteError;

struct sNameCase
{
    const char *what;
    const char *name; // inside the case's folder
    std::function<void(const QDir &)> make;
    const char *reason; // null: the name's state is told
    bool taken;
};

void PrintTo(const sNameCase &c, std::ostream *out) { *out << c.what; }

class NameIsTaken : public ::testing::TestWithParam<sNameCase>
{
};

TEST_P(NameIsTaken, isToldOrStopsWithTheSystemsReason)
{
    const sNameCase &c = GetParam();
    const QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QDir folder(scratch.path());
    c.make(folder);
    const QString path = folder.filePath(QString::fromUtf8(c.name));
    bool taken = false;
    QString failure;
    // Without privileges, as a user meets a folder it may not search.
    qv::test::runWithoutPrivileges([&] {
        try {
            taken = nameIsTaken(path);
        } catch (const WriteError &error) {
            failure = error.message();
        }
    });
    ::chmod(QFile::encodeName(folder.filePath(QStringLiteral("shared"))).constData(), 0700);
    if (c.reason) {
        EXPECT_EQ(failure,
            QStringLiteral("Can't open the file '%1' for writing: %2.").arg(path, c.reason));
    } else {
        EXPECT_EQ(failure, QString());
        EXPECT_EQ(taken, c.taken);
    }
}

void noFiles(const QDir &) { }

void sharedFolder(const QDir &folder, mode_t mode)
{
    ASSERT_TRUE(folder.mkdir(QStringLiteral("shared")));
    qv::test::writeAll(folder.filePath(QStringLiteral("shared/Q.mtl")), "another model's");
    ASSERT_EQ(
        ::chmod(QFile::encodeName(folder.filePath(QStringLiteral("shared"))).constData(), mode), 0);
}

INSTANTIATE_TEST_SUITE_P(States, NameIsTaken,
    ::testing::Values(sNameCase { "noFile", "Q.mtl", noFiles, nullptr, false },
        sNameCase { "aFile", "Q.mtl",
            [](const QDir &folder) { qv::test::writeAll(folder.filePath("Q.mtl"), "x"); }, nullptr,
            true },
        sNameCase {
            "aFolder", "Q.mtl", [](const QDir &folder) { folder.mkdir("Q.mtl"); }, nullptr, true },
        sNameCase { "aLinkThatLeadsNowhere", "Q.mtl",
            [](const QDir &folder) {
                QFile::link(folder.filePath("nowhere"), folder.filePath("Q.mtl"));
            },
            nullptr, true },
        // A drop box tells each name.
        sNameCase { "inAFolderThatMayBeSearchedNotRead", "shared/Q.mtl",
            [](const QDir &folder) { sharedFolder(folder, 0300); }, nullptr, true },
        sNameCase { "freeInAFolderThatMayBeSearchedNotRead", "shared/R.mtl",
            [](const QDir &folder) { sharedFolder(folder, 0300); }, nullptr, false },
        sNameCase { "inAFolderThatMayBeWrittenNotSearched", "shared/Q.mtl",
            [](const QDir &folder) { sharedFolder(folder, 0200); }, "Permission denied", false },
        sNameCase { "freeInAFolderThatMayBeWrittenNotSearched", "shared/R.mtl",
            [](const QDir &folder) { sharedFolder(folder, 0200); }, "Permission denied", false },
        sNameCase { "throughALoopOfLinks", "loop/Q.mtl",
            [](const QDir &folder) {
                QFile::link(folder.filePath("loop"), folder.filePath("loop"));
            },
            "Too many levels of symbolic links", false },
        sNameCase { "throughAFile", "file/Q.mtl",
            [](const QDir &folder) { qv::test::writeAll(folder.filePath("file"), "x"); },
            "Not a directory", false }),
    [](const auto &row) { return std::string(row.param.what); });

// The search offers names until one is free: the last it may try is taken, one past it is not
// tried and the search says so.
TEST(FirstFreeName, takesTheLastNameOfItsBoundAndSaysSoPastIt)
{
    std::vector<int> tried;
    const auto freeFrom = [&](int free) {
        return [&tried, free](int n) -> std::optional<QString> {
            tried.push_back(n);
            if (n < free)
                return std::nullopt;
            return QStringLiteral("name %1").arg(n);
        };
    };
    EXPECT_EQ(firstFreeName(QStringLiteral("name"), freeFrom(0), 3), QStringLiteral("name 0"));
    EXPECT_EQ(tried, std::vector<int> { 0 });
    tried.clear();
    EXPECT_EQ(firstFreeName(QStringLiteral("name"), freeFrom(2), 3), QStringLiteral("name 2"));
    EXPECT_EQ(tried, (std::vector<int> { 0, 1, 2 }));
    tried.clear();
    try {
        firstFreeName(QStringLiteral("/a/name"), freeFrom(3), 3);
        ADD_FAILURE() << "found a name past the bound";
    } catch (const WriteError &error) {
        EXPECT_EQ(error.kind(), WriteError::NoFreeName);
        EXPECT_EQ(error.message(),
            QStringLiteral(
                "Can't find a free name for '/a/name': the first 3 names are all taken."));
    }
    EXPECT_EQ(tried, (std::vector<int> { 0, 1, 2 }));
    tried.clear();
    EXPECT_THROW(
        firstFreeName(QStringLiteral("name"), freeFrom(toolbox::qt::files::kMostNamesTried)),
        WriteError);
    EXPECT_EQ(int(tried.size()), toolbox::qt::files::kMostNamesTried);
}

TEST(FirstFreeName, aNameOfUnknownStateEndsTheSearchWithItsReason)
{
    int tried = 0;
    const auto take = [&](int n) -> std::optional<QString> {
        ++tried;
        if (n == 1)
            throw WriteError(WriteError::Open, QStringLiteral("/a/name 1"), EACCES);
        return std::nullopt;
    };
    try {
        firstFreeName(QStringLiteral("/a/name"), take);
        ADD_FAILURE() << "the search went on";
    } catch (const WriteError &error) {
        EXPECT_EQ(error.reason(), QStringLiteral("Permission denied"));
    }
    EXPECT_EQ(tried, 2);
}

// ---------------------------------------------------------------------------------------------
// Every search for a free name takes the road. The program's sources are searched for the
// loops that ask the file system about a name in their condition, and for counting loops with
// no condition at all (the form of a search that counts on until a name is free); each is the
// road itself or listed with its bound. The road's users are listed with what they name, and
// so are the searches of a random name that retry while the system says it is taken.

// The files that call firstFreeName, each with what it names and its bound.
const std::map<QString, const char *> kFreeNameUsers = {
    { QStringLiteral("app/exporter/SideFileChooser.cpp"),
        "an OBJ's material library and the pictures of OBJ and COLLADA beside their model, "
        "asked of the folder name by name where it cannot be listed; kMostNamesTried" },
    { QStringLiteral("app/common/PaperTypes.cpp"),
        "the copy of an unreadable paper-type file, \"….bak.n\"; kMostNamesTried" },
    { QStringLiteral("app/dieline/package/PackageDataProvider.cpp"),
        "a new file package's folder, \"<name> 2\"...; kMostNamesTried" },
    { QStringLiteral("app/exporter/SideFileNames.cpp"),
        "material names of one export, in memory; their count plus one" },
    { QStringLiteral("app/exporter/GlbMaterials.cpp"),
        "material names of a glTF file, in memory; their count plus one" },
    { QStringLiteral("app/exporter/U3D.cpp"),
        "names inside a U3D file, in memory; their count plus two" },
    { QStringLiteral("app/exporter/writers/ColladaWriter.cpp"),
        "ids inside a COLLADA file, in memory; their count plus one" },
    { QStringLiteral("app/shell/controller/ElementOperations.cpp"),
        "a cloned element's name \"… clone #n\", in memory; their count plus one" },
};

// The loops of the program that ask the file system in their condition or count with no
// condition, and are no search for a free name, each with its bound.
const std::map<QString, const char *> kOtherLoops = {
    { QStringLiteral("toolbox/qt/files/Folders.cpp"),
        "the missing folders of a path, outward: the path's depth" },
    { QStringLiteral("toolbox/qt/files/FileSet.cpp"),
        "the folders a set will make, outward: the path's depth" },
    { QStringLiteral("toolbox/qt/files/FolderLock.cpp"),
        "the wait for another holder of a folder: FolderLock::kMostWaitMs" },
    { QStringLiteral("toolbox/qt/files/ReplacementFile.cpp"),
        "the end of a chain of links: 128 links" },
    { QStringLiteral("app/renderer/shaders/ShaderCache.cpp"),
        "the stages of a shader file: fails at the fourth" },
    { QStringLiteral("app/exporter/writers/ValueIndex.h"),
        "a probe of a hash table that is never full" },
};

// The files whose loop retries a random name while the system says it is taken (EEXIST): each
// its own bounded search, listed with what it names and its bound, a constant of the file.
struct sRandomNameLoop
{
    const char *what;
    const char *bound; // "kName = value"
};
const std::map<QString, sRandomNameLoop> kRandomNameLoops = {
    { QStringLiteral("toolbox/qt/files/ReplacementFile.cpp"),
        { "a replacement's temporary name beside its target, \"….Ab3xY9\"",
            "kMostTemporaryNames = 100" } },
    { QStringLiteral("app/rendering/vantrel/Renderer.cpp"),
        { "a render's job folder \"job_n\"", "kJobNames = 65536" } },
};

const QStringList kSearchedFolders = { QStringLiteral("app"), QStringLiteral("toolbox"),
    QStringLiteral("translation"), QStringLiteral("qmlui"), QStringLiteral("fold"),
    QStringLiteral("tools"), QStringLiteral("plugin") };

// A loop's header: "for (…)" or "while (…)" up to its body.
const QRegularExpression kLoop(QStringLiteral(R"(\b(for|while)\s*\(([^{}]*?)\)\s*[{\n])"));
const QRegularExpression kAsksTheFileSystem(QStringLiteral(
    R"(\b(exists|isSymLink|lstat|stat|access|flock|isFile|isDir|nameTaken|nameIsTaken)\s*\()"));
const QRegularExpression kCountsWithoutCondition(
    QStringLiteral(R"(^\s*[\w:]+\s+\w+\s*=[^;]*;\s*;)"));
const QRegularExpression kUsesTheRoad(QStringLiteral(R"(\bfirstFreeName\s*\()"));
const QRegularExpression kRandomSource(QStringLiteral(
    R"(\b(QRandomGenerator|random_device|mt19937(_64)?|minstd_rand0?|default_random_engine|)"
    R"(qrand|arc4random\w*|getrandom)\b|\b(rand|rand_r|random|lrand48|drand48)\s*\()"));
const QRegularExpression kTakenError(QStringLiteral(R"(\bEEXIST\b)"));

TEST(FreeNameRoad, everySearchForAFreeNameTakesTheRoadOrIsListedWithItsBound)
{
    QSet<QString> users;
    QSet<QString> looping;
    QSet<QString> randomNames;
    const std::map<QString, QString> sources
        = qv::test::sourcesUnder(kSearchedFolders, { "*.cpp", "*.h" });
    for (const auto &[file, source] : sources) {
        if (file.startsWith(QLatin1String("toolbox/qt/files/FreeNames.")))
            continue;
        QString text = source;
        text.remove(QRegularExpression(QStringLiteral("//[^\n]*")));
        if (kUsesTheRoad.match(text).hasMatch())
            users.insert(file);
        if (kRandomSource.match(text).hasMatch() && kTakenError.match(text).hasMatch()) {
            randomNames.insert(file);
            const auto listed = kRandomNameLoops.find(file);
            if (listed == kRandomNameLoops.end()) {
                ADD_FAILURE() << file.toStdString()
                              << ": retries a random name on EEXIST; list it with its bound";
                continue;
            }
            const QString bound = QString::fromUtf8(listed->second.bound);
            const QString name = bound.section(QLatin1Char(' '), 0, 0);
            EXPECT_TRUE(text.contains(QStringLiteral("constexpr int %1;").arg(bound)))
                << file.toStdString() << ": no constant " << bound.toStdString();
            EXPECT_TRUE(text.contains(QRegularExpression(
                QStringLiteral(R"(\bfor\s*\([^;{}]*;\s*\w+\s*<\s*%1\s*;)").arg(name))))
                << file.toStdString() << ": no loop bounded by " << name.toStdString();
        }
        for (auto loops = kLoop.globalMatch(text); loops.hasNext();) {
            const auto loop = loops.next();
            const QString header = loop.captured(2);
            if (!kAsksTheFileSystem.match(header).hasMatch()
                && !(loop.captured(1) == QLatin1String("for")
                    && kCountsWithoutCondition.match(header).hasMatch()))
                continue;
            looping.insert(file);
            const int line = text.left(loop.capturedStart()).count(QLatin1Char('\n')) + 1;
            EXPECT_TRUE(kOtherLoops.count(file))
                << file.toStdString() << ":" << line
                << ": a loop that asks the file system or counts on without a bound; a "
                   "search for a free name goes through firstFreeName: "
                << loop.captured(0).simplified().toStdString();
        }
    }
    EXPECT_GT(sources.size(), 500u) << "the search found too few sources to be trusted";
    for (const auto &[file, what] : kFreeNameUsers)
        EXPECT_TRUE(users.contains(file))
            << "listed but takes no free name: " << file.toStdString();
    for (const QString &file : users)
        EXPECT_TRUE(kFreeNameUsers.count(file))
            << "takes a free name but is not listed: " << file.toStdString();
    for (const auto &[file, bound] : kOtherLoops)
        EXPECT_TRUE(looping.contains(file))
            << "listed but has no such loop: " << file.toStdString();
    for (const auto &[file, loop] : kRandomNameLoops)
        EXPECT_TRUE(randomNames.contains(file))
            << "listed but retries no random name: " << file.toStdString();
}

} // namespace
