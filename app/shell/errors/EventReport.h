#pragma once

#include <QObject>
#include <QString>

namespace toolbox::error {
struct event;
} // namespace toolbox::error

// One reported error event as the user interface lists it: its kind ("Fatal Error", "Warning"
// or "Error") and its message. Made by QtErrorHandling as its child; GUI thread.
class EventReport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)

public:
    EventReport(const toolbox::error::event &e, QObject *parent);

    // "Fatal Error" for the fatal flag, else "Warning" for the warning flag, else "Error".
    static QString typeOf(const toolbox::error::event &e);

    QString type() const { return m_type; }
    void setType(const QString &type);
    QString message() const { return m_message; }
    void setMessage(const QString &message);

signals:
    void typeChanged();
    void messageChanged();

private:
    QString m_type;
    QString m_message;
};
