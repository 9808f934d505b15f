/*
 * Checks what BreakpadLib::ShowErrorMessage does after a crash: it copies the log beside the dump,
 * opens the folder and shows a message box. A case lays out files in a fresh temporary folder,
 * calls show(), and then reads back the copied log and what FakePlatformUi recorded. The cases
 * differ in where the log comes from: application.txt by default, or the file that a LogFile
 * record in the dump names, as long as it lies in the dump's folder.
 */
#include "app/crash/BreakpadLib.h"
#include "app/crash/DumpFormat.h"
#include "tests/qmlui/support/FakePlatformUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstring>

namespace {

using qv::test::FakePlatformUi;

const char *const kId = "0123ABCD-0000-1111-2222-333344445555";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE needs a void function and on failure leaves only this helper, so the calling
    // test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that can't be opened distinct from an empty one in a comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A dump holding only the log record (and the end).
QByteArray dumpNamingLog(const QByteArray &logPath)
{
    // The header is 16 bytes: 8 of magic, then two 4-byte numbers in the machine's own byte order.
    QByteArray bytes(app::crash::kDumpMagic, 8);
    const std::uint32_t version = app::crash::kDumpVersion;
    const std::uint32_t machine = 62;
    bytes.append(reinterpret_cast<const char *>(&version), 4);
    bytes.append(reinterpret_cast<const char *>(&machine), 4);
    const auto record = [&bytes](app::crash::eRecord type, const QByteArray &payload) {
        // The size counts the payload alone, without this header; the path is stored without a
        // closing null.
        const app::crash::sRecordHeader header { static_cast<std::uint32_t>(type),
            static_cast<std::uint32_t>(payload.size()) };
        bytes.append(reinterpret_cast<const char *>(&header), sizeof header);
        bytes.append(payload);
    };
    record(app::crash::eRecord::LogFile, logPath);
    record(app::crash::eRecord::End, QByteArray());
    return bytes;
}

class CrashReportTest : public ::testing::Test
{
protected:
    QString folder() const { return QDir::toNativeSeparators(m_folder.path()); }
    QString dumpPath() const { return m_folder.filePath(QString::fromLatin1(kId) + ".dmp"); }
    QString logCopy() const { return m_folder.filePath(QString::fromLatin1(kId) + "_log.txt"); }

    void show()
    {
        // The answer has to be queued before the call, because the box is shown inside it; the
        // first test checks that it was used up.
        m_platform.boxAnswers.push_back(1000);
        BreakpadLib::ShowErrorMessage(dumpPath(), QStringLiteral("Quorvel"),
            QStringLiteral("application.txt"), QStringLiteral("support@example.com"));
    }

    QTemporaryDir m_folder;
    FakePlatformUi m_platform;
};

TEST_F(CrashReportTest, copiesTheLogOpensTheFolderAndNamesBothFiles)
{
    writeFile(m_folder.filePath(QStringLiteral("application.txt")), "the crashed run\n");
    // These bytes lack the dump header, so no log name can be read from them and application.txt
    // is used.
    writeFile(dumpPath(), "not a dump of this format");

    show();

    EXPECT_EQ(readFile(logCopy()), QByteArray("the crashed run\n"));
    EXPECT_EQ(readFile(m_folder.filePath(QStringLiteral("application.txt"))),
        QByteArray("the crashed run\n"));
    // The ASSERT stops the test before front() would be called on an empty list.
    ASSERT_EQ(m_platform.openedUrls.size(), 1u);
    EXPECT_EQ(m_platform.openedUrls.front(), QUrl::fromLocalFile(m_folder.path()));
    ASSERT_EQ(m_platform.boxes.size(), 1u);
    const ui::sMessageBox &box = m_platform.boxes.front().box;
    EXPECT_EQ(box.title, QStringLiteral("Fatal Error"));
    EXPECT_EQ(box.text, QStringLiteral("Something went wrong and Quorvel has crashed."));
    EXPECT_EQ(box.informativeText,
        QStringLiteral("Please open the folder:\n\n%1\n\nThen send the following files to "
                       "support@example.com:\n\n%2.dmp\n%2_log.txt\n\nSorry about that.")
            .arg(folder(), QString::fromLatin1(kId)));
    EXPECT_EQ(box.icon, ui::eBoxIcon::Critical);
    ASSERT_EQ(box.buttons.size(), 1);
    EXPECT_EQ(box.buttons.first().title, QStringLiteral("OK"));
    EXPECT_EQ(m_platform.boxes.front().parent, nullptr);
    EXPECT_TRUE(m_platform.boxAnswers.empty());
}

TEST_F(CrashReportTest, anExistingCopyIsKept)
{
    writeFile(m_folder.filePath(QStringLiteral("application.txt")), "a later run\n");
    // Both files exist with different text, so the old copy surviving shows that it isn't
    // overwritten.
    writeFile(logCopy(), "the crashed run\n");
    show();
    EXPECT_EQ(readFile(logCopy()), QByteArray("the crashed run\n"));
    EXPECT_EQ(m_platform.boxes.size(), 1u);
}

// The box still shows when the dump or the log is missing; it names the files to look for.
TEST_F(CrashReportTest, aMissingDumpAndLogStillShowTheReport)
{
    show();
    EXPECT_FALSE(QFile::exists(logCopy()));
    EXPECT_EQ(m_platform.openedUrls.size(), 1u);
    ASSERT_EQ(m_platform.boxes.size(), 1u);
    EXPECT_TRUE(m_platform.boxes.front().box.informativeText.contains(
        QString::fromLatin1(kId) + QStringLiteral(".dmp\n")));
}

// A run beside a running instance logs under a name of its own; the dump names that log.
TEST_F(CrashReportTest, theLogTheDumpNamesInItsFolderIsCopied)
{
    // Both logs exist, so the right text proves that the record wins over the default name.
    writeFile(m_folder.filePath(QStringLiteral("application.txt")), "the other instance\n");
    writeFile(m_folder.filePath(QStringLiteral("application-4242.txt")), "the crashed run\n");
    writeFile(dumpPath(),
        dumpNamingLog(
            QFile::encodeName(m_folder.filePath(QStringLiteral("application-4242.txt")))));
    show();
    EXPECT_EQ(readFile(logCopy()), QByteArray("the crashed run\n"));
}

// A dump is outside input: a log it names outside its folder is not copied.
TEST_F(CrashReportTest, aLogNamedOutsideTheDumpFolderIsNotCopied)
{
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath(QStringLiteral("secret.txt")), "private\n");
    writeFile(m_folder.filePath(QStringLiteral("application.txt")), "the crashed run\n");
    // The dump is well formed and the file it names exists, so only its place outside the folder
    // rules it out; application.txt is copied instead.
    writeFile(dumpPath(),
        dumpNamingLog(QFile::encodeName(elsewhere.filePath(QStringLiteral("secret.txt")))));
    show();
    EXPECT_EQ(readFile(logCopy()), QByteArray("the crashed run\n"));
}

} // namespace
