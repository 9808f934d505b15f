#include "app/shell/startup/SingleInstance.h"
#include "tests/support/Patience.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// Each test uses keys of its own, so lock files of one test never meet another's.
QString uniqueKey() { return QStringLiteral("test/") + QUuid::createUuid().toString(); }

class SingleInstanceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_listener.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_listener.processId()), SIGCONT);
            m_listener.kill();
            m_listener.waitForFinished(5000);
        }
    }

    // Starts the peer as the running instance and waits until it listens.
    void startListener(const QString &key)
    {
        m_listener.start(
            QStringLiteral(QV_SINGLE_INSTANCE_PEER), { QStringLiteral("listen"), key });
        ASSERT_TRUE(m_listener.waitForStarted(qv::test::kPatienceMs));
        ASSERT_TRUE(readListenerLine().startsWith("listening"));
    }

    QByteArray readListenerLine()
    {
        const QDeadlineTimer deadline(10000);
        while (!m_listener.canReadLine() && !deadline.hasExpired())
            m_listener.waitForReadyRead(100);
        return m_listener.readLine().trimmed();
    }

    // Runs the peer as a later start; keeps this process's event loop turning meanwhile, so
    // that this process can answer when it is the instance.
    static int runSender(const QString &key, const QString &text)
    {
        QProcess sender;
        sender.start(
            QStringLiteral(QV_SINGLE_INSTANCE_PEER), { QStringLiteral("send"), key, text });
        const QDeadlineTimer deadline(20000);
        while (!sender.waitForFinished(20) && !deadline.hasExpired())
            QCoreApplication::processEvents();
        return sender.exitStatus() == QProcess::NormalExit ? sender.exitCode() : -1;
    }

    QProcess m_listener;
};

TEST_F(SingleInstanceTest, laterStartHandsItsMessageToTheRunningInstance)
{
    const QString key = uniqueKey();
    startListener(key);

    SingleInstance second(key);
    EXPECT_TRUE(second.isRunning());
    EXPECT_TRUE(second.sendMessage(QStringLiteral("/tmp/Ä box.quorvel3"), 5000));
    EXPECT_EQ(readListenerLine(), QStringLiteral("got:/tmp/Ä box.quorvel3").toUtf8());
    EXPECT_TRUE(second.sendMessage(QString(), 5000));
    EXPECT_EQ(readListenerLine(), QByteArray("got:"));

    EXPECT_EQ(runSender(key, QStringLiteral("from a third process")), 0);
    EXPECT_EQ(readListenerLine(), QByteArray("got:from a third process"));
}

TEST_F(SingleInstanceTest, instanceThatDoesNotAnswerIsReportedAsNotTakingTheMessage)
{
    const QString key = uniqueKey();
    startListener(key);
    ASSERT_EQ(::kill(pid_t(m_listener.processId()), SIGSTOP), 0);

    SingleInstance second(key);
    EXPECT_TRUE(second.isRunning());
    // It gives up after its time-out rather than waiting for the stalled instance, which
    // would never answer; the bound leaves a loaded machine room for scheduling delays.
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(second.sendMessage(QStringLiteral("lost"), 500));
    EXPECT_LT(elapsed.elapsed(), 20000);
    ::kill(pid_t(m_listener.processId()), SIGCONT);
}

TEST_F(SingleInstanceTest, thisProcessBecomesTheInstanceWhenNoneRunsAndAfterTheOldOneDied)
{
    const QString key = uniqueKey();
    startListener(key);
    m_listener.kill(); // leaves its lock file and socket file behind
    m_listener.waitForFinished(5000);

    SingleInstance first(key);
    EXPECT_FALSE(first.isRunning());
    EXPECT_FALSE(first.isRunning());
    EXPECT_FALSE(first.sendMessage(QStringLiteral("to myself"), 500));

    QStringList received;
    QObject::connect(&first, &SingleInstance::messageReceived,
        [&](const QString &text) { received.append(text); });
    EXPECT_EQ(runSender(key, QStringLiteral("hello")), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(received, QStringList { QStringLiteral("hello") });
}

TEST_F(SingleInstanceTest, stoppedInstanceNeitherAnswersNorTalks)
{
    const QString key = uniqueKey();
    {
        SingleInstance batch(key);
        batch.stopListening();
        EXPECT_FALSE(batch.isRunning());
        EXPECT_FALSE(batch.sendMessage(QStringLiteral("x"), 200));
    }
    SingleInstance instance(key);
    ASSERT_FALSE(instance.isRunning());
    instance.stopListening();
    EXPECT_FALSE(instance.isRunning());
    EXPECT_FALSE(instance.sendMessage(QStringLiteral("x"), 200));
    // The lock is free again: a later start finds no instance.
    EXPECT_EQ(runSender(key, QStringLiteral("anyone?")), 4);

    // And while another process is the instance, a stopped one no longer sees it.
    startListener(key);
    SingleInstance stopped(key);
    stopped.stopListening();
    EXPECT_FALSE(stopped.isRunning());
    EXPECT_FALSE(stopped.sendMessage(QStringLiteral("x"), 200));
}

} // namespace
