#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace toolbox::qt::ui {

// The outcome of an operation as the user interface shows it: success, or a failure with a
// code, a title, a description and an optional link for the user. Made by the operation that
// reports (a long operation's job on its worker thread), then read-only through constant
// properties, so any thread may read it. Held by a shared pointer; compared by value.
class OperationResult : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ok READ ok CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)

public:
    // Success: code -1 and empty texts.
    OperationResult();
    // Failure.
    OperationResult(int code, const QString &title, const QString &description, const QString &url);
    ~OperationResult() override;

    // Not a property: QML sees no code.
    int code() const { return m_code; }
    bool ok() const { return m_ok; }
    QString title() const { return m_title; }
    QString description() const { return m_description; }
    QString url() const { return m_url; }

    bool operator==(const OperationResult &other) const;
    bool operator!=(const OperationResult &other) const { return !(*this == other); }

private:
    int m_code = -1;
    bool m_ok = true;
    QString m_title;
    QString m_description;
    QString m_url;
};

using OperationResultPtr = std::shared_ptr<OperationResult>;

} // namespace toolbox::qt::ui
