/*
 * Turns an error event into the two strings the user interface shows, and signals a later change
 * only when the value really differs.
 */
#include "app/shell/errors/EventReport.h"

#include "toolbox/error/event.h"

EventReport::EventReport(const toolbox::error::event &e, QObject *parent)
    : QObject(parent)
    , m_type(typeOf(e))
    , m_message(QString::fromStdString(e.message))
{ }

QString EventReport::typeOf(const toolbox::error::event &e)
{
    if (e.flags & toolbox::error::event::kFatal)
        return QStringLiteral("Fatal Error");
    // Tested before the plain error case, so an event with both kError and kWarning is a
    // "Warning".
    if (e.flags & toolbox::error::event::kWarning)
        return QStringLiteral("Warning");
    return QStringLiteral("Error");
}

void EventReport::setType(const QString &type)
{
    if (type == m_type)
        return;
    m_type = type;
    emit typeChanged();
}

void EventReport::setMessage(const QString &message)
{
    if (message == m_message)
        return;
    m_message = message;
    emit messageChanged();
}
