/*
 * Passes each message on as one Qt signal; a listener for a single subject is a general listener
 * with a filter in front.
 */
#include "app/common/MessageDispatcher.h"

#include <QMetaType>

MessageDispatcher *MessageDispatcher::instance()
{
    // Built by the first call, so the constructor has registered the types before anyone can
    // connect.
    static MessageDispatcher dispatcher;
    return &dispatcher;
}

MessageDispatcher::MessageDispatcher()
{
    // Queued connections look the signal's parameter types up by these names.
    qRegisterMetaType<MessageDispatcher::Subject>("MessageDispatcher::Subject");
    qRegisterMetaType<MessageDispatcher::SenderPtr>("MessageDispatcher::SenderPtr");
}

void MessageDispatcher::send(const Subject &subj, SenderPtr sender, const QVariant &data)
{
    emit messageReceived(subj, sender, data);
}

QMetaObject::Connection MessageDispatcher::registerListener(QObject *context, Listener listener)
{
    // Direct: these listeners run inside `send`, which returns after them.
    return connect(this, &MessageDispatcher::messageReceived, context, std::move(listener),
        Qt::DirectConnection);
}

QMetaObject::Connection MessageDispatcher::registerListener(
    QObject *context, const Subject &subj, SubjectListener listener)
{
    // The subject is captured by value, so the caller's string may go away.
    return registerListener(context,
        [subj, listener = std::move(listener)](
            const Subject &received, SenderPtr sender, const QVariant &data) {
            if (received == subj)
                listener(sender, data);
        });
}
