/*
 * Runs the file helpers against real folders below a private root and compares what they leave on
 * disk, the messages they throw and the lines they log. The fixture gives each of its tests a
 * fresh scratch folder and clears the data folder, which is shared through the environment, before
 * the test starts. Failures are provoked for real: a file in the way, a size limit, missing
 * permissions, a full disk, or links and folders planted beforehand. Tests that move an
 * environment variable put it back at the end, because later tests find their folders through it.
 */
#include "app/common/FileUtils.h"

#include "app/common/Exception.h"
#include "tests/support/OwnNamespaces.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WithoutPrivileges.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names stand in the order in which aux::sideImageNames() lists them. Tests compare whole
// lists, so a new image has to go in at its sorted place.
const QStringList kBuiltInImages = { QStringLiteral("A-Flute.png"), QStringLiteral("AC-Flute.png"),
    QStringLiteral("B-Flute.png"), QStringLiteral("BC-Flute.png"), QStringLiteral("C-Flute.png"),
    QStringLiteral("E-Flute.png"), QStringLiteral("EB-Flute.png"),
    QStringLiteral("ECE-Flute.png") };

// Turns an action into a comparable text. An action that throws nothing gives a marker that equals
// no real message, and an exception outside the Exception family passes through and fails the
// test.
QString exceptionMessage(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &e) {
        return e.message();
    }
    return QStringLiteral("<no exception>");
}

// Missing parent folders are made first, and an existing file is emptied by the open. The function
// returns void because the ASSERT macros need that; when one fails, it leaves this helper but not
// the calling test.
void makeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that can't be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Everything in a folder, hidden entries included.
QStringList entriesOf(const QString &folder)
{
    // QDir::System is needed for pipes and dangling links, which the other filters leave out.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Permission bits as stored; QFileInfo::permissions() mixes in what the current user may do.
int modeBits(const QString &path)
{
    struct stat info = {};
    // The mask drops the file type: a regular file stored as 0100444 gives 0444. The call follows
    // links, and -1 means that it failed, a value no mode can have.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Every test gets a scratch folder of its own and starts without a data folder.
class FileUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.isValid());
        QDir(qv::test::privateRoot() + QStringLiteral("/data/Quillbarrow")).removeRecursively();
        // One test puts a plain file where the folder belongs, and removing a folder tree doesn't
        // take that away.
        QFile::remove(qv::test::privateRoot() + QStringLiteral("/data/Quillbarrow"));
    }

    QString scratch(const QString &relative) const { return m_scratch.filePath(relative); }

    // The six X are replaced by random characters, and the folder is deleted with the fixture
    // object.
    QTemporaryDir m_scratch { qv::test::privateRoot() + QStringLiteral("/scratch-XXXXXX") };
};

TEST_F(FileUtilsTest, foldersComeFromTheStandardLocations)
{
    const QString root = qv::test::privateRoot();
    EXPECT_EQ(aux::dataFolder(), root + QStringLiteral("/data/Quillbarrow/Quorvel"));
    EXPECT_EQ(aux::tempFolder(), root + QStringLiteral("/tmp"));
    EXPECT_EQ(aux::sideImagesFolder(), aux::dataFolder() + QStringLiteral("/Side Images"));
    EXPECT_EQ(aux::sideImagePath(QStringLiteral("x.png")),
        aux::dataFolder() + QStringLiteral("/Side Images/x.png"));
    EXPECT_EQ(aux::paperTypesXmlPath(), aux::dataFolder() + QStringLiteral("/paper-types.xml"));

    const QString extensions = aux::extensionsFolder();
    const QDir appDir(QCoreApplication::applicationDirPath());
    // The ".." is resolved in the text alone: a program in /opt/app/bin gives
    // /opt/app/Resources/Extensions.
    EXPECT_EQ(extensions, QDir::cleanPath(appDir.absolutePath() + "/../Resources/Extensions"));
    EXPECT_FALSE(extensions.endsWith(QLatin1Char('/')));
    EXPECT_FALSE(extensions.contains(QStringLiteral("..")));
}

TEST_F(FileUtilsTest, writeFileCreatesFoldersAndReplacesContent)
{
    const QString path = scratch(QStringLiteral("one/two/three/file.json"));
    // None of the three folders exists yet. The first content is the longer one on purpose:
    // overwriting without truncating would leave "secondversion, longer" after the next write.
    aux::writeFile(path, QByteArray("first version, longer"));
    EXPECT_EQ(contentOf(path), QByteArray("first version, longer"));

    aux::writeFile(path, QByteArray("second"));
    EXPECT_EQ(aux::readFile(path), QByteArray("second"));

    // Empty content is a valid write, which leaves a file of zero bytes instead of removing it or
    // keeping the old text.
    aux::writeFile(path, QByteArray());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    // Only the file itself is left behind, no temporary siblings.
    EXPECT_EQ(entriesOf(scratch(QStringLiteral("one/two/three"))),
        QStringList { QStringLiteral("file.json") });
}

// The road of rendered pictures, paper types and settings: a picture whose name is as long as
// the file system allows, or nearly, is written again over itself, in Latin and Cyrillic.
TEST_F(FileUtilsTest, writeFileReplacesNamesAtTheLengthLimit)
{
    // A file name may take 255 bytes on the usual Linux file systems. A temporary sibling that
    // adds a dot and six characters to the full name would pass that limit from 249 bytes on,
    // since 249 + 7 = 256.
    for (int bytes = 240; bytes <= 255; ++bytes) {
        for (const bool cyrillic : { false, true }) {
            // The limit counts bytes, not characters, and a Cyrillic letter takes two bytes in
            // UTF-8.
            const QString name = qv::test::nameOfBytes(bytes, QStringLiteral(".png"), cyrillic);
            const QString folder = scratch(QStringLiteral("long-%1-%2").arg(bytes).arg(cyrillic));
            const QString path = folder + QLatin1Char('/') + name;
            // The first round creates the file and the second replaces it, which are different
            // paths through a write.
            for (const char *content : { "first picture", "second picture" }) {
                EXPECT_NO_THROW(aux::writeFile(path, content)) << bytes << " bytes";
                EXPECT_EQ(contentOf(path), QByteArray(content)) << bytes << " bytes";
            }
            EXPECT_EQ(entriesOf(folder), QStringList { name }) << bytes << " bytes";
        }
    }
}

TEST_F(FileUtilsTest, writeFileReportsFolderThatCannotBeMade)
{
    // The obstacle is two levels above the requested file, and the message has to name the
    // obstacle, not the path that was asked for.
    makeFile(scratch(QStringLiteral("plain")), "not a folder");
    EXPECT_EQ(exceptionMessage(
                  [&] { aux::writeFile(scratch(QStringLiteral("plain/sub/file.txt")), "x"); }),
        QStringLiteral("Can't create the folder '%1': it is a file, not a folder.")
            .arg(scratch(QStringLiteral("plain"))));
    EXPECT_EQ(contentOf(scratch(QStringLiteral("plain"))), QByteArray("not a folder"));
}

TEST_F(FileUtilsTest, writeFileOverADirectoryFailsAndKeepsIt)
{
    const QString path = scratch(QStringLiteral("target"));
    // Making a file inside is what turns the target path into a folder, and one that isn't empty.
    makeFile(path + QStringLiteral("/inside.txt"), "kept");
    EXPECT_EQ(exceptionMessage([&] { aux::writeFile(path, "x"); }),
        QStringLiteral("Can't open the file '%1' for writing: Filename refers to a directory.")
            .arg(path));
    EXPECT_EQ(contentOf(path + QStringLiteral("/inside.txt")), QByteArray("kept"));
}

TEST_F(FileUtilsTest, writeFileSavesThroughALinkAndNeverReplacesADeviceOrPipe)
{
    const QString folder = scratch(QStringLiteral("kinds"));
    const QString target = folder + QStringLiteral("/real.json");
    const QString link = folder + QStringLiteral("/link.json");
    makeFile(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    // Renaming a finished temporary file onto the link's own path would replace the link and leave
    // the target old, so the write has to resolve the link first.
    aux::writeFile(link, QByteArray("new"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target) << "the link is kept";
    EXPECT_EQ(contentOf(target), QByteArray("new"));

    // A pipe stands for any special file: replacing it, as root even a device node, by a
    // regular file would break what it was.
    const QString pipe = folder + QStringLiteral("/pipe");
    // Opening a pipe for writing waits until a reader appears, so the refusal has to come before
    // an open, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(exceptionMessage([&] { aux::writeFile(pipe, "x"); }),
        QStringLiteral("Can't write to '%1': it is not a regular file.").arg(pipe));
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(entriesOf(folder),
        (QStringList {
            QStringLiteral("link.json"), QStringLiteral("pipe"), QStringLiteral("real.json") }));
}

TEST_F(FileUtilsTest, failedWriteKeepsThePreviousFile)
{
    const QString folder = scratch(QStringLiteral("presets"));
    const QString path = folder + QStringLiteral("/paper-types.json");
    aux::writeFile(path, QByteArray("previous content"));

    QString message;
    {
        const qv::test::FileSizeLimit limit(1024);
        // 65536 bytes against a limit of 1024 make the write fail after the file could be opened.
        // The limit object goes out of scope before the checks.
        message = exceptionMessage([&] { aux::writeFile(path, QByteArray(64 * 1024, 'n')); });
    }
    EXPECT_EQ(message, QStringLiteral("Can't write the file '%1': File too large.").arg(path));
    EXPECT_EQ(contentOf(path), QByteArray("previous content"));
    EXPECT_EQ(entriesOf(folder), QStringList { QStringLiteral("paper-types.json") });
}

// Permission bits stop root too once its capabilities are given up.
TEST_F(FileUtilsTest, failedOpenKeepsThePreviousFile)
{
    const QString folder = scratch(QStringLiteral("locked"));
    const QString path = folder + QStringLiteral("/file.txt");
    aux::writeFile(path, QByteArray("previous"));

    qv::test::runWithoutPrivileges([&] {
        // Without write permission on the folder no sibling can be created in it, even though the
        // file itself is writable.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        const QString inLockedFolder = exceptionMessage([&] { aux::writeFile(path, "new"); });
        // The folder is opened up again so that the second half fails on the file's own bits
        // alone.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(inLockedFolder,
            QStringLiteral("Can't open the file '%1' for writing: Permission denied.").arg(path));
        EXPECT_EQ(contentOf(path), QByteArray("previous"));

        // Replacing a file by rename needs permission on the folder, not on the file, so a
        // read-only file would be lost unless its own bits are looked at too.
        QFile::setPermissions(path, QFile::ReadOwner);
        EXPECT_EQ(exceptionMessage([&] { aux::writeFile(path, "new"); }),
            QStringLiteral("Can't open the file '%1' for writing: Permission denied.").arg(path));
        EXPECT_EQ(contentOf(path), QByteArray("previous"));
    });
}

TEST_F(FileUtilsTest, readingMissingFile)
{
    const QString path = scratch(QStringLiteral("missing.txt"));
    EXPECT_EQ(exceptionMessage([&] { aux::readFile(path); }),
        QStringLiteral("Can't open the file '%1' for reading: No such file or directory.")
            .arg(path));
    // The text reader reports failure by a null string where the byte reader throws. A folder in
    // place of a file counts as a failure as well.
    EXPECT_TRUE(aux::readTextFile(path).isNull());
    EXPECT_TRUE(aux::readTextFile(m_scratch.path()).isNull());
}

TEST_F(FileUtilsTest, readingContent)
{
    // The explicit length carries the bytes past the embedded zero, where a plain C string would
    // end. The 14 bytes are six for "Kraft ", two for the letter ü, the zero, four for "tail" and
    // the literal's closing zero.
    const QByteArray bytes("Kraft \xc3\xbc\0tail", 14);
    const QString path = scratch(QStringLiteral("zero.txt"));
    makeFile(path, bytes);
    EXPECT_EQ(aux::readFile(path), bytes);
    // Text ends at the first zero byte: eight bytes are decoded into seven characters, and "tail"
    // is dropped.
    EXPECT_EQ(aux::readTextFile(path), QStringLiteral("Kraft \u00fc"));

    const QString empty = scratch(QStringLiteral("empty.txt"));
    makeFile(empty, QByteArray());
    // An empty file gives the same null string as a missing one, so a caller of the text reader
    // can't tell them apart.
    EXPECT_TRUE(aux::readTextFile(empty).isNull());
    EXPECT_EQ(aux::readFile(empty), QByteArray());
}

TEST(FileNameTest, sanitizeFileName)
{
    // A forbidden character is replaced one for one, so ":\" becomes "--", while two dots together
    // count as a single match. "..." is read from the left: the first pair becomes "_" and the
    // last dot stays. Single dots, spaces and brackets are kept, and an empty replacement deletes
    // the match.
    struct Case
    {
        const char *name, *replacement, *expected;
    } const cases[] = {
        { "a/b..c", "_", "a_b_c" },
        { "...", "_", "_." },
        { "\\\"'`~|,?<>:;*^$#@", "", "" },
        { "Box 1 (final).qv3", "_", "Box 1 (final).qv3" },
        { "C:\\Users\\me", "-", "C--Users-me" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            aux::sanitizeFileName(QString::fromUtf8(c.name), QString::fromUtf8(c.replacement)),
            QString::fromUtf8(c.expected))
            << c.name;
}

TEST(FileNameTest, stripImageExtension)
{
    // The match ignores case and takes off one ending: "Box.tar.Png" keeps ".tar". An ending in a
    // folder's name doesn't count, so "/art/v1.pdf/Box" stays whole.
    struct Case
    {
        const char *path, *expected;
    } const cases[] = {
        { "/art/Box.TIFF", "/art/Box" },
        { "/art/Box.ai", "/art/Box" },
        { "/art/Box.tar.Png", "/art/Box.tar" },
        { "Box.jpeg", "Box.jpeg" },
        { "/art/Box.indd", "/art/Box.indd" },
        { "/art/v1.2/Box", "/art/v1.2/Box" },
        { "/art/v1.pdf/Box", "/art/v1.pdf/Box" },
        { "Box.", "Box." },
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            aux::stripImageExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected))
            << c.path;
}

TEST_F(FileUtilsTest, sideImageNamesListsImagesSorted)
{
    // The list starts with an empty name even when the folder is missing or has no images.
    EXPECT_EQ(aux::sideImageNames(), QStringList { QString() });

    const QString folder = aux::sideImagesFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(aux::sideImageNames(), QStringList { QString() });

    // The ending decides, in either case: "A.JPG" is listed, "c.gif" and "B.jpg.txt" are not.
    for (const char *name : { "b.png", "A.JPG", "c.gif", "B.jpg.txt" })
        makeFile(folder + QLatin1Char('/') + QLatin1String(name), "img");
    // A folder is left out even when its name ends like an image.
    QDir(folder).mkdir(QStringLiteral("folder.png"));
    EXPECT_EQ(aux::sideImageNames(),
        (QStringList { QString(), QStringLiteral("A.JPG"), QStringLiteral("b.png") }));
}

TEST_F(FileUtilsTest, ensureDataFoldersCopiesBuiltInImagesOnce)
{
    // The capture has to exist before the call, as it reports what is logged from then on.
    const qv::test::LogCapture firstStart;
    aux::ensureDataFolders();

    const QString log = firstStart.added();
    EXPECT_TRUE(
        log.contains(QStringLiteral("Quorvel directory in profile is not found, creating")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Side Images directory in Quorvel folder in user profile is not found, creating")));

    QStringList expected = kBuiltInImages;
    // Matches the empty first entry of the list under test.
    expected.prepend(QString());
    EXPECT_EQ(aux::sideImageNames(), expected);
    for (const QString &name : kBuiltInImages) {
        const QString copy = aux::sideImagePath(name);
        EXPECT_EQ(contentOf(copy), contentOf(QStringLiteral(":/side-images/") + name))
            << name.toStdString();
        // Files in Qt resources are read-only, and QFile::copy carries the permissions over. The
        // copies have to be writable for the user to change them.
        EXPECT_TRUE(QFileInfo(copy).permissions() & QFile::WriteOwner) << name.toStdString();
    }

    // The user edits one image and deletes another; the next start restores only the latter.
    const QString edited = aux::sideImagePath(QStringLiteral("C-Flute.png"));
    const QString deleted = aux::sideImagePath(QStringLiteral("E-Flute.png"));
    makeFile(edited, "user's own picture");
    ASSERT_TRUE(QFile::remove(deleted));
    // An unchanged time shows that the second start didn't rewrite the file, which equal content
    // alone couldn't.
    const QDateTime untouched
        = QFileInfo(aux::sideImagePath(QStringLiteral("A-Flute.png"))).lastModified();

    const qv::test::LogCapture secondStart;
    aux::ensureDataFolders();
    // Putting back one missing image is silent: the messages belong to creating the folders.
    EXPECT_EQ(secondStart.added(), QString());

    EXPECT_EQ(contentOf(edited), QByteArray("user's own picture"));
    EXPECT_EQ(contentOf(deleted), contentOf(QStringLiteral(":/side-images/E-Flute.png")));
    EXPECT_EQ(
        QFileInfo(aux::sideImagePath(QStringLiteral("A-Flute.png"))).lastModified(), untouched);
    EXPECT_EQ(aux::sideImageNames(), expected);
}

// Later starts skip images that exist, so one cut short by a full disk would stay cut.
TEST_F(FileUtilsTest, ensureDataFoldersCopiesNoImageCutShortOnAFullDisk)
{
    if (!qv::test::runsAsRootOfOwnNamespaces())
        return;
    qv::test::SmallDisk disk(scratch(QStringLiteral("small-disk")));
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // The data folder is looked up through this variable at each call, so from here on the images
    // go to the small disk. The old value is put back at the end of the test.
    qputenv("XDG_DATA_HOME", QFile::encodeName(disk.path()));
    {
        // Room for the smaller images, not for the larger ones.
        const qv::test::SmallDisk::Room room = disk.leaveRoom(24 * 1024);
        aux::ensureDataFolders();
    }
    // Drops the empty first entry, leaving real file names.
    const QStringList copied = aux::sideImageNames().mid(1);
    // If every image had fitted, the disk would not have been full and the checks below would
    // prove nothing.
    EXPECT_LT(copied.size(), kBuiltInImages.size());
    for (const QString &name : copied) {
        EXPECT_EQ(
            contentOf(aux::sideImagePath(name)), contentOf(QStringLiteral(":/side-images/") + name))
            << name.toStdString();
    }
    // Hidden and system entries are listed too, so a temporary file left by a failed copy would
    // show up as an extra name.
    EXPECT_EQ(
        QDir(aux::sideImagesFolder()).entryList(QDir::Hidden | QDir::System | QDir::Files), copied);

    // With the room given back, a second start adds the images that failed and completes the set.
    aux::ensureDataFolders();
    EXPECT_EQ(aux::sideImageNames().mid(1), kBuiltInImages);
    qputenv("XDG_DATA_HOME", dataHome);
}

TEST_F(FileUtilsTest, ensureDataFoldersStopsWhenDataFolderCannotBeMade)
{
    // The plain file takes the name of the parent folder, so the data folder below it can't be
    // created.
    makeFile(qv::test::privateRoot() + QStringLiteral("/data/Quillbarrow"), "a file in the way");
    const qv::test::LogCapture log;

    aux::ensureDataFolders();

    EXPECT_TRUE(
        log.added().contains(QStringLiteral("Unable to create Quorvel directory in profile")));
    EXPECT_FALSE(QFileInfo::exists(aux::sideImagesFolder()));
}

TEST(SideImageResourceTest, builtInImagesArePngsOfTileableWidth)
{
    for (const QString &name : kBuiltInImages) {
        const QByteArray png = contentOf(QStringLiteral(":/side-images/") + name);
        // The check ends the test on a mismatch, because the code below indexes fixed positions
        // that a shorter text wouldn't have.
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << name.toStdString();
        // IHDR: big-endian width at byte 16, height at byte 20.
        const auto word = [&](int at) {
            // Each byte is made unsigned before it is widened, or a byte from 0x80 up would fill
            // the higher bits with ones. The bytes 0, 0, 1, 0 give 256.
            return quint32(quint8(png[at])) << 24 | quint32(quint8(png[at + 1])) << 16
                | quint32(quint8(png[at + 2])) << 8 | quint32(quint8(png[at + 3]));
        };
        // The chunk's type follows the eight bytes of signature and four of chunk length.
        EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR")) << name.toStdString();
        EXPECT_EQ(word(16), 256u) << name.toStdString();
        EXPECT_GT(word(20), 0u) << name.toStdString();
    }
}

TEST_F(FileUtilsTest, removeRecursivelyDeletesReadOnlyAndHiddenEntries)
{
    const QString root = scratch(QStringLiteral("tree"));
    for (const char *name : { "a.txt", ".hidden", "sub/b.txt", "sub/deeper/c.txt", "sub/.d" })
        makeFile(root + QLatin1Char('/') + QLatin1String(name), "x");
    for (const char *name : { "a.txt", "sub/deeper/c.txt", "sub/.d" })
        QFile::setPermissions(root + QLatin1Char('/') + QLatin1String(name), QFile::ReadOwner);

    // The read-only files must not stop the removal, and the hidden ones must be found, or their
    // folders would not be empty and would stay.
    EXPECT_TRUE(aux::removeRecursively(root));
    EXPECT_FALSE(QFileInfo::exists(root));

    // A folder that isn't there counts as a failure, unlike with QDir::removeRecursively, which
    // returns true for it.
    EXPECT_FALSE(aux::removeRecursively(root));
    makeFile(scratch(QStringLiteral("plain.txt")), "x");
    EXPECT_FALSE(aux::removeRecursively(scratch(QStringLiteral("plain.txt"))));
    EXPECT_TRUE(QFileInfo::exists(scratch(QStringLiteral("plain.txt"))));
}

TEST_F(FileUtilsTest, removeRecursivelyNeverFollowsLinks)
{
    const QString outside = scratch(QStringLiteral("outside"));
    const QString outsideFile = outside + QStringLiteral("/precious.txt");
    makeFile(outsideFile, "precious");
    // The file outside is read-only so that a removal which first makes entries writable gives
    // itself away: a permission change made through a link lands on the link's target.
    ASSERT_TRUE(
        QFile::setPermissions(outsideFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_EQ(modeBits(outsideFile), 0444);

    const QString root = scratch(QStringLiteral("tree"));
    makeFile(root + QStringLiteral("/sub/own.txt"), "x");
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/folderLink")));
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/sub/folderLink")));
    ASSERT_TRUE(QFile::link(outsideFile, root + QStringLiteral("/fileLink")));
    // Existence checks follow links, so a dangling one seems not to exist. Skipping it would leave
    // its folder not empty.
    ASSERT_TRUE(
        QFile::link(scratch(QStringLiteral("nowhere")), root + QStringLiteral("/dangling")));

    EXPECT_TRUE(aux::removeRecursively(root));
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_EQ(contentOf(outsideFile), QByteArray("precious"));
    EXPECT_EQ(modeBits(outsideFile), 0444);
    EXPECT_EQ(entriesOf(outside), QStringList { QStringLiteral("precious.txt") });

    // A link given as the folder: only the link goes.
    const QString link = scratch(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(outside, link));
    // The slash at the end makes the system resolve the link to its target, so it has to be
    // dropped before the path is examined or removed.
    EXPECT_TRUE(aux::removeRecursively(link + QLatin1Char('/')));
    // Asks about the link itself, since an existence check would also say no for a link that is
    // left dangling.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentOf(outsideFile), QByteArray("precious"));
    EXPECT_EQ(modeBits(outsideFile), 0444);
}

// The program's private temporary folder: made for this user alone, and refused when someone
// planted a link or a folder of their own under its name in a temporary folder all users share.
struct PrivateFolderCase
{
    // Serves both as the printed form of the case and as the last part of the test's name.
    const char *what;
    std::function<void(const QString &path)> plant; // what lies at the folder's name before
    // True when the call should return the folder, false when it should throw.
    bool accepted;
};

void PrintTo(const PrivateFolderCase &c, std::ostream *out) { *out << c.what; }

class PrivateTempFolderTest : public ::testing::TestWithParam<PrivateFolderCase>
{
protected:
    void SetUp() override
    {
        // Saved before the assertion, because TearDown also runs after a SetUp that failed and
        // would otherwise put back an empty value.
        m_oldTemp = qgetenv("TMPDIR");
        ASSERT_TRUE(m_shared.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_shared.path()));
    }
    void TearDown() override { qputenv("TMPDIR", m_oldTemp); }

    QTemporaryDir m_shared { qv::test::privateRoot() + QStringLiteral("/shared-XXXXXX") };
    QByteArray m_oldTemp;
};

TEST_P(PrivateTempFolderTest, isTheUsersOwnOrRefused)
{
    // As root, who gives another user's plant to them.
    if (!qv::test::runsAsRootOfOwnNamespaces())
        return;
    // This has to be the path the program itself picks below TMPDIR, or the plant would lie beside
    // it and go unnoticed.
    const QString path = m_shared.filePath(QStringLiteral("Quorvel"));
    GetParam().plant(path);
    QString folder;
    try {
        folder = aux::privateTempFolder();
    } catch (const FileException &refused) {
        EXPECT_FALSE(GetParam().accepted) << refused.message().toStdString();
        EXPECT_EQ(refused.fileName(), path);
        return;
    }
    EXPECT_TRUE(GetParam().accepted);
    EXPECT_EQ(folder, QDir::toNativeSeparators(path));
    // For the folder planted with mode 0777 this shows that an accepted folder is narrowed to its
    // owner, not just taken as it is.
    EXPECT_EQ(modeBits(path), 0700);
    EXPECT_FALSE(QFileInfo(path).isSymLink());
}

INSTANTIATE_TEST_SUITE_P(Plants, PrivateTempFolderTest,
    ::testing::Values(PrivateFolderCase { "nothing", [](const QString &) {}, true },
        PrivateFolderCase { "ownOpenFolder",
            [](const QString &path) {
                ASSERT_TRUE(QDir().mkpath(path));
                ::chmod(QFile::encodeName(path).constData(), 0777);
            },
            true },
        PrivateFolderCase { "linkToAFolder",
            [](const QString &path) {
                // The target is an ordinary folder of the same user, so the link is the sole
                // reason for refusing it.
                const QString target = path + QStringLiteral("-target");
                ASSERT_TRUE(QDir().mkpath(target));
                ASSERT_TRUE(QFile::link(target, path));
            },
            false },
        PrivateFolderCase { "file", [](const QString &path) { makeFile(path, "planted"); }, false },
        PrivateFolderCase { "folderOfAnotherUser",
            [](const QString &path) {
                ASSERT_TRUE(QDir().mkpath(path));
                // Giving a folder to another user takes root rights, which is why the test first
                // asks for them.
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0)
                    << std::strerror(errno);
            },
            false }),
    [](const auto &row) { return std::string(row.param.what); });

} // namespace
