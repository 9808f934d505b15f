// The checked replacement of one file: the new content takes the old one's place only when every
// write, the flush and the sync succeeded; a full disk (here, a file size limit) or data that
// never reached the disk (a failed sync) keeps the old file, says why and leaves no temporary
// file.
#include "toolbox/qt/files/ReplacementFile.h"

#include "tests/support/FailingSync.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

using toolbox::qt::files::ReplacementFile;
using toolbox::qt::files::WriteError;

class ReplacementFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(m_folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_folder));
        qv::test::writeAll(path(), "previous content");
    }

    QString path() const { return m_folder + QStringLiteral("/file.bin"); }
    QStringList entries() const
    {
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    const QString m_folder = qv::test::privateRoot() + QStringLiteral("/replacement");
};

struct FailureCase
{
    const char *name;
    rlim_t limit; // bytes a file may grow to
    int size; // bytes written in one call
    int syncError; // errno of every sync; 0: syncs succeed
    const char *reason;
};

const char *const kTooLarge = "File too large";

void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.name; }

class ReplacementFailureTest : public ReplacementFileTest,
                               public ::testing::WithParamInterface<FailureCase>
{
};

// A write Qt keeps in its buffer fails only at the last flush, where QSaveFile alone would still
// rename the empty file over the old one; a long write the disk cuts short comes back as a short
// count without an error. Data the disk failed to take shows only when it is synced, on a
// network file system or a failing drive.
TEST_P(ReplacementFailureTest, keepsTheOldFileAndSaysWhy)
{
    QString failure;
    {
        const qv::test::FileSizeLimit limit(GetParam().limit);
        const qv::test::FailingSync sync(GetParam().syncError);
        ReplacementFile file(path());
        file.write(QByteArray(GetParam().size, 'n'));
        try {
            file.commit();
        } catch (const WriteError &error) {
            EXPECT_EQ(error.kind(), WriteError::Write);
            EXPECT_EQ(error.path(), path());
            failure = error.message();
        }
    }
    EXPECT_EQ(failure,
        QStringLiteral("Can't write the file '%1': %2.")
            .arg(path(), QString::fromUtf8(GetParam().reason)));
    EXPECT_EQ(qv::test::readAll(path()), QByteArray("previous content"));
    EXPECT_EQ(entries(), QStringList { QStringLiteral("file.bin") });
}

INSTANTIATE_TEST_SUITE_P(Writes, ReplacementFailureTest,
    ::testing::Values(FailureCase { "bufferedNothingFits", 0, 100, 0, kTooLarge },
        FailureCase { "bufferedLastBytesFail", 64, 100, 0, kTooLarge },
        FailureCase { "cutShort", 12288, 30000, 0, kTooLarge },
        FailureCase { "lastByteFails", 29999, 30000, 0, kTooLarge },
        FailureCase { "syncFails", RLIM_INFINITY, 100, EIO, "Input/output error" }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ReplacementFileTest, replacesTheFileOnlyAtCommit)
{
    ReplacementFile file(path());
    file.write("new ");
    file.write(QByteArray(40000, 'x'));
    file.finish();
    EXPECT_EQ(qv::test::readAll(path()), QByteArray("previous content"));
    file.commit();
    EXPECT_EQ(qv::test::readAll(path()), "new " + QByteArray(40000, 'x'));
    EXPECT_EQ(entries(), QStringList { QStringLiteral("file.bin") });
}

TEST_F(ReplacementFileTest, givenUpOrDroppedItLeavesTheOldFile)
{
    {
        ReplacementFile file(path());
        file.write("dropped");
    }
    {
        ReplacementFile file(path());
        file.write("given up");
        file.discard();
        EXPECT_THROW(file.commit(), WriteError);
    }
    EXPECT_EQ(qv::test::readAll(path()), QByteArray("previous content"));
    EXPECT_EQ(entries(), QStringList { QStringLiteral("file.bin") });
}

TEST_F(ReplacementFileTest, makesMissingFoldersOnlyWhenAsked)
{
    const QString deep = m_folder + QStringLiteral("/a/b/file.bin");
    try {
        ReplacementFile file(deep, ReplacementFile::eFolders::MustExist);
        ADD_FAILURE() << "opened in a missing folder";
    } catch (const WriteError &error) {
        EXPECT_EQ(error.kind(), WriteError::Open);
        EXPECT_EQ(error.message(),
            QStringLiteral("Can't open the file '%1' for writing: No such file or directory.")
                .arg(deep));
    }
    EXPECT_FALSE(QDir(m_folder + QStringLiteral("/a")).exists());

    ReplacementFile file(deep);
    file.write("deep");
    file.commit();
    EXPECT_EQ(qv::test::readAll(deep), QByteArray("deep"));
}

// A name of as many bytes as the file system allows, or nearly: its temporary name, made
// after it, still fits, so it is replaced as often as it is saved, in Latin and Cyrillic.
class LongNameTest : public ReplacementFileTest,
                     public ::testing::WithParamInterface<std::tuple<int, bool>>
{
};

TEST_P(LongNameTest, aNameAtTheLimitIsReplacedAgainAndAgain)
{
    const auto [bytes, cyrillic] = GetParam();
    const QString name = qv::test::nameOfBytes(bytes, QStringLiteral(".bin"), cyrillic);
    ASSERT_EQ(name.toUtf8().size(), bytes);
    const QString longPath = m_folder + QLatin1Char('/') + name;
    for (const char *content : { "first", "second", "third" }) {
        ReplacementFile file(longPath);
        file.write(content);
        file.commit();
        EXPECT_EQ(qv::test::readAll(longPath), QByteArray(content));
    }
    EXPECT_EQ(entries(), (QStringList { QStringLiteral("file.bin"), name }));
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongNameTest,
    ::testing::Combine(::testing::Range(240, 256), ::testing::Bool()), [](const auto &row) {
        return std::to_string(std::get<0>(row.param))
            + (std::get<1>(row.param) ? "_cyrillic" : "_latin");
    });

// A name longer than the file system allows is refused when the file is opened, before
// anything is written, with the system's reason.
TEST_F(ReplacementFileTest, aNameBeyondTheLimitIsRefusedWithTheSystemsReason)
{
    for (const bool cyrillic : { false, true }) {
        const QString tooLong
            = m_folder + QLatin1Char('/') + qv::test::nameOfBytes(256, ".bin", cyrillic);
        try {
            ReplacementFile file(tooLong);
            ADD_FAILURE() << "opened a name of 256 bytes";
        } catch (const WriteError &error) {
            EXPECT_EQ(error.kind(), WriteError::Open);
            EXPECT_EQ(error.message(),
                QStringLiteral("Can't open the file '%1' for writing: File name too long.")
                    .arg(tooLong));
        }
    }
    EXPECT_EQ(entries(), QStringList { QStringLiteral("file.bin") });
}

// A file that did not exist when its replacement was opened is somebody else's when it appears
// before the commit (a folder nobody could hold or list): it stays, and the commit says why.
TEST_F(ReplacementFileTest, aNewFileNeverReplacesOneMadeMeanwhile)
{
    const QString late = m_folder + QStringLiteral("/late.bin");
    ReplacementFile file(late);
    file.write("ours");
    qv::test::writeAll(late, "theirs");
    try {
        file.commit();
        ADD_FAILURE() << "replaced a file made meanwhile";
    } catch (const WriteError &error) {
        EXPECT_EQ(
            error.message(), QStringLiteral("Can't write the file '%1': File exists.").arg(late));
    }
    EXPECT_EQ(qv::test::readAll(late), QByteArray("theirs"));
    EXPECT_EQ(entries(), (QStringList { QStringLiteral("file.bin"), QStringLiteral("late.bin") }));
}

} // namespace
