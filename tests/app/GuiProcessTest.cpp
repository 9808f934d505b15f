// The windowed program as a process on a private X display, read and driven through the X
// server.
#include "tests/app/XDisplay.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using qv::test::QuorvelProcess;
using qv::test::XDisplay;

// Built from its code point, the dash in the expected title does not depend on the encoding the
// compiler assumes for the source.
const QString kDash = QString(QChar(0x2014));

class GuiProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps gtest from running the test body.
        ASSERT_TRUE(m_display.isValid());
        ASSERT_TRUE(m_home.isValid());
    }

    QString home() const { return m_home.path(); }

    // The tests hold their QuorvelProcess as a local, so the program ends before this member takes
    // the X server down.
    XDisplay m_display;
    QTemporaryDir m_home { qv::test::privateRoot() + QStringLiteral("/gui-XXXXXX") };
};

TEST_F(GuiProcessTest, firstStartShowsAnUntitledWindowAtTheDefaultFrame)
{
    QuorvelProcess quorvel(m_display, home());
    quorvel.start({});
    // Anchored only at the end, the pattern accepts any title that closes with the program's name;
    // the exact title is compared below.
    const quint64 window = m_display.waitForWindow(QStringLiteral("Quorvel$"));
    ASSERT_NE(window, 0u) << quorvel.process().readAllStandardError().constData();
    EXPECT_EQ(m_display.windowName(window), QStringLiteral("Untitled %1 Quorvel").arg(kDash));
    EXPECT_EQ(m_display.windowGeometry(window), QRect(50, 50, 750, 500));
    const QImage picture = m_display.waitForPicture(window, &qv::test::hasDrawn);
    qv::test::saveArtifact(picture, QStringLiteral("window"));
    EXPECT_EQ(picture.size(), QSize(750, 500));
}

// A running instance that has stopped answering: the single-instance peer, paused.
TEST_F(GuiProcessTest, secondStartBesideAHungInstanceShowsTheAlertAndEndsWithTwo)
{
    QProcess peer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The peer starts before the QuorvelProcess constructor creates this folder, and both must use
    // the same TMPDIR.
    QDir(home()).mkpath(QStringLiteral("tmp"));
    environment.insert(QStringLiteral("TMPDIR"), home() + QStringLiteral("/tmp"));
    peer.setProcessEnvironment(environment);
    peer.start(QStringLiteral(QV_SINGLE_INSTANCE_PEER),
        { QStringLiteral("listen"), QStringLiteral("Quillbarrow/Quorvel/%1").arg(::getuid()) });
    ASSERT_TRUE(peer.waitForReadyRead(20000));
    // Pausing the peer before this line arrives could freeze it before it listens.
    ASSERT_EQ(peer.readLine().trimmed(), QByteArray("listening"));
    ::kill(pid_t(peer.processId()), SIGSTOP);

    QuorvelProcess quorvel(m_display, home());
    quorvel.start({ QStringLiteral("box.quorvel3") });
    // The hand-over waits 5 s for an answer before the box comes.
    const quint64 box = m_display.waitForWindow(QStringLiteral("^Quorvel$"), 40000);
    ASSERT_NE(box, 0u) << quorvel.process().readAllStandardError().constData();
    qv::test::saveArtifact(
        m_display.waitForPicture(box, &qv::test::hasDrawn), QStringLiteral("box"));
    m_display.keys(box, QStringLiteral("Return"));
    // A crash or time-out gives -1000, so 2 can only be a normal exit code.
    EXPECT_EQ(quorvel.waitForExit(), 2);

    ::kill(pid_t(peer.processId()), SIGCONT);
    peer.kill();
    peer.waitForFinished();
}

} // namespace
