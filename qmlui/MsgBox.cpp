/*
 * Turns each of the four box shapes into one call of show(), which describes the box as an
 * sMessageBox, hands it to platformUi() and translates the button code that comes back into a
 * Result. The order of the answer list ties this together: it orders the buttons, makes the first
 * the default and decodes the code. Button texts are read when show() runs, so setButtonText() has
 * to come before it.
 */
#include "qmlui/MsgBox.h"

#include "qmlui/platformUi.h"

#include <QWidget>

namespace ui {
namespace {

// The role decides what Escape presses: Cancel where there is one, else the single No. OK takes
// the default role and is found as the lone button.
QMessageBox::ButtonRole roleOf(MsgBox::Result answer)
{
    switch (answer) {
    case MsgBox::Yes:
        return QMessageBox::YesRole;
    case MsgBox::No:
        return QMessageBox::NoRole;
    case MsgBox::Cancel:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::AcceptRole;
    }
}

} // namespace

MsgBox::MsgBox(
    const QString &title, const QString &text, const QString &informativeText, QWidget *parent)
    : m_title(title)
    , m_text(text)
    , m_informativeText(informativeText)
    , m_parent(parent)
    , m_buttonTexts { { OK, QStringLiteral("OK") }, { Cancel, QStringLiteral("Cancel") },
        { Yes, QStringLiteral("Yes") }, { No, QStringLiteral("No") } }
{ }

void MsgBox::setButtonText(Result result, const QString &text) { m_buttonTexts[result] = text; }

void MsgBox::alert(Callback callback) { show(eStyle::Critical, { OK }, std::move(callback)); }

void MsgBox::info(Callback callback) { show(eStyle::Informational, { OK }, std::move(callback)); }

void MsgBox::yesNo(Callback callback)
{
    show(eStyle::Informational, { Yes, No }, std::move(callback));
}

void MsgBox::yesNoCancel(Callback callback)
{
    show(eStyle::Warning, { Yes, No, Cancel }, std::move(callback));
}

void MsgBox::show(eStyle style, const QVector<Result> &answers, Callback callback) const
{
    sMessageBox box;
    box.title = m_title;
    box.text = m_text;
    box.informativeText = m_informativeText;
    box.icon = style == eStyle::Critical ? eBoxIcon::Critical
        : style == eStyle::Warning       ? eBoxIcon::Warning
                                         : eBoxIcon::Information;
    for (Result answer : answers)
        box.buttons.push_back({ m_buttonTexts.value(answer), roleOf(answer) });

    // Button codes 1000, 1001, 1002 are the first, second and third button; anything else
    // means no button answered.
    const auto resultOf = [answers](int code) {
        // With { Yes, No }, code 1001 gives index 1 and so No; -1 gives -1001, which is out of
        // range and becomes NoButton.
        const int index = code - 1000;
        return index >= 0 && index < answers.size() ? answers.at(index) : NoButton;
    };

    QWidget *window = m_parent ? m_parent->window() : nullptr;
    if (window) {
        // The lambdas hold copies of all they need, since the MsgBox may have left the caller's
        // stack when the answer arrives.
        platformUi().openMessageBox(
            box, window, [callback, resultOf](int code) { callback(resultOf(code)); });
    } else {
        callback(resultOf(platformUi().execMessageBox(box, m_parent)));
    }
}

} // namespace ui
