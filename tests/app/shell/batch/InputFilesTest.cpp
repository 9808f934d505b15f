// Every file the command line names for the fold to read is checked through one road, which says
// why it cannot be read in the system's words: the real program, run by a user without rights
// (root without its capabilities meets the permission bits as anybody does).
#include "app/shell/batch/CommandLineFold.h"
#include "tests/app/shell/batch/FoldProcess.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

namespace {

const QString kRoot = QStringLiteral(QV_TEST_DATA "/../..");
const QString kLayout = kRoot + QStringLiteral("/resources/samples/30x30 Pizza Box.json");
const QString kSvg = QStringLiteral(QV_TEST_DATA "/app/batch/pizza-box.svg");
const QString kPicture = QStringLiteral(QV_TEST_DATA "/app/batch/package/front-rgb.png");

// The options that name a file the fold reads, with what the fold calls it, the file it names
// in a case, and the other options a fold of it needs.
struct sInput
{
    const char *option;
    const char *what;
    QString source; // copied to where the case puts the file
    QStringList others;
};

const std::map<QString, sInput> kInputs = {
    { QStringLiteral("layout"),
        { "layout", "Layout file", kLayout, { QStringLiteral("--output=out/m.glb") } } },
    { QStringLiteral("svg"),
        { "svg", "SVG file", kSvg, { QStringLiteral("--output=out/m.glb") } } },
    { QStringLiteral("side-image"),
        { "side-image", "Side image", kPicture,
            { QStringLiteral("--layout=") + kLayout, QStringLiteral("--output=out/m.glb") } } },
};

// Where a case puts the file, and what the system says of it.
using sLocks = std::map<QString, mode_t>;

struct sPlace
{
    const char *name;
    // Makes the case's file from `source` in `cwd` and returns its path; `locks` collects the
    // folders and files whose rights the case takes away for the run, with the mode they get.
    std::function<QString(const QString &cwd, const QString &source, sLocks &locks)> make;
    const char *reason; // after "'<path>' "
};

void copyTo(const QString &source, const QString &target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
}

const sPlace kPlaces[] = {
    { "missing", [](const QString &cwd, const QString &, sLocks &) { return cwd + "/none"; },
        "does not exist." },
    { "inAFolderThatMayNotBeSearched",
        [](const QString &cwd, const QString &source, sLocks &locks) {
            copyTo(source, cwd + "/locked/file");
            locks[cwd + "/locked"] = 0600;
            return cwd + "/locked/file";
        },
        "cannot be read: Permission denied." },
    { "thatMayNotBeRead",
        [](const QString &cwd, const QString &source, sLocks &locks) {
            copyTo(source, cwd + "/file");
            locks[cwd + "/file"] = 0200;
            return cwd + "/file";
        },
        "cannot be read: Permission denied." },
    { "aFolder",
        [](const QString &cwd, const QString &, sLocks &) {
            QDir().mkpath(cwd + "/folder");
            return cwd + "/folder";
        },
        "cannot be read: Is a directory." },
    { "pastAFile",
        [](const QString &cwd, const QString &source, sLocks &) {
            copyTo(source, cwd + "/file");
            return cwd + "/file/inside";
        },
        "cannot be read: Not a directory." },
};

class InputReasonTest : public ::testing::TestWithParam<std::tuple<QString, int>>
{
};

TEST_P(InputReasonTest, saysTheSystemsReasonAndWritesNothing)
{
    const sInput &input = kInputs.at(std::get<0>(GetParam()));
    const sPlace &place = kPlaces[std::get<1>(GetParam())];
    const QString cwd = qv::test::freshFoldFolder(
        QStringLiteral("input-reasons/%1-%2").arg(QLatin1String(input.option), place.name));
    ASSERT_TRUE(QFileInfo(cwd).isDir()) << cwd.toStdString();
    sLocks locks;
    const QString path = place.make(cwd, input.source, locks);
    const std::map<QString, QByteArray> before = qv::test::entriesUnder(cwd);
    for (const auto &[lock, mode] : locks)
        ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), mode), 0);

    const qv::test::sFoldRun run = qv::test::runFoldWithoutRights(
        QStringList { QStringLiteral("--%1=%2").arg(QLatin1String(input.option), path) }
            + input.others,
        cwd);
    for (const auto &[lock, mode] : locks)
        ::chmod(QFile::encodeName(lock).constData(), 0700);

    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    const QString message = QStringLiteral("%1 '%2' %3\n").arg(input.what, path, place.reason);
    EXPECT_TRUE(run.out.contains(message)) << message.toStdString() << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("Reading layout..."))) << "refused before reading";
    EXPECT_FALSE(run.out.contains(QStringLiteral("Usage:"))) << run.out.toStdString();
    EXPECT_EQ(qv::test::entriesUnder(cwd), before);
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputReasonTest,
    ::testing::Combine(::testing::Values(QStringLiteral("layout"), QStringLiteral("svg"),
                           QStringLiteral("side-image")),
        ::testing::Range(0, int(std::size(kPlaces)))),
    [](const auto &row) {
        return QString(std::get<0>(row.param)).remove(QLatin1Char('-')).toStdString() + "_"
            + kPlaces[std::get<1>(row.param)].name;
    });

// Each option of the fold names a file it reads, checked through the road the table above runs,
// or is listed with why it needs none; the road's users are the folds' sources, and no other
// source of the shell tells a file missing in words of its own. (The installer's plan, the one
// other file a command line names, is opened by a road of its own that follows no link; its
// tests see the system's reason too.)
TEST(InputRoad, everyFileTheCommandLineNamesTakesTheRoad)
{
    // Options that name no file the fold reads.
    const std::map<QString, const char *> others = {
        { QStringLiteral("output"), "the model file written, checked as the output" },
        { QStringLiteral("thickness"), "a number" },
        { QStringLiteral("back"), "a flag" },
        { QStringLiteral("engine"), "a name" },
    };
    QStringList classified;
    for (const auto &[name, input] : kInputs)
        classified << name;
    for (const auto &[name, why] : others)
        classified << name;
    classified.sort();
    QStringList options = CommandLineFold::optionNames();
    options.sort();
    EXPECT_EQ(options, classified)
        << "a new option of the fold: if it names a file to read, check it with "
           "CommandLineFold::requireReadable and list it in kInputs";

    EXPECT_EQ(qv::test::sourcesMatching({ "app" }, { "*.cpp" },
                  QRegularExpression(QStringLiteral(R"(\brequireReadable\s*\()"))),
        QStringList({ "app/shell/batch/CommandLineFold.cpp",
            "app/shell/batch/CommandLineFoldJSON.cpp", "app/shell/batch/CommandLineFoldSVG.cpp" }));
    EXPECT_EQ(qv::test::sourcesMatching({ "app/shell" }, { "*.cpp" },
                  QRegularExpression(QStringLiteral(R"("[^"\n]*does not exist)"))),
        QStringList({ "app/shell/batch/CommandLineFold.cpp" }))
        << "a file said missing outside the road, where the system may have said otherwise";
}

} // namespace
