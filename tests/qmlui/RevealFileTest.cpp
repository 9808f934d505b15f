/*
 * Runs ui::revealFile against a D-Bus daemon started for each test and checks where the request
 * ends up. The fixture gives the fake platform a connection to that daemon. When a test starts the
 * recording file manager, the path arrives there as a URL through ShowItems; without it the
 * request falls back to the fake's openUrl, which records the folder. Failures come back through a
 * callback into the fixture's list. A test that wants the file manager must start it before it
 * reveals anything, and teardown ends its thread before the members go.
 */
#include "qmlui/revealFile.h"
#include "tests/support/Patience.h"

#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

using qv::test::FakePlatformUi;

// A D-Bus daemon of this test alone, stopped with it.
class PrivateBus
{
public:
    PrivateBus()
    {
        // With --nofork the daemon stays the very process QProcess started, so terminate() in the
        // destructor reaches it; --print-address makes it write its address as a line to standard
        // output.
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address") });
        // A daemon that does not start or stays silent leaves the address empty, which SetUp turns
        // into a failure.
        if (!m_daemon.waitForStarted(qv::test::kPatienceMs))
            return;
        if (!qv::test::waitUntil([this] { return m_daemon.canReadLine(); }, qv::test::kPatienceMs))
            return;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        // Waits for the exit, since a QProcess destroyed while running kills its process.
        m_daemon.waitForFinished(10000);
    }
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

// The desktop's file manager as the bus sees it: it records the items it is asked to show.
// Lives on its own thread, since the reveal call blocks the GUI thread until it answers.
class RecordingFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // Called from the test's thread while ShowItems writes on the file manager's, so both take the
    // mutex, and the caller gets a copy it can read without it.
    QList<QStringList> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

public slots:
    // The second argument goes unused but has to be declared, because D-Bus finds the slot by its
    // whole signature.
    void ShowItems(const QStringList &uris, const QString &)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << uris;
    }

private:
    mutable QMutex m_mutex;
    QList<QStringList> m_calls;
};

class RevealFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_bus.address().isEmpty()) << "dbus-daemon did not start";
        // Qt keeps connections by name and would hand back an existing "qv-app", so TearDown has
        // to disconnect it before the next test connects to its own daemon.
        m_platform.bus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("qv-app"));
        ASSERT_TRUE(m_platform.bus.isConnected());
    }
    void TearDown() override
    {
        // Tests without a file manager never start the thread. Where it runs, it must end here, as
        // destroying a running QThread aborts the process.
        if (m_fileManagerThread.isRunning()) {
            m_fileManagerThread.quit();
            EXPECT_TRUE(m_fileManagerThread.wait(qv::test::kPatienceMs))
                << "the file manager's thread did not end";
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("qv-app"));
        QDBusConnection::disconnectFromBus(QStringLiteral("qv-file-manager"));
    }
    void startFileManager()
    {
        // Moved before it is registered, so that incoming calls run on its thread and can be
        // answered while the GUI thread is blocked.
        m_fileManager.moveToThread(&m_fileManagerThread);
        m_fileManagerThread.start();
        // A second connection makes the file manager a separate peer on the daemon, apart from the
        // application's.
        QDBusConnection service
            = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("qv-file-manager"));
        // The object comes before the service name, so whoever sees the name also finds the
        // object.
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
            &m_fileManager, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }
    // Reveals `path`; a failure to open its folder is noted in `failures` as its box would
    // show it.
    void reveal(const QString &path)
    {
        ui::revealFile(path, QStringLiteral("The folder could not be opened. Its path:"),
            &m_context, [this](const QString &failure, const QString &location) {
                failures << failure + QLatin1Char(' ') + location;
            });
    }
    QString makeFile(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        return path;
    }

    // Declared first and so destroyed last: the daemon outlives the members that use its bus.
    PrivateBus m_bus;
    FakePlatformUi m_platform;
    RecordingFileManager m_fileManager;
    QThread m_fileManagerThread;
    QTemporaryDir m_folder;
    QObject m_context;
    QStringList failures;
};

struct PathCase
{
    const char *what;
    const char *name; // UTF-8; "MARKER" is the file a shell would make
};

// GoogleTest finds this by argument lookup; without it a failing case would be printed as raw
// bytes.
void PrintTo(const PathCase &c, std::ostream *out) { *out << c.what; }

// Adds the parameter in a subclass, so the plain tests can use the same fixture without one.
class RevealPathTest : public RevealFileTest, public ::testing::WithParamInterface<PathCase>
{
};

TEST_P(RevealPathTest, reachesTheFileManagerAsOneUrlAndRunsNothing)
{
    startFileManager();
    const QString path = makeFile(QString::fromUtf8(GetParam().name));

    reveal(path);

    // The reveal has blocked until the file manager answered, so the call is already recorded and
    // needs no waiting.
    const QList<QStringList> calls = m_fileManager.calls();
    ASSERT_EQ(calls.size(), 1);
    ASSERT_EQ(calls[0].size(), 1);
    const QString url = calls[0][0];
    // The URL must be percent-encoded, a space as %20 and a double quote as %22, and must still
    // decode to the same path.
    EXPECT_EQ(url, QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()));
    EXPECT_EQ(QUrl(url).toLocalFile(), path);
    for (const char *raw : { " ", "\"", "`", "\n" })
        EXPECT_FALSE(url.contains(QString::fromLatin1(raw))) << url.toStdString();
    EXPECT_FALSE(QFile::exists(m_folder.filePath(QStringLiteral("MARKER"))));
    // A relative `touch MARKER` would write to the working directory of the process, so that is
    // searched as well as the file's folder.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("MARKER"))));
    EXPECT_TRUE(m_platform.openedUrls.empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, RevealPathTest,
    ::testing::Values(PathCase { "plain", "box.quorvel3" },
        PathCase { "double quotes", "box \" & quit \".quorvel3" },
        PathCase { "single quotes", "it's 'quoted'.quorvel3" },
        PathCase { "command substitution", "$(touch MARKER).quorvel3" },
        PathCase { "backticks", "`touch MARKER`.quorvel3" },
        PathCase { "semicolon", "a; touch MARKER; b.quorvel3" },
        PathCase { "line break", "first\ntouch MARKER.quorvel3" },
        PathCase { "non ASCII", "Schachtel f\xc3\xbcr K\xc3\xa4se.quorvel3" }),
    qv::test::NameFromWhat());

// A file leads to its parent folder and a folder to itself, so both reveals open the same URL.
TEST_F(RevealFileTest, withoutFileManagerOpensTheFolder)
{
    const QString file = makeFile(QStringLiteral("box \"1\".quorvel3"));

    reveal(file);
    reveal(m_folder.path());

    ASSERT_EQ(m_platform.openedUrls.size(), 2u);
    EXPECT_EQ(m_platform.openedUrls[0], QUrl::fromLocalFile(m_folder.path()));
    EXPECT_EQ(m_platform.openedUrls[1], QUrl::fromLocalFile(m_folder.path()));
    // A failure would be reported from the event loop, so it gets 50 ms to arrive; checked at
    // once, the list would be empty either way.
    QTest::qWait(50);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

// A desktop that cannot open the folder either: the failure names the folder, and only once
// the event loop runs, never inside the reveal.
TEST_F(RevealFileTest, aFolderTheDesktopCannotOpenIsNamed)
{
    const QString file = makeFile(QStringLiteral("box.quorvel3"));
    m_platform.opensUrls = false;

    reveal(file);

    // The fake has already answered false inside openUrl, so an empty list here shows that the
    // report itself is deferred.
    EXPECT_TRUE(failures.isEmpty());
    ASSERT_TRUE(qv::test::waitUntil([this] { return !failures.isEmpty(); }, qv::test::kPatienceMs));
    EXPECT_EQ(failures,
        QStringList { QStringLiteral("The folder could not be opened. Its path: ")
            + QDir::toNativeSeparators(m_folder.path()) });
}

TEST_F(RevealFileTest, withoutBusOpensTheFolder)
{
    const QString file = makeFile(QStringLiteral("$(touch MARKER).quorvel3"));
    // Created after the fixture's platform, it takes that one's place while it lives, and its
    // default bus is not connected.
    FakePlatformUi noBus;

    reveal(file);
    // An empty path opens nothing, so the count below stays at one.
    reveal(QString());

    ASSERT_EQ(noBus.openedUrls.size(), 1u);
    EXPECT_EQ(noBus.openedUrls[0], QUrl::fromLocalFile(m_folder.path()));
    EXPECT_FALSE(QFile::exists(m_folder.filePath(QStringLiteral("MARKER"))));
}

} // namespace

#include "RevealFileTest.moc"
