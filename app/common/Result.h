#pragma once

#include <QObject>
#include <QString>

namespace aux {

// The outcome of an operation handed to QML: success, or a failure with a code, a title, a
// description and an optional link for the user. Made by the reporting operation and read
// through its constant properties; one thread at a time. Compared by value.
class Result : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ok READ ok CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)

public:
    // Success: code -1 and empty texts.
    Result();
    // Failure.
    Result(int code, const QString &title, const QString &description, const QString &url);

    int code() const { return m_code; }
    bool ok() const { return m_ok; }
    QString title() const { return m_title; }
    QString description() const { return m_description; }
    QString url() const { return m_url; }

    bool operator==(const Result &other) const;
    bool operator!=(const Result &other) const { return !(*this == other); }

private:
    int m_code = -1;
    bool m_ok = true;
    QString m_title;
    QString m_description;
    QString m_url;
};

} // namespace aux
