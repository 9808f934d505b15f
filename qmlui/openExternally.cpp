#include "qmlui/openExternally.h"

#include "qmlui/MsgBox.h"
#include "qmlui/platformUi.h"
#include "toolbox/logger/logstream.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace ui {

QString locationOf(const QUrl &url)
{
    return url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
}

void openExternally(const QUrl &url, const QString &failure, const QObject *context,
    OpenFailureBox showFailure, std::function<void()> opened)
{
    const QPointer<const QObject> alive(context);
    platformUi().openUrl(url, [alive, url, failure, showFailure, opened](bool desktopOpened) {
        // The answer may come inside the call, where the caller's own code still runs: the
        // caller hears of it from the event loop.
        if (desktopOpened) {
            if (alive && opened) {
                QTimer::singleShot(0, alive, [alive, opened] {
                    if (alive)
                        opened();
                });
            }
            return;
        }
        // The log keeps it for support, in the program's own English.
        toolbox::logger::warningLine()
            << "The desktop could not open " << locationOf(url).toUtf8().toStdString();
        if (!alive || !showFailure)
            return;
        QTimer::singleShot(0, alive, [alive, url, failure, showFailure] {
            if (alive)
                showFailure(failure, locationOf(url));
        });
    });
}

OpenFailureBox failureAlert(QWidget *parent, const QString &ok)
{
    const QPointer<QWidget> window(parent);
    return [window, hasParent = parent != nullptr, ok](
               const QString &failure, const QString &location) {
        // A box for a window that has gone since would float alone: it is left out.
        if (hasParent && !window)
            return;
        MsgBox box(QCoreApplication::applicationName(), failure, location, window);
        box.setButtonText(MsgBox::OK, ok);
        box.alert();
    };
}

} // namespace ui
