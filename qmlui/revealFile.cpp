/*
 * Asks the file manager with one blocking D-Bus call and takes anything but a proper reply as a
 * refusal, after which openExternally opens a folder.
 */
#include "qmlui/revealFile.h"

#include "qmlui/platformUi.h"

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
    // toEncoded() percent-encodes what is not ASCII, so Latin-1 loses nothing; "a b" travels as
    // "a%20b".
    const QString url = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
    // The items, then the start-up notification id (none).
    call << QStringList { url } << QString();
    // A missing service and a timeout both come back as an error message, so they lead to the
    // fallback as well.
    return bus.call(call, QDBus::Block, kFileManagerTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace

void revealFile(
    const QString &path, const QString &failure, const QObject *context, OpenFailureBox showFailure)
{
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    if (showInFileManager(platformUi().sessionBus(), file.absoluteFilePath()))
        return;
    openExternally(
        QUrl::fromLocalFile(file.isDir() ? file.absoluteFilePath() : file.absolutePath()), failure,
        context, std::move(showFailure));
}

} // namespace ui
