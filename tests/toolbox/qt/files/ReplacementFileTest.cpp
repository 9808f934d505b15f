// The checked replacement of one file: the new content takes the old one's place only when every
// write, the flush and the sync succeeded; a full disk (here, a file size limit) or data that
// never reached the disk (a failed sync) keeps the old file, says why and leaves no temporary
// file.
#include "toolbox/qt/files/ReplacementFile.h"

#include "tests/support/FailingSync.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <tuple>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// While a RefusedLinks lives, the first `refused` names the process links a file to are
// refused with `error`, and every name asked for is kept; the C library's linkat does the rest.
std::atomic<bool> g_refusing { false };
int g_refused = 0;
int g_linkError = 0;
std::mutex g_linkMutex;
QStringList g_linkNames;

class RefusedLinks
{
public:
    RefusedLinks(int refused, int error)
    {
        const std::lock_guard<std::mutex> lock(g_linkMutex);
        g_refused = refused;
        g_linkError = error;
        g_linkNames.clear();
        g_refusing = true;
    }
    ~RefusedLinks() { g_refusing = false; }
    RefusedLinks(const RefusedLinks &) = delete;
    RefusedLinks &operator=(const RefusedLinks &) = delete;

    QStringList names() const
    {
        const std::lock_guard<std::mutex> lock(g_linkMutex);
        return g_linkNames;
    }
};

} // namespace

// The test program's own linkat stands in for the C library's.
extern "C" int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    if (g_refusing) {
        const std::lock_guard<std::mutex> lock(g_linkMutex);
        g_linkNames.append(QFile::decodeName(to));
        if (g_linkNames.size() <= g_refused) {
            errno = g_linkError;
            return -1;
        }
    }
    using Linkat = int (*)(int, const char *, int, const char *, int);
    static const auto system = reinterpret_cast<Linkat>(::dlsym(RTLD_NEXT, "linkat"));
    return system(fromFolder, from, toFolder, to, flags);
}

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

// A replacement takes a temporary name beside the old file: random names are tried while they
// are taken, up to the bound; past it, or at a name whose state is not told, the commit stops
// with the reason and the old file stays.
struct TemporaryNameCase
{
    const char *what;
    int refused; // names refused before one is linked
    int error; // errno of each refusal
    int tried; // names asked for
    const char *failure; // "%1": the path; null: replaced
};

void PrintTo(const TemporaryNameCase &c, std::ostream *out) { *out << c.what; }

class TemporaryNameTest : public ReplacementFileTest,
                          public ::testing::WithParamInterface<TemporaryNameCase>
{
};

TEST_P(TemporaryNameTest, triesRandomNamesUpToItsBound)
{
    const TemporaryNameCase &c = GetParam();
    QString failure;
    QStringList names;
    {
        ReplacementFile file(path());
        file.write("new content");
        const RefusedLinks links(c.refused, c.error);
        try {
            file.commit();
        } catch (const WriteError &error) {
            failure = error.message();
        }
        names = links.names();
    }
    EXPECT_EQ(failure, c.failure ? QString::fromUtf8(c.failure).arg(path()) : QString());
    EXPECT_EQ(names.size(), c.tried);
    const QRegularExpression temporary(
        QStringLiteral("^%1\\.[a-zA-Z0-9]{6}$").arg(QRegularExpression::escape(path())));
    for (const QString &name : qAsConst(names))
        EXPECT_TRUE(temporary.match(name).hasMatch()) << name.toStdString();
    EXPECT_GT(QSet<QString>(names.begin(), names.end()).size(), c.tried / 2) << "random names";
    EXPECT_EQ(
        qv::test::readAll(path()), QByteArray(c.failure ? "previous content" : "new content"));
    EXPECT_EQ(entries(), QStringList { QStringLiteral("file.bin") });
}

INSTANTIATE_TEST_SUITE_P(Names, TemporaryNameTest,
    ::testing::Values(TemporaryNameCase { "firstFree", 0, EEXIST, 1, nullptr },
        TemporaryNameCase { "lastOfTheBoundFree", 99, EEXIST, 100, nullptr },
        TemporaryNameCase { "allOfTheBoundTaken", 100, EEXIST, 100,
            "Can't find a free name for '%1': the 100 names tried are all taken." },
        TemporaryNameCase {
            "stateNotTold", 1, EACCES, 1, "Can't write the file '%1': Permission denied." }),
    [](const auto &row) { return std::string(row.param.what); });

// A link is followed to the file its chain ends at, which is replaced; a chain that ends
// nowhere the search can tell (a loop, or more links than it follows) is refused when opened,
// before anything is written, with the system's words for it.
struct LinkCase
{
    const char *what;
    int links; // in the chain to file.bin
    bool loop; // the last link leads back to the first instead
    bool replaced;
};

void PrintTo(const LinkCase &c, std::ostream *out) { *out << c.what; }

class LinkChainTest : public ReplacementFileTest, public ::testing::WithParamInterface<LinkCase>
{
};

TEST_P(LinkChainTest, replacesTheFileAtItsEndOrRefusesIt)
{
    const LinkCase &c = GetParam();
    const auto link = [this](int n) { return m_folder + QStringLiteral("/link%1").arg(n); };
    for (int n = 1; n <= c.links; ++n)
        ASSERT_TRUE(QFile::link(n == 1 ? (c.loop ? link(c.links) : path()) : link(n - 1), link(n)));
    const QString start = link(c.links);
    QString failure;
    try {
        ReplacementFile file(start);
        file.write("new content");
        file.commit();
    } catch (const WriteError &error) {
        failure = error.message();
    }
    EXPECT_EQ(failure,
        c.replaced ? QString()
                   : QStringLiteral("Can't open the file '%1' for writing: Too many levels of "
                                    "symbolic links.")
                         .arg(start));
    EXPECT_EQ(
        qv::test::readAll(path()), QByteArray(c.replaced ? "new content" : "previous content"));
    // Nothing left beside them; links the system would not follow to the end count too.
    EXPECT_EQ(QDir(m_folder)
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
        c.links + 1);
    for (int n = 1; n <= c.links; ++n)
        EXPECT_TRUE(QFileInfo(link(n)).isSymLink()) << n;
}

INSTANTIATE_TEST_SUITE_P(Chains, LinkChainTest,
    ::testing::Values(LinkCase { "oneLink", 1, false, true },
        LinkCase { "asManyAsItFollows", 128, false, true },
        LinkCase { "oneMoreThanItFollows", 129, false, false },
        LinkCase { "aLoopOfTwo", 2, true, false }),
    [](const auto &row) { return std::string(row.param.what); });

} // namespace
