/*
 * Checks the two ways of listening to the shared MessageDispatcher. A connection to its
 * messageReceived signal with a context object gets messages from a worker thread queued, so they
 * arrive when the listener's thread processes events. A listener registered with a context object
 * runs inside send() when both are on the same thread, for one subject or for all of them, until
 * its context is destroyed. The dispatcher is one instance shared by the tests, so each test ties
 * its listeners to a local object that ends with it.
 */
#include "app/common/MessageDispatcher.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

struct Received
{
    QString subj;
    MessageDispatcher::SenderPtr sender;
    QVariant data;
};

TEST(MessageDispatcherTest, workerMessagesArriveOnTheListenerThreadInOrderAfterTheCurrentEvent)
{
    QObject listener;
    std::vector<Received> received;
    std::vector<bool> onMainThread;
    // The listener object is the connection's context: its thread decides where the lambda runs,
    // and its destruction at the end of the test ends the connection, which matters because the
    // lambda refers to local variables.
    QObject::connect(MessageDispatcher::instance(), &MessageDispatcher::messageReceived, &listener,
        [&](const MessageDispatcher::Subject &subj, MessageDispatcher::SenderPtr sender,
            const QVariant &data) {
            received.push_back({ subj, sender, data });
            onMainThread.push_back(QThread::currentThread() == listener.thread());
        });
    // Only the address of this variable matters: it identifies the sender and is compared again on
    // arrival.
    int token = 0;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        MessageDispatcher::instance()->send(QString::fromLatin1(Quorvel::kPreviewUdate), &token);
        MessageDispatcher::instance()->send(QString::fromLatin1(Quorvel::kPreviewUdate), &token);
        MessageDispatcher::instance()->send(
            QString::fromLatin1(Quorvel::kProfileChanged), &token, 2);
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(5000));
    // Sent but not delivered yet: delivery waits for the listener's event loop.
    EXPECT_TRUE(received.empty());

    // Runs the queued calls on this thread, in the order in which the worker sent them.
    QCoreApplication::processEvents();

    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].subj, QStringLiteral("Quorvel::kPreviewUdate"));
    EXPECT_EQ(received[1].subj, QStringLiteral("Quorvel::kPreviewUdate"));
    EXPECT_EQ(received[2].subj, QStringLiteral("Quorvel::kProfileChanged"));
    EXPECT_EQ(received[2].data.toInt(), 2);
    // A message sent without data arrives with an invalid QVariant.
    EXPECT_FALSE(received[0].data.isValid());
    for (const Received &r : received)
        EXPECT_EQ(r.sender, &token);
    for (bool main : onMainThread)
        EXPECT_TRUE(main);
}

TEST(MessageDispatcherTest, registeredListenersRunDirectlyAndFilterBySubject)
{
    std::vector<QString> all;
    std::vector<QVariant> selection;
    int sender = 0;
    {
        // The inner scope ends this object's life before the last send, so that message must reach
        // neither list.
        QObject context;
        MessageDispatcher::instance()->registerListener(&context,
            [&](const MessageDispatcher::Subject &subj, MessageDispatcher::SenderPtr,
                const QVariant &) { all.push_back(subj); });
        MessageDispatcher::instance()->registerListener(&context,
            QString::fromLatin1(Quorvel::kSelectionChanged),
            [&](MessageDispatcher::SenderPtr from, const QVariant &data) {
                EXPECT_EQ(from, &sender);
                selection.push_back(data);
            });
        MessageDispatcher::instance()->send(QString::fromLatin1(Quorvel::kPreviewReady), &sender);
        MessageDispatcher::instance()->send(
            QString::fromLatin1(Quorvel::kSelectionChanged), &sender, QStringLiteral("box"));
    }
    // The context is gone: its listeners are disconnected.
    MessageDispatcher::instance()->send(QString::fromLatin1(Quorvel::kSelectionChanged), &sender);

    // No events are processed before these checks, so the listeners must have run during send()
    // itself.
    EXPECT_EQ(all,
        (std::vector<QString> { QStringLiteral("Quorvel::kPreviewReady"),
            QStringLiteral("Quorvel::kSelectionChanged") }));
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0].toString(), QStringLiteral("box"));
}

} // namespace
