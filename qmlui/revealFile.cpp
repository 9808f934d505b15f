#include "qmlui/revealFile.h"

#include "qmlui/IPlatformUi.h"

#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

namespace ui {
namespace {

constexpr int kFileManagerTimeoutMs = 5000;

bool showInFileManager(QDBusConnection bus, const QString &path)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage call
        = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    const QString url = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
    // The items, then the start-up notification id (none).
    call << QStringList { url } << QString();
    return bus.call(call, QDBus::Block, kFileManagerTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace

void revealFile(const QString &path, IPlatformUi &platform)
{
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    if (showInFileManager(platform.sessionBus(), file.absoluteFilePath()))
        return;
    platform.openUrl(
        QUrl::fromLocalFile(file.isDir() ? file.absoluteFilePath() : file.absolutePath()), {});
}

} // namespace ui
