#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace toolbox::qt::ui {

// The outcome of a long operation as the user interface shows it: a success flag and texts.
// Made by the operation's job on its worker thread, then read-only, so any thread may read it.
// Held by a shared pointer, usually only the operation's.
class OperationResult : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ok READ ok CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)

public:
    // A successful result.
    OperationResult();
    // A failed result.
    OperationResult(int code, const QString &title, const QString &description, const QString &url);
    ~OperationResult() override;

    bool ok() const { return m_ok; }
    QString title() const { return m_title; }
    QString description() const { return m_description; }
    QString url() const { return m_url; }

private:
    int m_code = -1; // kept with the outcome; nothing reads it
    bool m_ok = true;
    QString m_title;
    QString m_description;
    QString m_url;
};

using OperationResultPtr = std::shared_ptr<OperationResult>;

} // namespace toolbox::qt::ui
