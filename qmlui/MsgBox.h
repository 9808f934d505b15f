#pragma once

#include <QMap>
#include <QString>
#include <QVector>

#include <functional>

class QWidget;

namespace ui {

// The application's one message box, in four fixed shapes. The answer is never returned: it
// reaches the callback, exactly once per show. With a parent inside a window the box is modal
// to that window and the show call returns first (the callback runs later from the event
// loop); without one it is application-modal and the callback has run when the call returns.
// Callers must not rely on either order. Made on the caller's stack for one show; GUI thread.
class MsgBox
{
public:
    // The answers; NoButton when the box closed without a button being pressed.
    enum Result : int { NoButton = -1, OK = 0, Cancel = 1, Yes = 2, No = 3 };
    using Callback = std::function<void(Result)>;

    // `title` is the window title, `text` the main line, `informativeText` the line under it.
    MsgBox(
        const QString &title, const QString &text, const QString &informativeText, QWidget *parent);

    // Replaces the title of that answer's button (the defaults are the English words); a shape
    // without that button ignores it.
    void setButtonText(Result result, const QString &text);

    // Critical, one button OK.
    void alert(Callback callback = [](Result) {});
    // Informational, one button OK.
    void info(Callback callback);
    // Informational, buttons Yes and No.
    void yesNo(Callback callback);
    // Warning, buttons Yes, No and Cancel.
    void yesNoCancel(Callback callback);

private:
    enum class eStyle { Critical, Informational, Warning };

    void show(eStyle style, const QVector<Result> &answers, Callback callback) const;

    QString m_title;
    QString m_text;
    QString m_informativeText;
    QWidget *m_parent;
    QMap<Result, QString> m_buttonTexts;
};

} // namespace ui
