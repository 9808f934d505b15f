// Two opens around ui::openExternally, for the fault case of the external_opens check.
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

void openPage(const QUrl &url) { QDesktopServices::openUrl(url); }

void openFolder(const QString &path) { QProcess::startDetached("xdg-open", { path }); }
