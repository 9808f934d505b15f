/*
 * Runs the built program as a child process over a fake tree of Illustrator installations and
 * judges it by its exit code, its output and the links left on disk. The fixture writes the root
 * of the tree into the setting IllustratorFolders before a child starts, since the child gets its
 * folders from there. Tests that hold an installer themselves call findIllustrators, toggle and
 * install in that order, with a runner that starts the program directly or through pkexec. For
 * pkexec, a shell script of that name goes first on PATH and is steered by environment variables
 * the child inherits.
 */
#include "tests/app/installer/IllustratorTree.h"

#include "app/common/Settings.h"
#include "app/installer/PluginsInstaller.h"
#include "app/shell/startup/ArgsParser.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

// The installer mode of the program as a process, over a fake tree that the setting names,
// with the program's own extensions folder; the installed builds loaded by the stand-in
// Illustrator; the privileged run through a fake pkexec.

namespace {

using qv::test::IllustratorTree;

const QString k2024 = QStringLiteral("Adobe Illustrator 2024");

QString quorvel() { return QStringLiteral(QV_QUORVEL_EXE); }

// The extensions folder of the program, as it finds it.
QString extensions()
{
    return QDir::cleanPath(QFileInfo(quorvel()).absolutePath() + "/../Resources/Extensions");
}

// Uses lstat, so a link counts even when its target is gone; QFileInfo::exists follows the link
// and would miss a dangling one.
bool existsAt(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

struct sRun
{
    // Kept when the child does not start, crashes or runs out of time. An exit status lies in 0 to
    // 255, so this value matches no expected code and the comparison fails.
    int exitCode = -1000;
    QByteArray out;
};

// Both output channels come back merged in `out`, so a failed check can print errors and normal
// output together. The input is written at once and the channel closed, which gives a child
// reading its input an end of file instead of a wait.
sRun run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    sRun result;
    // The exit code means something only after a normal exit. waitForFinished also returns false
    // when the program could not be started.
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAll();
    return result;
}

// The first line fake-illustrator prints when it loads the build at `plugin` as that host.
QByteArray startupLine(const QString &plugin, const QString &hostVersion)
{
    const sRun host = run(QStringLiteral(QV_FAKE_ILLUSTRATOR),
        { QStringLiteral("--plugin"), plugin, QStringLiteral("--host-version"), hostVersion },
        "quit\n");
    return host.out.left(host.out.indexOf('\n'));
}

class InstallerProcessTest : public ::testing::Test
{
protected:
    // The setting has to be in place before a test starts the program: the options used here carry
    // no folder to scan.
    void SetUp() override
    {
        tree.addStandardSet();
        Settings().set(QStringLiteral("IllustratorFolders"), QStringList { tree.root() });
    }

    // The values are matched by position: folders, extensions folder, program, runner. A reordered
    // struct would need this line and the other braced setups changed as well.
    PluginsInstaller::sSetup setup(const QString &program, PluginsInstaller::Runner runner) const
    {
        return { QStringList { tree.root() }, extensions(), program, std::move(runner) };
    }

    // A plan file of this user, private, as the installer writes one.
    QString writePlan(const QVariantList &entries)
    {
        // One path for all calls: opening with WriteOnly empties the file, so each plan replaces
        // the one before.
        const QString path = plans.filePath(QStringLiteral("plan"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QDataStream out(&file);
        // A 32-bit count followed by the values is how QDataStream stores a QVariantList, so the
        // reader can take the plan as one list.
        out << qint32(entries.size());
        for (const QVariant &entry : entries)
            out << entry;
        file.close();
        // Mode 0600. A plan that others may read or write is refused with code 2, and the usual
        // umask would leave it readable.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    IllustratorTree tree;
    QTemporaryDir plans;
};

TEST_F(InstallerProcessTest, installedBuildLoadsInItsIllustratorOnly)
{
    PluginsInstaller installer(setup(quorvel(), &PluginsInstaller::runDirectly));
    installer.findIllustrators();
    ASSERT_EQ(installer.illustrators().size(), 3);
    // The list runs from the highest version down (29, 28, 16), so index 1 is 2024. Checking the
    // name first keeps the toggle below from silently choosing another installation.
    ASSERT_EQ(installer.illustrators()[1].toMap().value("name"), k2024);
    installer.toggle(1, true);

    ASSERT_TRUE(installer.install()) << installer.errorDescription().toStdString();

    const QString link = tree.linkPath(k2024);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), extensions() + "/quorvel-3-2024.aip");
    // install scans again at its end, so this flag comes from the link on disk and not from the
    // toggle.
    EXPECT_TRUE(installer.illustrators()[1].toMap().value("installed").toBool());
    EXPECT_EQ(startupLine(link, QStringLiteral("28.0.1")), "startup 0");
    // The build for 28 must turn down a host of version 30. The number is the four characters
    // packed into 32 bits: '!', 'V', 'E', 'R' are 0x21, 0x56, 0x45, 0x52, and 0x21564552 is
    // 559301970.
    EXPECT_EQ(startupLine(link, QStringLiteral("30.0.0")), "startup 559301970 '!VER'");

    // The child inherits the environment, so its temporary folder is the one this process sees.
    QFile log(QDir::tempPath() + "/Quorvel/installation-plugin.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("Installation done. Number of errors: 0")) << text.constData();
}

TEST_F(InstallerProcessTest, modeEndsWithTheCodeOfItsPlan)
{
    struct sRow
    {
        const char *what;
        // A function and not a list, so that a plan is written only when its row runs. Both plans
        // use the same path; built in advance, the second would overwrite the first.
        std::function<QStringList()> arguments;
        int exitCode; // as the shell sees it: -3 is 253
    };
    const QString link = tree.linkPath(k2024);
    const QString build = extensions() + "/quorvel-3-2024.aip";
    const QVariantMap install { { "symlink", link }, { "target", build }, { "enabled", true } };
    const std::vector<sRow> rows = {
        { "no plan", [] { return QStringList { "--install-plugins" }; }, 253 },
        { "empty plan path", [] { return QStringList { "--install-plugins=" }; }, 253 },
        { "missing plan",
            [this] { return QStringList { "--install-plugins=" + plans.filePath("none") }; }, 2 },
        { "a plan of a link outside the installations",
            [&] {
                // The link lies right under the scanned root and not in a plug-ins folder. This
                // row quotes the plan path and the last one does not, so the option is tried in
                // both forms.
                QVariantMap foreign = install;
                foreign["symlink"] = tree.root() + "/quorvel-3.aip";
                return QStringList { "--install-plugins=\"" + writePlan({ foreign }) + "\"" };
            },
            1 },
        { "a plan the scan confirms",
            [&] { return QStringList { "--install-plugins=" + writePlan({ install }) }; }, 0 },
    };
    for (const sRow &row : rows) {
        const sRun child = run(quorvel(), row.arguments());
        EXPECT_EQ(child.exitCode, row.exitCode) << row.what << "\n" << child.out.constData();
    }
    // Looked at after the loop, when the confirmed plan of the last row has made its link. The
    // foreign link of the row before must still be absent.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), build);
    EXPECT_FALSE(existsAt(tree.root() + "/quorvel-3.aip"));
}

TEST_F(InstallerProcessTest, uninstallRemovesEveryLinkAlsoOfVersionsWithoutBuild)
{
    // Versions 15, 16, 28, 31 and 31. Only 16 and 28 have a build and would be listed, so a
    // removal that went by the list would leave three links behind.
    const QStringList folders = { "Adobe Illustrator CS5", "Adobe Illustrator CS6", k2024,
        "Adobe Illustrator 2027", "Adobe Illustrator Next" };
    for (const QString &folder : folders)
        ASSERT_TRUE(QFile::link(extensions() + "/quorvel-3-2024.aip", tree.linkPath(folder)));

    const sRun child = run(quorvel(), { QStringLiteral("--uninstall-plugins") });

    EXPECT_EQ(child.exitCode, 0) << child.out.constData();
    for (const QString &folder : folders)
        EXPECT_FALSE(existsAt(tree.linkPath(folder))) << folder.toStdString();
    // The links all point here; a removal that followed them would have deleted the build.
    EXPECT_TRUE(QFileInfo::exists(extensions() + "/quorvel-3-2024.aip"));
}

TEST(InstallerExtensions, holdEveryBuildAndTheReadMe)
{
    // 16 to 30 are the versions with a label. For a version without one pluginPath is empty, and
    // isFile would fail for it.
    for (int major = 16; major <= 30; ++major)
        EXPECT_TRUE(QFileInfo(PluginsInstaller::pluginPath(extensions(), major)).isFile()) << major;
    QFile readMe(extensions() + "/ReadMe");
    ASSERT_TRUE(readMe.open(QIODevice::ReadOnly));
    EXPECT_TRUE(readMe.readAll().contains("Plug-ins.localized"));
}

// A pkexec first on PATH that records its arguments (each ended by a zero byte) and then
// either ends with FAKE_PKEXEC_CODE or runs them as the command.
class FakePkexecTest : public InstallerProcessTest
{
protected:
    void SetUp() override
    {
        InstallerProcessTest::SetUp();
        const QString bin = qv::test::privateRoot() + "/bin";
        QDir().mkpath(bin);
        // The arguments are recorded before the exit, so a refused call is logged too. With no
        // code set, exec replaces the shell by the command, whose exit code then becomes that of
        // pkexec.
        qv::test::writeProgram(bin + "/pkexec",
            "#!/bin/sh\n"
            "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$FAKE_PKEXEC_LOG\"\n"
            "[ -n \"$FAKE_PKEXEC_CODE\" ] && exit \"$FAKE_PKEXEC_CODE\"\n"
            "exec \"$@\"\n");
        m_path = qgetenv("PATH");
        // The old PATH stays behind the fake folder, so other programs are still found.
        qputenv("PATH", QFile::encodeName(bin) + ":" + m_path);
        qputenv("FAKE_PKEXEC_LOG", QFile::encodeName(recorded()));
    }
    // The variables belong to the whole test process. A code left set would make the script refuse
    // the runs of later tests.
    void TearDown() override
    {
        qputenv("PATH", m_path);
        qunsetenv("FAKE_PKEXEC_CODE");
    }

    QString recorded() const { return qv::test::privateRoot() + "/pkexec-arguments"; }
    QStringList recordedArguments() const
    {
        QFile file(recorded());
        file.open(QIODevice::ReadOnly);
        QStringList arguments;
        // A zero byte cannot occur inside an argument, while blanks and line breaks can. Splitting
        // "a\0b\0" gives "a", "b" and an empty rest, which is dropped below.
        for (const QByteArray &argument : file.readAll().split('\0'))
            arguments.append(QString::fromLocal8Bit(argument));
        arguments.removeLast(); // after the last zero byte
        return arguments;
    }

private:
    QByteArray m_path;
};

TEST_F(FakePkexecTest, dismissedOrRefusedAuthorisationIsAnAuthorisationError)
{
    // pkexec ends with 126 when the dialog is dismissed and with 127 when authorisation is not
    // given. Both must lead to the same title and text.
    for (const char *code : { "126", "127" }) {
        qputenv("FAKE_PKEXEC_CODE", code);
        PluginsInstaller installer(setup(quorvel(), &PluginsInstaller::runWithPkexec));
        installer.findIllustrators();
        EXPECT_FALSE(installer.install());
        EXPECT_EQ(installer.errorTitle(), QStringLiteral("Authorization error")) << code;
        EXPECT_EQ(installer.errorDescription(),
            QStringLiteral(
                "Please allow Quorvel to make changes to your system, so it can install the "
                "plugins."));
    }
    // 3 is neither an authorisation code nor one the installer has a text for, so the general
    // error must show.
    qputenv("FAKE_PKEXEC_CODE", "3");
    PluginsInstaller installer(setup(quorvel(), &PluginsInstaller::runWithPkexec));
    EXPECT_EQ(installer.runPrivileged({}).title, QStringLiteral("Unknown error"));
}

TEST_F(FakePkexecTest, withoutPkexecTheRunFails)
{
    // No pkexec can be found here, neither the fake nor a real one, so the process does not start
    // and the code is -1. TearDown brings the saved PATH back.
    qputenv("PATH", "/nonexistent");
    PluginsInstaller installer(setup(quorvel(), &PluginsInstaller::runWithPkexec));
    const PluginsInstaller::sResult result = installer.runPrivileged({});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.title, QStringLiteral("Unknown error"));
    EXPECT_TRUE(result.description.startsWith(QStringLiteral("Error code is -1\n")))
        << result.description.toStdString();
}

TEST_F(FakePkexecTest, pathsReachTheChildAsOneArgumentEach)
{
    // Quotes, command substitutions, backslashes, blanks and a line break in the program's
    // folder and in the temporary folder.
    const QString quoted = QStringLiteral("a \"b\" 'c' $(touch OWNED) `touch OWNED2` d\\e\nf");
    const QString root = qv::test::privateRoot();
    // A folder of its own: the program link of an earlier run in this process stays there.
    const QTemporaryDir scratch(root + QStringLiteral("/paths-XXXXXX"));
    ASSERT_TRUE(scratch.isValid());
    const QString tricky = scratch.path() + QLatin1Char('/') + quoted;
    ASSERT_TRUE(QDir().mkpath(tricky + "/bin"));
    ASSERT_TRUE(QDir().mkpath(tricky + "/tmp"));
    const QString program = tricky + "/bin/quorvel";
    // Only the path is awkward: the link leads to the real program, which can then run from a
    // folder with this name.
    ASSERT_TRUE(QFile::link(quorvel(), program));
    const QByteArray tmp = qgetenv("TMPDIR");
    // Qt takes its temporary folder from TMPDIR, so the plan path gets the same awkward
    // characters.
    qputenv("TMPDIR", QFile::encodeName(tricky + "/tmp"));

    PluginsInstaller installer(setup(program, &PluginsInstaller::runWithPkexec));
    installer.findIllustrators();
    installer.toggle(1, true);
    const bool installed = installer.install();
    // Restored before the checks, because a failing ASSERT below would leave the test early.
    qputenv("TMPDIR", tmp);

    EXPECT_TRUE(installed) << installer.errorDescription().toStdString();
    const QStringList arguments = recordedArguments();
    // The program and its one option. Had a shell split the paths at their blanks, there would be
    // more.
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(arguments[0], program);
    const QString plan = ArgsParser(arguments).options().value("install-plugins").toString();
    EXPECT_TRUE(plan.startsWith(tricky + "/tmp/")) << plan.toStdString();
    // The path is wrapped in one pair of quotes, with its own quotes and backslashes unchanged,
    // and the parser has to give it back whole.
    EXPECT_EQ(arguments[1], "--install-plugins=\"" + plan + "\"");
    EXPECT_EQ(
        QFileInfo(tree.linkPath(k2024)).symLinkTarget(), extensions() + "/quorvel-3-2024.aip");
    // The places where a touch run by a shell would have left its file: the working folder, the
    // test root and the temporary folder.
    for (const QString &folder : { QDir::currentPath(), root, tricky + "/tmp" }) {
        EXPECT_FALSE(QFileInfo::exists(folder + "/OWNED")) << folder.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder + "/OWNED2")) << folder.toStdString();
    }
}

} // namespace
