#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

// The subjects carried by the message bus; listeners compare them with these exact texts.
namespace Quorvel {
static constexpr const char *kPreviewUdate = "Quorvel::kPreviewUdate";
static constexpr const char *kPreviewReady = "Quorvel::kPreviewReady";
static constexpr const char *kProfileChanged = "Quorvel::kProfileChanged";
static constexpr const char *kSelectionChanged = "Quorvel::kSelectionChanged";
} // namespace Quorvel

// The process-wide message bus: objects that know nothing of each other announce that
// something happened (subject, sender, payload). Stateless; `send` may be called from any
// thread and listeners on other threads receive through their event queue. Created on first
// use, destroyed at process exit.
class MessageDispatcher : public QObject
{
    Q_OBJECT

public:
    using Subject = QString;
    // Only compared by listeners, never dereferenced.
    using SenderPtr = void *;
    using Listener = std::function<void(const Subject &, SenderPtr, const QVariant &)>;
    using SubjectListener = std::function<void(SenderPtr, const QVariant &)>;

    static MessageDispatcher *instance();

    void send(const Subject &subj, SenderPtr sender, const QVariant &data = QVariant());

    // The callback runs on the sending thread; the connection ends with `context`.
    QMetaObject::Connection registerListener(QObject *context, Listener listener);
    // As above, called only for messages whose subject equals `subj`.
    QMetaObject::Connection registerListener(
        QObject *context, const Subject &subj, SubjectListener listener);

signals:
    void messageReceived(
        MessageDispatcher::Subject subj, MessageDispatcher::SenderPtr sender, QVariant data);

private:
    MessageDispatcher();
};
