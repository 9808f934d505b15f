/*
 * Tests PluginsInstaller within one process: scanning, the list with its choices, the plan file,
 * carrying a plan out, and the texts for the codes of the child. An installation runs through
 * findIllustrators, toggle and install; install writes the plan, gives its path to the runner and
 * scans again afterwards. The runner of the fixture stands for the privileged child and passes the
 * path to readPlan, while other tests call readPlan and executePlan directly with plans that must
 * be refused. Code 0 means that the plan was carried out, 1 that an entry failed or was refused,
 * and 2 that the file was not accepted.
 */
#include "tests/app/installer/IllustratorTree.h"

#include "app/installer/PluginsInstaller.h"
#include "app/shell/startup/ArgsParser.h"
#include "tests/support/OwnNamespaces.h"
#include "tests/support/TestHelpers.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using qv::test::IllustratorTree;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

const QString kRelease = QStringLiteral("com.adobe.illustrator");
const QString k2024 = QStringLiteral("Adobe Illustrator 2024");

// The mask drops the file type and keeps the permission bits: 0100600 becomes 0600. A missing path
// gives -1, which equals no mode.
int permissions(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777)
                                                                    : -1;
}

// True for links with no target as well as for plain files and folders, because lstat does not
// follow the last link.
bool existsAt(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Returns nothing because ASSERT macros can only be used in a void function.
void writePlanFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // A new file takes its mode from the umask, which often lets others read it, and readPlan
    // refuses such a plan.
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
}

// Builds the stream form of a QVariantList by hand, the count first and then the entries. Tests
// can then cut the bytes or add to them.
QByteArray planBytes(const QVariantList &entries)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(entries.size());
    for (const QVariant &entry : entries)
        out << entry;
    return bytes;
}

QVariantMap entry(const QString &link, const QString &target, bool enabled)
{
    QVariantMap map { { QStringLiteral("symlink"), link }, { QStringLiteral("enabled"), enabled } };
    // A null target leaves the key out and does not store an empty text. Entries that only remove
    // a link are made this way.
    if (!target.isNull())
        map.insert(QStringLiteral("target"), target);
    return map;
}

class PluginsInstallerTest : public ::testing::Test
{
protected:
    // An installer over the fake tree whose privileged child is this process: the runner
    // reads the plan option as the program would and carries the plan out.
    std::unique_ptr<PluginsInstaller> makeInstaller()
    {
        PluginsInstaller::sSetup setup;
        setup.folders = QStringList { tree.root() };
        setup.extensionsFolder = tree.extensions();
        // No program is started from this path. It only becomes the first item of the recorded
        // run.
        setup.program = QStringLiteral("/opt/quorvel/quorvel");
        setup.runner = [this](const QString &program, const QStringList &arguments, QString *) {
            runs.append(QStringList { program } + arguments);
            planPath = ArgsParser(QStringList { program } + arguments)
                           .options()
                           .value(QStringLiteral("install-plugins"))
                           .toString();
            // The modes are read while the child would be running, because the plan and its folder
            // are gone once install returns.
            planMode = permissions(planPath);
            folderMode = permissions(QFileInfo(planPath).absolutePath());
            // With childCode at 0 or above the plan is not touched and only the code comes back,
            // so a test can have a failed child without any change on disk.
            return childCode >= 0
                ? childCode
                : PluginsInstaller::readPlan(planPath, { tree.root() }, tree.extensions());
        };
        return std::make_unique<PluginsInstaller>(setup);
    }

    QString build(int major) const
    {
        // Empty for a version without a build, as pluginPath gives it.
        return PluginsInstaller::pluginPath(tree.extensions(), major);
    }

    IllustratorTree tree;
    // One item for each start of the child: the program first, then its arguments.
    QList<QStringList> runs;
    QString planPath;
    int planMode = -1;
    int folderMode = -1;
    int childCode = -1; // a fixed answer of the child instead of running the plan
};

TEST(PluginsInstallerLabels, oneLabelPerSupportedHost)
{
    // 15 and 31 lie just outside the supported versions 16 to 30 and have an empty label, as has
    // 0.
    const std::vector<std::pair<int, const char *>> rows = { { 15, "" }, { 16, "cs6" },
        { 17, "cc" }, { 18, "2014" }, { 19, "2015" }, { 20, "2015.3" }, { 21, "2017" },
        { 24, "2020" }, { 28, "2024" }, { 30, "2026" }, { 31, "" }, { 0, "" } };
    for (const auto &[major, label] : rows)
        EXPECT_EQ(PluginsInstaller::pluginLabel(major), QLatin1String(label)) << major;
    // The label goes between "quorvel-3-" and ".aip": version 20 has the label 2015.3 and so the
    // file quorvel-3-2015.3.aip.
    EXPECT_EQ(PluginsInstaller::pluginPath(QStringLiteral("/ext"), 20),
        QStringLiteral("/ext/quorvel-3-2015.3.aip"));
    // The whole path is empty, not a file name with the label left out. A caller can tell from
    // this that there is no build.
    EXPECT_TRUE(PluginsInstaller::pluginPath(QStringLiteral("/ext"), 31).isEmpty());
}

TEST_F(PluginsInstallerTest, scanFindsBundlesAndSkipsTheRest)
{
    tree.addStandardSet();
    // A bundle right inside a scanned folder keeps its plug-ins beside it.
    IllustratorTree direct;
    direct.add(QString(), QStringLiteral("Adobe Illustrator"), kRelease,
        QStringLiteral("Adobe Illustrator 2023"), QStringLiteral("27.9"));

    CaptureStdout();
    // The third folder does not exist. It must add nothing and must not stop the scan.
    const QVector<PluginsInstaller::sIllustrator> found
        = PluginsInstaller::scanIllustrators({ tree.root(), direct.root(), tree.root() + "/none" });
    const std::string log = GetCapturedStdout();

    struct sRow
    {
        QString name;
        int major;
        QString path;
        QString link;
    };
    const QString bundle = QStringLiteral("/Adobe Illustrator.app");
    // The order counts: first the releases, going through the folders as given, then the beta and
    // then the pre-release. So 2023 from the second folder stands before the beta from the first.
    // The major version is the part before the first dot: 28.0.1 gives 28 and 27.9 gives 27.
    const std::vector<sRow> expected = {
        { k2024, 28, tree.root() + "/" + k2024 + bundle, tree.linkPath(k2024) },
        { "Adobe Illustrator 2027", 31, tree.root() + "/Adobe Illustrator 2027" + bundle,
            tree.linkPath("Adobe Illustrator 2027") },
        { "Adobe Illustrator CS5", 15, tree.root() + "/Adobe Illustrator CS5" + bundle,
            tree.linkPath("Adobe Illustrator CS5") },
        { "Adobe Illustrator CS6", 16, tree.root() + "/Adobe Illustrator CS6" + bundle,
            tree.linkPath("Adobe Illustrator CS6") },
        { "Adobe Illustrator 2023", 27, direct.root() + bundle,
            direct.root() + "/Plug-ins.localized/quorvel-3.aip" },
        { "Adobe Illustrator 2025 (Beta)", 29,
            tree.root() + "/Adobe Illustrator Beta/Adobe Illustrator Beta.app",
            tree.linkPath("Adobe Illustrator Beta") },
        { "Adobe Illustrator (Pre-Release)", 31, tree.root() + "/Adobe Illustrator Next" + bundle,
            tree.linkPath("Adobe Illustrator Next") },
    };
    // Ends the test on a wrong count, since the loop below reads `expected` with the index of
    // `found`.
    ASSERT_EQ(found.size(), int(expected.size())) << log;
    for (int i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].name, expected[i].name) << i;
        EXPECT_EQ(found[i].majorVersion, expected[i].major) << i;
        EXPECT_EQ(found[i].path, expected[i].path) << i;
        EXPECT_EQ(found[i].linkPath, expected[i].link) << i;
        EXPECT_FALSE(found[i].installed) << i;
    }
    EXPECT_NE(log.find("Searching for Illustrator installations"), std::string::npos);
    EXPECT_NE(log.find(" - Found 'Adobe Illustrator 2024' at '" + expected[0].path.toStdString()
                  + "', major version is 28, original was: 28.0.1"),
        std::string::npos)
        << log;
    // The broken bundle has no row above; the log has to say that it was passed over.
    EXPECT_NE(log.find(" - Skipping '" + tree.root().toStdString() + "/Broken/"), std::string::npos)
        << log;
    EXPECT_NE(log.find(" - Done"), std::string::npos);
}

TEST_F(PluginsInstallerTest, namesMarkBetaAndPreReleaseOnce)
{
    struct sRow
    {
        const char *identifier;
        const char *displayName;
        const char *expected;
    };
    // The identifier decides whether a mark is needed, and the name whether it is there already,
    // in any case of letters and with or without the hyphen. A release identifier adds nothing,
    // even if the name says Beta.
    const std::vector<sRow> rows = {
        { "com.adobe.illustratorBeta", "Adobe Illustrator", "Adobe Illustrator (Beta)" },
        { "com.adobe.illustratorBeta", "Adobe Illustrator (Beta)", "Adobe Illustrator (Beta)" },
        { "com.adobe.illustratorBeta", "Illustrator BETA", "Illustrator BETA" },
        { "com.adobe.illustratorPreRelease", "Illustrator", "Illustrator (Pre-Release)" },
        { "com.adobe.illustratorPreRelease", "Illustrator Prerelease", "Illustrator Prerelease" },
        { "com.adobe.illustrator", "Illustrator Beta", "Illustrator Beta" },
        // Without a display name the bundle's name shows.
        { "com.adobe.illustrator", "", "Bundle" },
    };
    for (const sRow &row : rows) {
        // A new tree for each row, so that the scan finds exactly one bundle.
        IllustratorTree one;
        one.add(QStringLiteral("Folder"), QStringLiteral("Bundle"), QLatin1String(row.identifier),
            QLatin1String(row.displayName), QStringLiteral("28"));
        const auto found = PluginsInstaller::scanIllustrators({ one.root() });
        ASSERT_EQ(found.size(), 1) << row.displayName;
        EXPECT_EQ(found[0].name, QLatin1String(row.expected));
    }
}

TEST_F(PluginsInstallerTest, listHasTheVersionsWithBuildsHighestFirst)
{
    tree.addStandardSet();
    // Links have to exist before findIllustrators, which reads the installed state from disk.
    ASSERT_TRUE(QFile::link(build(16), tree.linkPath(QStringLiteral("Adobe Illustrator CS6"))));
    // A dangling link counts as installed too.
    ASSERT_TRUE(QFile::link(QStringLiteral("/nowhere/quorvel-3-2024.aip"), tree.linkPath(k2024)));
    auto installer = makeInstaller();
    QSignalSpy changed(installer.get(), &PluginsInstaller::illustratorsChanged);
    // No scan has run yet, so there is nothing to list.
    EXPECT_TRUE(installer->illustrators().isEmpty());

    installer->findIllustrators();

    EXPECT_EQ(changed.count(), 1);
    const QVariantList list = installer->illustrators();
    // The standard set has six installations that the scan accepts. 15, 31 and 31 have no build,
    // which leaves 29, 28 and 16.
    ASSERT_EQ(list.size(), 3);
    const QStringList names = { "Adobe Illustrator 2025 (Beta)", k2024, "Adobe Illustrator CS6" };
    const QStringList paths = { tree.root() + "/Adobe Illustrator Beta/Adobe Illustrator Beta.app",
        tree.root() + "/" + k2024 + "/Adobe Illustrator.app",
        tree.root() + "/Adobe Illustrator CS6/Adobe Illustrator.app" };
    const QList<bool> installed = { false, true, true };
    for (int i = 0; i < 3; ++i) {
        const QVariantMap map = list[i].toMap();
        EXPECT_EQ(map.value("name").toString(), names[i]);
        EXPECT_EQ(map.value("installed").toBool(), installed[i]) << i;
        EXPECT_EQ(map.value("path").toString(), paths[i]);
    }
}

TEST_F(PluginsInstallerTest, installWritesAPrivatePlanAndLinksTheChosenBuilds)
{
    tree.addStandardSet();
    ASSERT_TRUE(QFile::link(build(16), tree.linkPath(QStringLiteral("Adobe Illustrator CS6"))));
    // The link at 2024 points nowhere. It has to be noticed and removed, since a new link cannot
    // be made over it.
    ASSERT_TRUE(QFile::link(QStringLiteral("/nowhere/x.aip"), tree.linkPath(k2024)));
    auto installer = makeInstaller();
    installer->findIllustrators();
    installer->toggle(0, true); // 29
    installer->toggle(1, true); // 28, dangling now
    installer->toggle(2, false); // 16
    // Three installations are listed, so 3 is the first index past the end.
    installer->toggle(3, true); // outside the list: ignored
    installer->toggle(-1, true);
    QSignalSpy changed(installer.get(), &PluginsInstaller::illustratorsChanged);
    QSignalSpy titleChanged(installer.get(), &PluginsInstaller::errorTitleChanged);

    CaptureStdout();
    EXPECT_TRUE(installer->install());
    const std::string log = GetCapturedStdout();

    ASSERT_EQ(runs.size(), 1);
    // The quotes are part of the argument, while planPath was read through ArgsParser without
    // them. So this also checks that the parser takes them off.
    EXPECT_EQ(
        runs[0], QStringList({ "/opt/quorvel/quorvel", "--install-plugins=\"" + planPath + "\"" }));
    // Only the owner may read and write the plan or enter its folder; readPlan turns down a plan
    // with wider rights.
    EXPECT_EQ(planMode, 0600);
    EXPECT_EQ(folderMode, 0700);
    EXPECT_FALSE(QFileInfo::exists(planPath)) << "the plan goes when install returns";
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(planPath).absolutePath()));
    EXPECT_NE(log.find("Installation instructions stored to: " + planPath.toStdString()),
        std::string::npos);
    EXPECT_NE(log.find("Running child process with extra privileges"), std::string::npos);

    EXPECT_EQ(QFileInfo(tree.linkPath("Adobe Illustrator Beta")).symLinkTarget(), build(29));
    EXPECT_EQ(QFileInfo(tree.linkPath(k2024)).symLinkTarget(), build(28));
    // Switching off an installed version removes its link in the same run that makes the other
    // two.
    EXPECT_FALSE(existsAt(tree.linkPath("Adobe Illustrator CS6")));
    EXPECT_NE(log.find("Symlink " + tree.linkPath(k2024).toStdString()
                  + " already exists. Trying to remove it first\n - removed successfully"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Installation done. Number of errors: 0"), std::string::npos);
    // The list is scanned again and shows the links as they are now.
    EXPECT_EQ(changed.count(), 1);
    // The signal comes once although the title was empty before and still is.
    EXPECT_EQ(titleChanged.count(), 1);
    EXPECT_TRUE(installer->errorTitle().isEmpty());
    const QVariantList list = installer->illustrators();
    EXPECT_TRUE(list[0].toMap().value("installed").toBool());
    EXPECT_TRUE(list[1].toMap().value("installed").toBool());
    EXPECT_FALSE(list[2].toMap().value("installed").toBool());
}

TEST_F(PluginsInstallerTest, planFileHoldsOneEntryPerListedInstallation)
{
    tree.addStandardSet();
    QByteArray bytes;
    PluginsInstaller::sSetup setup;
    setup.folders = QStringList { tree.root() };
    setup.extensionsFolder = tree.extensions();
    setup.program = QStringLiteral("quorvel");
    // Only copies the bytes of the plan and reports success. It has to do so here, as install
    // deletes the file afterwards.
    setup.runner = [&bytes](const QString &program, const QStringList &arguments, QString *) {
        QFile file(ArgsParser(QStringList { program } + arguments)
                       .options()
                       .value(QStringLiteral("install-plugins"))
                       .toString());
        file.open(QIODevice::ReadOnly);
        bytes = file.readAll();
        return 0;
    };
    // No link is made in this test, so the plan can be compared without looking at the disk.
    PluginsInstaller recording(setup);
    recording.findIllustrators();
    recording.toggle(1, true);
    ASSERT_TRUE(recording.install());

    // Reading the list in one go confirms that the count and the entries are laid out as
    // QDataStream expects.
    QDataStream in(bytes);
    QVariantList plan;
    in >> plan;
    ASSERT_EQ(in.status(), QDataStream::Ok);
    ASSERT_EQ(plan.size(), 3);
    // Entries follow the list, 29, 28 and 16. The ones switched off are written too, with their
    // target, so that the child knows which links to remove.
    EXPECT_EQ(plan[1].toMap(), entry(tree.linkPath(k2024), build(28), true));
    EXPECT_EQ(plan[0].toMap(), entry(tree.linkPath("Adobe Illustrator Beta"), build(29), false));
    EXPECT_EQ(plan[2].toMap(), entry(tree.linkPath("Adobe Illustrator CS6"), build(16), false));
}

TEST_F(PluginsInstallerTest, allChoicesOffRemovesEveryListedLink)
{
    tree.addStandardSet();
    const QStringList folders = { "Adobe Illustrator CS6", k2024, "Adobe Illustrator Beta" };
    for (const QString &folder : folders)
        ASSERT_TRUE(QFile::link(build(28), tree.linkPath(folder)));
    ASSERT_TRUE(QFile::link(build(28), tree.linkPath("Adobe Illustrator 2027")));
    auto installer = makeInstaller();
    installer->findIllustrators();
    // Needed because the scan found the links and marked all three as installed.
    for (int i = 0; i < 3; ++i)
        installer->toggle(i, false);

    CaptureStdout();
    EXPECT_TRUE(installer->install());
    const std::string log = GetCapturedStdout();

    for (const QString &folder : folders)
        EXPECT_FALSE(existsAt(tree.linkPath(folder))) << folder.toStdString();
    EXPECT_NE(
        log.find("Removing " + tree.linkPath(k2024).toStdString() + "... OK"), std::string::npos);
    // Not listed, so not in the plan.
    EXPECT_TRUE(existsAt(tree.linkPath("Adobe Illustrator 2027")));
    EXPECT_TRUE(QFileInfo::exists(build(28))) << "links are removed, never what they point to";
}

TEST_F(PluginsInstallerTest, uninstallAllRemovesTheLinksOfEveryVersion)
{
    tree.addStandardSet();
    // These include 15 and 31, which the list leaves out. uninstallAll works from the whole scan,
    // so that links of unsupported versions go as well.
    for (const char *folder : { "Adobe Illustrator CS5", "Adobe Illustrator 2024",
             "Adobe Illustrator 2027", "Adobe Illustrator Next" })
        ASSERT_TRUE(QFile::link(build(28), tree.linkPath(folder)));
    // A dangling link and a plain file are removed too.
    ASSERT_TRUE(QFile::link("/nowhere", tree.linkPath("Adobe Illustrator Beta")));
    QFile plain(tree.linkPath("Adobe Illustrator CS6"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    CaptureStdout();
    // Static and given its folders directly: no installer, list or plan file takes part.
    EXPECT_EQ(PluginsInstaller::uninstallAll({ tree.root() }), 0);
    const std::string log = GetCapturedStdout();

    for (const char *folder :
        { "Adobe Illustrator CS5", "Adobe Illustrator CS6", "Adobe Illustrator 2024",
            "Adobe Illustrator 2027", "Adobe Illustrator Beta", "Adobe Illustrator Next" })
        EXPECT_FALSE(existsAt(tree.linkPath(folder))) << folder;
    EXPECT_TRUE(QFileInfo::exists(build(28)));
    // The target between "target: " and the comma is blank, since an entry that only removes has
    // none.
    EXPECT_NE(log.find(" - symlink: " + tree.linkPath(k2024).toStdString()
                  + " -> target: , install: false"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Installation done. Number of errors: 0"), std::string::npos);
}

// One plan and what must come of it. Plans are functions because their paths depend on a tree that
// is made only when the test runs.
struct PlanCase
{
    const char *what;
    std::function<QVariantList(const IllustratorTree &)> plan;
    // May be null when the tree needs no preparation. It runs before the plan is built and before
    // the scan.
    std::function<void(const IllustratorTree &)> before;
    int exitCode;
    // A part of the output; stdout and stderr are searched together.
    const char *logged;
    // The link of the 2024 installation afterwards: its target, "" for none.
    std::function<QString(const IllustratorTree &)> link2024;
};

// Found by GoogleTest when it prints a parameter. Without it a case would show as raw bytes.
void PrintTo(const PlanCase &c, std::ostream *out) { *out << c.what; }

class ExecutePlanTest : public ::testing::TestWithParam<PlanCase>
{
};

QString build(const IllustratorTree &tree, int major)
{
    return PluginsInstaller::pluginPath(tree.extensions(), major);
}

TEST_P(ExecutePlanTest, carriesOutOnlyWhatTheScanConfirms)
{
    const PlanCase &c = GetParam();
    IllustratorTree tree;
    tree.addStandardSet();
    if (c.before)
        c.before(tree);

    CaptureStdout();
    CaptureStderr();
    // C++ does not fix the order in which these arguments are evaluated. A plan function may
    // therefore change the extensions folder, but not the installations that the scan reads.
    const int code = PluginsInstaller::executePlan(
        c.plan(tree), PluginsInstaller::scanIllustrators({ tree.root() }), tree.extensions());
    const std::string log = GetCapturedStdout() + GetCapturedStderr();

    EXPECT_EQ(code, c.exitCode) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    // symLinkTarget is empty for a missing path and also for a folder, so noLink fits both.
    EXPECT_EQ(QFileInfo(tree.linkPath(k2024)).symLinkTarget(), c.link2024(tree));
}

const auto noLink = [](const IllustratorTree &) { return QString(); };
const auto build2024 = [](const IllustratorTree &ft) { return build(ft, 28); };
// Makes a preparation step that puts a link to the build of `major` in the place of the 2024 link.
// With 27 the later result shows whether the link was replaced or kept.
const auto link2024To = [](int major) {
    return
        [major](const IllustratorTree &ft) { QFile::link(build(ft, major), ft.linkPath(k2024)); };
};

INSTANTIATE_TEST_SUITE_P(PluginsInstaller, ExecutePlanTest,
    ::testing::Values(PlanCase { "installs the build of the version",
                          [](const IllustratorTree &ft) {
                              return QVariantList { entry(
                                  ft.linkPath(k2024), build(ft, 28), true) };
                          },
                          nullptr, 0, "... OK", build2024 },
        PlanCase { "refuses a link of no installation",
            [](const IllustratorTree &ft) {
                // The refused entry comes first and a good one second. The code is 1, yet the 2024
                // link is made: a refusal does not stop the rest of the plan.
                return QVariantList { entry(ft.root() + "/quorvel-3.aip", build(ft, 28), true),
                    entry(ft.linkPath(k2024), build(ft, 28), true) };
            },
            nullptr, 1, "Refusing", build2024 },
        PlanCase { "refuses a path that only resolves to the link",
            [](const IllustratorTree &ft) {
                // Tidied up, this is exactly the link path of 2024. It is refused because paths
                // must match as written, which leaves no room for a detour through another folder.
                return QVariantList { entry(
                    ft.root() + "/x/../" + k2024 + "/Plug-ins.localized/quorvel-3.aip",
                    build(ft, 28), true) };
            },
            nullptr, 1, "Refusing", noLink },
        PlanCase { "refuses the build of another version",
            [](const IllustratorTree &ft) {
                // The target is a real name in the extensions folder, but for version 30 while the
                // link belongs to 28.
                return QVariantList { entry(ft.linkPath(k2024), build(ft, 30), true) };
            },
            nullptr, 1, "not the plugin build for Illustrator 28", noLink },
        PlanCase { "refuses a target outside the extensions",
            [](const IllustratorTree &ft) {
                return QVariantList { entry(ft.linkPath(k2024), "/etc/passwd", true) };
            },
            nullptr, 1, "Refusing", noLink },
        PlanCase { "refuses a link for a version without a build",
            [](const IllustratorTree &ft) {
                // For 31 there is no label. The file name one would get with an empty label must
                // not pass as its build.
                return QVariantList { entry(ft.linkPath("Adobe Illustrator 2027"),
                    ft.extensions() + "/quorvel-3-.aip", true) };
            },
            nullptr, 1, "not the plugin build for Illustrator 31", noLink },
        PlanCase { "refuses an entry that is no map",
            [](const IllustratorTree &) { return QVariantList { QStringLiteral("rm -rf /") }; },
            nullptr, 1, "Refusing", noLink },
        PlanCase { "a missing build fails and keeps the old link",
            [](const IllustratorTree &ft) {
                // Taken away while the plan is built, so the entry itself is correct and only
                // making the link can fail. The link to the build of 27 has to outlast the
                // failure.
                QFile::remove(build(ft, 28));
                return QVariantList { entry(ft.linkPath(k2024), build(ft, 28), true) };
            },
            link2024To(27), 1, "... FAILED",
            [](const IllustratorTree &ft) { return build(ft, 27); } },
        PlanCase { "replaces a link to another build",
            [](const IllustratorTree &ft) {
                // The old link to 27 is removed first and the new one made after it, which the
                // logged line shows.
                return QVariantList { entry(ft.linkPath(k2024), build(ft, 28), true) };
            },
            link2024To(27), 0, " - removed successfully", build2024 },
        PlanCase { "a folder at the link path stays and fails",
            [](const IllustratorTree &ft) {
                // The folder put there beforehand has another one inside. The installation is
                // skipped and not cleared out to make room.
                return QVariantList { entry(ft.linkPath(k2024), build(ft, 28), true) };
            },
            [](const IllustratorTree &ft) { QDir().mkpath(ft.linkPath(k2024) + "/inside"); }, 1,
            " - FAILED, skipping this Illustrator", noLink },
        PlanCase { "removing what is not there is skipped",
            [](const IllustratorTree &ft) {
                // Nothing to remove is not an error, so a plan with versions that were never
                // installed still ends with 0.
                return QVariantList { entry(ft.linkPath(k2024), QString(), false) };
            },
            nullptr, 0, " as it does not exist", noLink },
        PlanCase { "removing takes the link, not its build",
            [](const IllustratorTree &ft) {
                return QVariantList { entry(ft.linkPath(k2024), QString(), false) };
            },
            link2024To(28), 0, "... OK", noLink }),
    qv::test::NameFromWhat());

TEST(PluginsInstallerFolderAtLink, staysInPlace)
{
    IllustratorTree tree;
    tree.addStandardSet();
    // Not empty, so that a loss of its contents would show at the end.
    QDir().mkpath(tree.linkPath(k2024) + "/inside");
    CaptureStdout();
    CaptureStderr();
    // The same obstacle as in the case above, met by an entry that removes: the folder must stay,
    // and the entry counts as an error.
    EXPECT_EQ(PluginsInstaller::executePlan({ entry(tree.linkPath(k2024), QString(), false) },
                  PluginsInstaller::scanIllustrators({ tree.root() }), tree.extensions()),
        1);
    const std::string log = GetCapturedStdout() + GetCapturedStderr();
    EXPECT_NE(log.find("Removing " + tree.linkPath(k2024).toStdString() + "... FAILED"),
        std::string::npos);
    EXPECT_TRUE(QFileInfo::exists(tree.linkPath(k2024) + "/inside"));
}

// makePlan prepares a file in a new folder and returns the path that is given to readPlan, which
// need not be the file it wrote.
struct ReadCase
{
    const char *what;
    std::function<QString(const IllustratorTree &, const QString &folder)> makePlan;
    int exitCode;
    const char *logged;
};

// Names the case in the output of GoogleTest.
void PrintTo(const ReadCase &c, std::ostream *out) { *out << c.what; }

class ReadPlanTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadPlanTest, readsOnlyAPrivatePlanOfThisUser)
{
    const ReadCase &c = GetParam();
    IllustratorTree tree;
    tree.addStandardSet();
    QTemporaryDir folder;
    const QString path = c.makePlan(tree, folder.path());

    CaptureStdout();
    CaptureStderr();
    const int code = PluginsInstaller::readPlan(path, { tree.root() }, tree.extensions());
    const std::string log = GetCapturedStdout() + GetCapturedStderr();

    EXPECT_EQ(code, c.exitCode) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    // Code 2 means that the file was turned down as a whole, before any entry was carried out.
    // With code 1 some entries may have been.
    if (c.exitCode == 2) {
        EXPECT_FALSE(existsAt(tree.linkPath(k2024))) << "a refused plan changes nothing";
    }
}

// Writes a plan that links 2024 to its own build. It has the signature of makePlan, so the first
// case uses it as it is, and others start from it and spoil one thing.
QString validPlan(const IllustratorTree &ft, const QString &folder)
{
    const QString path = folder + "/plan";
    writePlanFile(path, planBytes({ entry(ft.linkPath(k2024), build(ft, 28), true) }));
    return path;
}

INSTANTIATE_TEST_SUITE_P(PluginsInstaller, ReadPlanTest,
    ::testing::Values(ReadCase { "a private plan is carried out", validPlan, 0, "... OK" },
        ReadCase { "an empty plan does nothing",
            [](const IllustratorTree &, const QString &folder) {
                // The count 0 and nothing more. It is a complete plan, so the run ends with 0.
                writePlanFile(folder + "/plan", planBytes({}));
                return folder + "/plan";
            },
            0, "Number of errors: 0" },
        ReadCase { "a missing file",
            [](const IllustratorTree &, const QString &folder) { return folder + "/none"; }, 2,
            " - Error: File not found" },
        ReadCase { "a link to a plan is not followed",
            [](const IllustratorTree &ft, const QString &folder) {
                // The plan behind the link is a good one, so only the link can be the reason. The
                // text is the system's message for ELOOP.
                QFile::link(validPlan(ft, folder), folder + "/link");
                return folder + "/link";
            },
            2, " - Error: Can't open file: Too many levels of symbolic links" },
        ReadCase { "a plan others may write",
            [](const IllustratorTree &ft, const QString &folder) {
                // The contents are good. Only the mode set next, where group and others may write,
                // makes the plan unacceptable.
                const QString path = validPlan(ft, folder);
                ::chmod(QFile::encodeName(path).constData(), 0622);
                return path;
            },
            2, "readable or writable by others" },
        ReadCase { "a folder",
            [](const IllustratorTree &, const QString &folder) { return folder; }, 2,
            "not a regular file" },
        ReadCase { "a plan too large",
            [](const IllustratorTree &, const QString &folder) {
                // 1048577 bytes, one more than 1 MiB. The zeros would read as a count of 0 with
                // bytes after it, so the message "too large" shows that the size is judged before
                // the contents.
                writePlanFile(folder + "/plan", QByteArray(1024 * 1024 + 1, '\0'));
                return folder + "/plan";
            },
            2, "too large" },
        ReadCase { "a plan cut short",
            [](const IllustratorTree &ft, const QString &folder) {
                // The count still promises one entry, but the 30 bytes end inside it.
                writePlanFile(folder + "/plan",
                    planBytes({ entry(ft.linkPath(k2024), build(ft, 28), true) }).left(30));
                return folder + "/plan";
            },
            2, "can't be read" },
        ReadCase { "a count far beyond the entries",
            [](const IllustratorTree &, const QString &folder) {
                // Read as unsigned, the count is 4294967295, and no entry follows. It must be
                // refused without memory being set aside for that many.
                writePlanFile(folder + "/plan", QByteArray("\xff\xff\xff\xff", 4));
                return folder + "/plan";
            },
            2, "can't be read" },
        // The installer runs with administrator rights: a value of any type but a text or a
        // flag is refused before Qt builds it (a picture would be decoded, of any size).
        ReadCase { "a picture among the values",
            [](const IllustratorTree &ft, const QString &folder) {
                // The three usual keys are correct. One extra value of a type that is not allowed
                // makes the whole plan unreadable, not just that key.
                QVariantMap map = entry(ft.linkPath(k2024), build(ft, 28), true);
                map.insert(QStringLiteral("icon"), QImage(4, 4, QImage::Format_RGB32));
                writePlanFile(folder + "/plan", planBytes({ map }));
                return folder + "/plan";
            },
            2, "can't be read" },
        ReadCase { "an entry that is no map",
            [](const IllustratorTree &ft, const QString &folder) {
                // executePlan refuses such an entry with code 1. From a file it does not get that
                // far: the reader takes only maps and ends with 2.
                writePlanFile(folder + "/plan", planBytes({ ft.linkPath(k2024) }));
                return folder + "/plan";
            },
            2, "can't be read" },
        ReadCase { "bytes after the plan",
            [](const IllustratorTree &ft, const QString &folder) {
                // The entry before the extra byte is complete, yet it is not carried out, because
                // the plan has to end with the file.
                writePlanFile(folder + "/plan",
                    planBytes({ entry(ft.linkPath(k2024), build(ft, 28), true) }) + "x");
                return folder + "/plan";
            },
            2, "can't be read" }),
    qv::test::NameFromWhat());

// pkexec runs the child as root and names the invoking user. Only root gives a file away.
TEST(PluginsInstallerPlanOwner, isThisUserOrTheOneWhoRanPkexec)
{
    // Giving a file to another user needs root, so without it the test ends here and counts as
    // passed.
    if (!qv::test::runsAsRootOfOwnNamespaces())
        return;
    IllustratorTree tree;
    tree.addStandardSet();
    QTemporaryDir folder;
    const QString path = validPlan(tree, folder.path());
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4321, 4321), 0) << std::strerror(errno);

    CaptureStderr();
    // PKEXEC_UID is not set yet, so only the user of this process, now root, may own the plan, and
    // 4321 does not.
    EXPECT_EQ(PluginsInstaller::readPlan(path, { tree.root() }, tree.extensions()), 2);
    EXPECT_NE(GetCapturedStderr().find("not owned by the invoking user"), std::string::npos);
    EXPECT_FALSE(existsAt(tree.linkPath(k2024)));

    // The same file, unchanged, is accepted once the variable names its owner. So it was the owner
    // alone that failed above.
    qputenv("PKEXEC_UID", "4321");
    CaptureStdout();
    EXPECT_EQ(PluginsInstaller::readPlan(path, { tree.root() }, tree.extensions()), 0);
    // The text is not needed, but the capture has to end so that later output appears again.
    GetCapturedStdout();
    qunsetenv("PKEXEC_UID");
    EXPECT_TRUE(existsAt(tree.linkPath(k2024)));
}

TEST(PluginsInstallerResults, childCodesBecomeTheErrorTexts)
{
    struct sRow
    {
        int code;
        QString message;
        bool ok;
        QString title;
        QString description;
    };
    // 0, 1, 2 and -128 each have an outcome of their own. Other codes, here -3 and -1, share a
    // text that holds the number and the message of the runner, with "No error description" where
    // that is empty.
    const std::vector<sRow> rows = {
        { 0, {}, true, {}, {} },
        { 1, {}, false, "Some of the installation operations failed",
            "Please make sure that no copies of Illustrator is running and you have enough "
            "privileges to perform the operation." },
        { 2, {}, false, "Fatal error",
            "Problems with accessing installation configuration file. Make sure you allowed "
            "Quorvel full access to your computer when prompted." },
        { -128, {}, false, "Authorization error",
            "Please allow Quorvel to make changes to your system, so it can install the plugins." },
        { -3, {}, false, "Unknown error",
            "Error code is -3\nError message is: No error description\n\nPlease report this to "
            "developers" },
        { -1, "Process crashed", false, "Unknown error",
            "Error code is -1\nError message is: Process crashed\n\nPlease report this to "
            "developers" },
    };
    for (const sRow &row : rows) {
        PluginsInstaller::sSetup setup;
        setup.program = QStringLiteral("quorvel");
        // Takes the place of the child: its code and its message are all that runPrivileged gets
        // back.
        setup.runner = [&row](const QString &, const QStringList &, QString *message) {
            *message = row.message;
            return row.code;
        };
        const PluginsInstaller::sResult result
            = PluginsInstaller(setup).runPrivileged({ QStringLiteral("--install-plugins=x") });
        EXPECT_EQ(result.ok, row.ok) << row.code;
        EXPECT_EQ(result.title, row.title) << row.code;
        EXPECT_EQ(result.description, row.description) << row.code;
    }
}

TEST_F(PluginsInstallerTest, aFailedChildShowsItsErrorAndTheScanAgain)
{
    tree.addStandardSet();
    auto installer = makeInstaller();
    installer->findIllustrators();
    installer->toggle(1, true);
    // The runner now answers 1 without reading the plan, so no link is made although 2024 was
    // chosen.
    childCode = 1;
    QSignalSpy changed(installer.get(), &PluginsInstaller::illustratorsChanged);
    QSignalSpy descriptionChanged(installer.get(), &PluginsInstaller::errorDescriptionChanged);

    EXPECT_FALSE(installer->install());

    EXPECT_EQ(
        installer->errorTitle(), QStringLiteral("Some of the installation operations failed"));
    EXPECT_EQ(descriptionChanged.count(), 1);
    // The scan after the run takes place on failure as well.
    EXPECT_EQ(changed.count(), 1);
    // The list shows the links as they are, not the choice.
    EXPECT_FALSE(installer->illustrators()[1].toMap().value("installed").toBool());
}

TEST(PluginsInstallerTemporaryFile, aPlanThatCannotBeWrittenIsAnError)
{
    // A file as the temporary folder: nothing can be made inside.
    const QByteArray tmp = qgetenv("TMPDIR");
    // Worked out before TMPDIR changes, since the temporary folder of Qt follows that variable.
    const QString file = QDir::temp().filePath(QStringLiteral("not-a-folder"));
    // Opening creates the file, and the temporary QFile closes it at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    // No file can be made below a plain file, not even by root, whom a write-protected folder
    // would not stop.
    qputenv("TMPDIR", QFile::encodeName(file));
    PluginsInstaller::sSetup setup;
    bool ran = false;
    // Notes whether the child was started at all; without a plan it must not be.
    setup.runner = [&ran](const QString &, const QStringList &, QString *) {
        ran = true;
        return 0;
    };
    PluginsInstaller installer(setup);
    QSignalSpy titleChanged(&installer, &PluginsInstaller::errorTitleChanged);
    CaptureStderr();
    // No scan came before. install tries to write the plan even when the list is empty.
    EXPECT_FALSE(installer.install());
    const std::string log = GetCapturedStderr();
    // Put back before the checks, so that whatever runs next has a usable temporary folder again.
    qputenv("TMPDIR", tmp);

    EXPECT_FALSE(ran);
    EXPECT_EQ(titleChanged.count(), 1);
    EXPECT_EQ(installer.errorTitle(), QStringLiteral("Unable to install plugins."));
    EXPECT_EQ(installer.errorDescription(), QStringLiteral("Please contact the developers."));
    EXPECT_NE(
        log.find("Can't install extensions: failed to create a temporary file"), std::string::npos);
}

} // namespace
