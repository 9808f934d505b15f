// Writers of one settings file at once, threads of a process or processes, each with a store
// of its own, keep every value: each change is made to the file as it is then, while the others
// wait. A change whose private copy cannot be written, its temporary folder on a full disk, is
// refused, naming the settings file, and leaves the file and every store as they were.
#include "toolbox/qt/files/SettingsFile.h"

#include "toolbox/qt/files/WriteError.h"

#include "tests/support/OwnNamespaces.h"
#include "tests/support/Patience.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QSettings>
#include <QStorageInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using toolbox::qt::files::SettingsFile;
using toolbox::qt::files::WriteError;

constexpr int kSettingsWriters = 4;
constexpr int kKeysPerWriter = 25;

QString writerKey(int writer, int key)
{
    return QStringLiteral("Writer%1/Key%2").arg(writer).arg(key);
}

QString writerValue(int writer, int key) { return QStringLiteral("%1-%2").arg(writer).arg(key); }

// The settings file in a new folder of its own, `name` below the test's folder; not made yet.
QString newSettingsPath(const QString &name)
{
    const QDir folder(
        QDir(qv::test::privateRoot()).filePath(QStringLiteral("settings-write/") + name));
    QDir(folder).removeRecursively();
    EXPECT_TRUE(QDir().mkpath(folder.path())) << folder.path().toStdString();
    return folder.filePath(QStringLiteral("Quorvel.conf"));
}

// Writes the keys of `writer` into the settings file at `path`, one change each, through a
// store of its own: the messages of the changes refused.
QStringList writeKeysOf(int writer, const QString &path)
{
    const std::unique_ptr<QSettings> store = SettingsFile::open(path);
    QStringList refused;
    for (int key = 0; key < kKeysPerWriter; ++key) {
        try {
            SettingsFile::write(*store, [writer, key](QSettings &change) {
                change.setValue(writerKey(writer, key), writerValue(writer, key));
            });
        } catch (const WriteError &e) {
            refused.append(e.message());
        }
    }
    return refused;
}

// The keys of every writer that the settings file at `path` does not hold with its value. Read
// by a store of a copy of the file under a name no store had: the stores of the file itself
// share what the process last read of it, which may hold values the file lost.
QStringList lostKeys(const QString &path)
{
    const QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("read-back.conf"));
    EXPECT_TRUE(QFile::copy(path, copy)) << path.toStdString();
    const std::unique_ptr<QSettings> store = SettingsFile::open(copy);
    QStringList lost;
    for (int writer = 0; writer < kSettingsWriters; ++writer) {
        for (int key = 0; key < kKeysPerWriter; ++key) {
            const QVariant value = SettingsFile::value(*store, writerKey(writer, key), QVariant());
            if (!value.isValid() || value.toString() != writerValue(writer, key))
                lost.append(writerKey(writer, key));
        }
    }
    return lost;
}

TEST(SettingsFileWriters, threadsWritingAtOnceKeepEveryValue)
{
    const QString path = newSettingsPath(QStringLiteral("threads"));
    std::promise<void> start;
    const std::shared_future<void> started = start.get_future().share();
    std::vector<std::future<QStringList>> writers;
    for (int writer = 0; writer < kSettingsWriters; ++writer) {
        writers.push_back(std::async(std::launch::async, [writer, path, started] {
            started.wait();
            return writeKeysOf(writer, path);
        }));
    }
    start.set_value();
    for (std::future<QStringList> &refused : writers)
        EXPECT_EQ(refused.get(), QStringList());
    EXPECT_EQ(lostKeys(path), QStringList());
}

// Set in the runs of this program that write as one of the writer processes: its number, and
// the settings file.
const char *const kWriterNumber = "QV_TEST_SETTINGS_WRITER";
const char *const kWriterFile = "QV_TEST_SETTINGS_FILE";
// What a writer process says once it waits for the word to start.
const QByteArray kWriterReady = QByteArrayLiteral("settings writer ready");

TEST(SettingsFileWriters, processesWritingAtOnceKeepEveryValue)
{
    if (qEnvironmentVariableIsSet(kWriterNumber)) {
        std::cout << kWriterReady.constData() << std::endl;
        std::string go;
        std::getline(std::cin, go);
        EXPECT_EQ(writeKeysOf(qEnvironmentVariableIntValue(kWriterNumber),
                      qEnvironmentVariable(kWriterFile)),
            QStringList());
        return;
    }
    const QString path = newSettingsPath(QStringLiteral("processes"));
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter
        = QStringLiteral("--gtest_filter=%1.%2")
              .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
    std::vector<std::unique_ptr<QProcess>> writers;
    std::vector<QByteArray> outputs(kSettingsWriters);
    for (int writer = 0; writer < kSettingsWriters; ++writer) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kWriterNumber), QString::number(writer));
        environment.insert(QString::fromLatin1(kWriterFile), path);
        // A writer's report of its run would take the place of this run's.
        environment.remove(QStringLiteral("GTEST_OUTPUT"));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(
            QCoreApplication::applicationFilePath(), { filter, QStringLiteral("--gtest_brief=1") });
        writers.push_back(std::move(process));
    }
    // A process takes a while to start, longer on a busy machine: the writers start writing
    // together, once each is ready.
    for (int writer = 0; writer < kSettingsWriters; ++writer) {
        QProcess &process = *writers[writer];
        while (!outputs[writer].contains(kWriterReady)
            && process.waitForReadyRead(qv::test::kPatienceMs))
            outputs[writer] += process.readAll();
        ASSERT_TRUE(outputs[writer].contains(kWriterReady))
            << "writer " << writer << " did not start: " << outputs[writer].constData();
    }
    // A QProcess passes on what it is given only as it waits: the word is sent to all first.
    for (const std::unique_ptr<QProcess> &process : writers) {
        process->write("go\n");
        process->closeWriteChannel();
        EXPECT_TRUE(process->waitForBytesWritten(qv::test::kPatienceMs));
    }
    for (int writer = 0; writer < kSettingsWriters; ++writer) {
        QProcess &process = *writers[writer];
        ASSERT_TRUE(process.waitForFinished(qv::test::kPatienceMs)) << "writer " << writer;
        outputs[writer] += process.readAll();
        EXPECT_TRUE(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            << "writer " << writer << " failed, its output:\n"
            << outputs[writer].constData();
    }
    EXPECT_EQ(lostKeys(path), QStringList());
}

// How much room the full disk of the temporary folder leaves: none, where the copy of the file
// cannot be made, or one page, where the copy is made and its store's write of the change fails.
struct sTemporaryRoom
{
    const char *what;
    qint64 bytes;
};

void PrintTo(const sTemporaryRoom &c, std::ostream *out) { *out << c.what; }

class SettingsFileFullTemporaryDiskTest : public ::testing::TestWithParam<sTemporaryRoom>
{
};

TEST_P(SettingsFileFullTemporaryDiskTest, aChangeWhoseCopyFindsNoRoomIsRefusedAndChangesNothing)
{
    if (!qv::test::runsAsRootOfOwnNamespaces())
        return;
    const QString path = newSettingsPath(QStringLiteral("full-temporary-disk"));
    SettingsFile::write(*SettingsFile::open(path), [](QSettings &change) {
        change.setValue(QStringLiteral("Units"), QStringLiteral("mm"));
        change.setValue(QStringLiteral("Language"), QStringLiteral("Русский"));
    });
    const QByteArray before = qv::test::readAll(path);
    ASSERT_FALSE(before.isEmpty());
    const std::unique_ptr<QSettings> openBefore = SettingsFile::open(path);
    ASSERT_EQ(openBefore->value(QStringLiteral("Units")).toString(), QStringLiteral("mm"));

    qv::test::SmallDisk disk(
        QDir(qv::test::privateRoot()).filePath(QStringLiteral("small-temporary-disk")));
    // Only the private copy meets the full disk: the settings lie on one with room.
    const QStorageInfo settingsDisk(QFileInfo(path).absolutePath());
    ASSERT_NE(settingsDisk.rootPath(), disk.path());
    ASSERT_GT(settingsDisk.bytesAvailable(), qint64(16) << 20);
    const QByteArray temporaryFolder = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(disk.path()));
    const auto back = qScopeGuard([&temporaryFolder] { qputenv("TMPDIR", temporaryFolder); });
    ASSERT_EQ(QDir::tempPath(), disk.path());

    const std::unique_ptr<QSettings> writer = SettingsFile::open(path);
    const auto change = [](QSettings &store) {
        store.setValue(QStringLiteral("Units"), QStringLiteral("cm"));
        store.setValue(QStringLiteral("Added"), 1);
    };
    {
        const qv::test::SmallDisk::Room room = disk.leaveRoom(GetParam().bytes);
        try {
            SettingsFile::write(*writer, change);
            ADD_FAILURE() << "the change was taken, its copy on a full disk";
        } catch (const WriteError &e) {
            EXPECT_EQ(e.path(), path);
            EXPECT_TRUE(e.message().contains(QLatin1Char('\'') + path + QLatin1Char('\'')))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(qv::test::readAll(path), before);
    const std::unique_ptr<QSettings> openAfter = SettingsFile::open(path);
    for (const QSettings *store : { writer.get(), openBefore.get(), openAfter.get() }) {
        EXPECT_EQ(store->value(QStringLiteral("Units")).toString(), QStringLiteral("mm"));
        EXPECT_EQ(store->value(QStringLiteral("Language")).toString(), QStringLiteral("Русский"));
        EXPECT_FALSE(store->contains(QStringLiteral("Added")));
    }

    // With room on the disk the same change is kept: the full disk was what refused it.
    SettingsFile::write(*writer, change);
    EXPECT_EQ(
        SettingsFile::open(path)->value(QStringLiteral("Units")).toString(), QStringLiteral("cm"));
}

INSTANTIATE_TEST_SUITE_P(Rooms, SettingsFileFullTemporaryDiskTest,
    ::testing::Values(sTemporaryRoom { "none", 0 }, sTemporaryRoom { "onePage", qint64(4096) }),
    [](const auto &row) { return std::string(row.param.what); });

} // namespace
