// The one message of a failed write: what could not be done, to which file or folder, and the
// system's reason, whichever way the reason arrives (errno, Qt's error string, strerror); and
// the writes that meet a read-only folder or a file in the way say so about the right path.
#include "toolbox/qt/files/WriteError.h"
#include "toolbox/qt/files/Folders.h"
#include "toolbox/qt/files/ReplacementFile.h"

#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

using toolbox::qt::files::makeFolders;
using toolbox::qt::files::ReplacementFile;
using toolbox::qt::files::WriteError;

// Checks the text and parts of a WriteError twice over: built directly from a table of kinds and
// reasons, then as thrown by makeFolders and ReplacementFile when a real folder or file stops
// them. In between, the two forms of systemReason, from an errno and from a text, are held against
// each other. The tests on real folders share a root that SetUp empties before each of them, and
// failureOf turns the thrown error into a value whose kind and message can be compared.
struct MessageCase
{
    const char *name;
    WriteError::eKind kind;
    const char *reason;
    const char *message;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside MessageCase; a failed
// row is then reported by its name.
void PrintTo(const MessageCase &c, std::ostream *out) { *out << c.name; }

class WriteErrorMessage : public ::testing::TestWithParam<MessageCase>
{
};

TEST_P(WriteErrorMessage, namesWhatFailedThePathAndTheReason)
{
    const MessageCase &c = GetParam();
    const WriteError error(c.kind, QStringLiteral("/a/b c.quorvel3"), QString::fromUtf8(c.reason));
    EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
    // The text of what() is compared as UTF-8 bytes, so it has to be the same sentence as
    // message(), not a shorter one.
    EXPECT_STREQ(error.what(), c.message);
    EXPECT_EQ(error.path(), QStringLiteral("/a/b c.quorvel3"));
    EXPECT_EQ(error.kind(), c.kind);
}

// Two rows guard the edges: an empty reason still gives a full sentence, and "%2 %1 gone" must
// come out untouched, although QString::arg treats such marks as places to fill. The row names
// become part of the test names, so they must be unique and hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, WriteErrorMessage,
    ::testing::Values(MessageCase { "folder", WriteError::CreateFolder, "Read-only file system",
                          "Can't create the folder '/a/b c.quorvel3': Read-only file system." },
        MessageCase { "open", WriteError::Open, "Permission denied",
            "Can't open the file '/a/b c.quorvel3' for writing: Permission denied." },
        MessageCase { "write", WriteError::Write, "No space left on device",
            "Can't write the file '/a/b c.quorvel3': No space left on device." },
        MessageCase { "remove", WriteError::Remove, "Device or resource busy",
            "Can't remove the file '/a/b c.quorvel3': Device or resource busy." },
        MessageCase { "rename", WriteError::Rename, "File exists",
            "Can't rename the file '/a/b c.quorvel3': File exists." },
        MessageCase { "notRegular", WriteError::NotRegular, "it is not a regular file",
            "Can't write to '/a/b c.quorvel3': it is not a regular file." },
        MessageCase { "noReason", WriteError::Write, "",
            "Can't write the file '/a/b c.quorvel3': the system gave no reason." },
        MessageCase { "percentInReason", WriteError::Write, "%2 %1 gone",
            "Can't write the file '/a/b c.quorvel3': %2 %1 gone." }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SystemReason, errnoAndTheSystemsTextReadTheSame)
{
    for (const int error : { EACCES, EROFS, ENOSPC, EDQUOT, EFBIG, ENOENT, ENOTDIR, EEXIST }) {
        SCOPED_TRACE(error);
        // strerror answers in the encoding of the locale, hence fromLocal8Bit before the
        // comparison.
        EXPECT_EQ(toolbox::qt::files::systemReason(error),
            toolbox::qt::files::systemReason(QString::fromLocal8Bit(std::strerror(error))));
        // Two empty reasons would also be equal, so the comparison above needs this check beside
        // it.
        EXPECT_FALSE(toolbox::qt::files::systemReason(error).isEmpty());
    }
    EXPECT_EQ(toolbox::qt::files::systemReason(EROFS), QStringLiteral("Read-only file system"));
    // A text that matches no known error is kept, with the blanks around it trimmed.
    EXPECT_EQ(toolbox::qt::files::systemReason(QStringLiteral("  Something odd  ")),
        QStringLiteral("Something odd"));
}

class FailedWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The root has the same path in every test of the fixture, so what an earlier test or run
        // left there has to go first.
        QDir(m_root).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_root));
    }

    // The WriteError `write` throws; fails the test when it throws none.
    static WriteError failureOf(const std::function<void()> &write)
    {
        try {
            write();
        } catch (const WriteError &error) {
            return error;
        }
        // ADD_FAILURE lets the function go on, as it must return a value; ASSERT and FAIL work in
        // void functions alone.
        ADD_FAILURE() << "no WriteError";
        return WriteError(WriteError::Write, QString(), QString());
    }

    const QString m_root = qv::test::privateRoot() + QStringLiteral("/failed-writes");
};

// A file where a folder should be: the folder it stops is named, not the file the write was
// for, also when the write was for a file deeper below.
TEST_F(FailedWrites, aFileInTheWayOfAFolderIsNamed)
{
    qv::test::writeAll(m_root + QStringLiteral("/pkg"), "a file");
    const WriteError inPlace = failureOf([&] { makeFolders(m_root + QStringLiteral("/pkg")); });
    EXPECT_EQ(inPlace.kind(), WriteError::CreateFolder);
    EXPECT_EQ(inPlace.message(),
        QStringLiteral("Can't create the folder '%1/pkg': it is a file, not a folder.")
            .arg(m_root));

    // The constructor itself makes the missing folders, so the error comes before any content is
    // given. It stops at pkg, the first part of the path that is a file, and box is never reached.
    const WriteError below
        = failureOf([&] { ReplacementFile file(m_root + QStringLiteral("/pkg/box/layout.svg")); });
    EXPECT_EQ(below.message(),
        QStringLiteral("Can't create the folder '%1/pkg': it is a file, not a folder.")
            .arg(m_root));
    // The refused calls left nothing beside the file that was in the way.
    EXPECT_EQ(QDir(m_root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("pkg") });

    // Making folders that exist already is no error: a throw from the second call would fail the
    // test.
    makeFolders(m_root + QStringLiteral("/made/twice"));
    makeFolders(m_root + QStringLiteral("/made/twice"));
    EXPECT_TRUE(QFileInfo(m_root + QStringLiteral("/made/twice")).isDir());
}

TEST_F(FailedWrites, aReadOnlyFolderRefusesFilesAndFoldersSayingWhy)
{
    const qv::test::ReadOnlyFolder readOnly(m_root + QStringLiteral("/read-only"));
    const QString file = readOnly.path() + QStringLiteral("/box.quorvel3");
    // The folder exists, so the failure is one of opening, and the message names the final file
    // the caller asked for.
    const WriteError open = failureOf([&] { ReplacementFile replacement(file); });
    EXPECT_EQ(open.kind(), WriteError::Open);
    EXPECT_EQ(open.message(),
        QStringLiteral("Can't open the file '%1' for writing: %2.").arg(file, readOnly.reason()));

    // Both pkg and inner are missing; the message names pkg, the first that could not be made.
    const WriteError folder = failureOf([&] {
        ReplacementFile replacement(readOnly.path() + QStringLiteral("/pkg/inner/layout.svg"));
    });
    EXPECT_EQ(folder.message(),
        QStringLiteral("Can't create the folder '%1/pkg': %2.")
            .arg(readOnly.path(), readOnly.reason()));
}

} // namespace
