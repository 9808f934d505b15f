#pragma once

#include <QColor>
#include <QDBusConnection>
#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QVector>

#include <functional>

class QUrl;
class QWidget;

namespace ui {

enum class eBoxIcon { Information, Warning, Critical };

struct sBoxButton
{
    QString title;
    // Where the platform places the button and whether Escape presses it (a lone button, the
    // one reject button, else the one "no" button).
    QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
};

// What a message box shows. The first button is the default one (Return).
struct sMessageBox
{
    QString title;
    QString text;
    QString informativeText;
    eBoxIcon icon = eBoxIcon::Information;
    QVector<sBoxButton> buttons;
};

// The modal windows and desktop services that the QML hosting reaches the platform through:
// message boxes, the colour and file dialogs, opening URLs and the session bus. The process
// uses the Qt one (QtPlatformUi); tests put a double in its place (ScopedPlatformUi) so that
// no test waits on a modal window. Every answer of a message box is a button code: 1000 + the
// index of the clicked button in `sMessageBox::buttons`, or -1 when the box closed without a
// button. GUI thread.
class IPlatformUi
{
public:
    virtual ~IPlatformUi() = default;

    // Shows the box application-modal and returns its answer when it has closed.
    virtual int execMessageBox(const sMessageBox &box, QWidget *parent) = 0;
    // Shows the box modal to `window` and returns at once; `done` gets the answer later, from
    // the event loop, exactly once.
    virtual void openMessageBox(
        const sMessageBox &box, QWidget *window, std::function<void(int)> done)
        = 0;
    // The chosen colour, or an invalid colour when the dialog was cancelled.
    virtual QColor getColor(const QColor &current, QWidget *parent) = 0;
    // The file dialogs answer "" when cancelled.
    virtual QString getOpenFileName(
        QWidget *parent, const QString &title, const QString &dir, const QString &filter)
        = 0;
    virtual QString getSaveFileName(QWidget *parent, const QString &title, const QString &dir,
        const QString &filter, QString *selectedFilter)
        = 0;
    virtual QString getExistingDirectory(
        QWidget *parent, const QString &title, const QString &dir, QFileDialog::Options options)
        = 0;
    // Hands the URL to the desktop. `done` (may be empty) gets false when no application took
    // it or the desktop's opener ended in failure; it may be called before this returns or
    // later from the event loop, exactly once.
    virtual void openUrl(const QUrl &url, std::function<void(bool opened)> done) = 0;
    // The bus on which the desktop's file manager is asked to show files.
    virtual QDBusConnection sessionBus() = 0;
};

} // namespace ui
