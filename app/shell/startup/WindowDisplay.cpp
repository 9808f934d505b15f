#include "app/shell/startup/WindowDisplay.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Whether a local stream socket at `address` takes a connection; a leading '\0' names an
// abstract socket.
bool socketListens(const QByteArray &address)
{
    sockaddr_un peer {};
    if (address.size() >= int(sizeof(peer.sun_path)))
        return false;
    peer.sun_family = AF_UNIX;
    std::memcpy(peer.sun_path, address.constData(), size_t(address.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return true; // nothing known against the display
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(address.size()));
    const bool connected = ::connect(socket, reinterpret_cast<sockaddr *>(&peer), length) == 0;
    ::close(socket);
    return connected;
}

bool needsDisplay(const QString &platform)
{
    return platform.startsWith(QLatin1String("xcb"))
        || platform.startsWith(QLatin1String("wayland"));
}

} // namespace

std::optional<QString> WindowDisplay::missing(
    const QStringList &arguments, const QProcessEnvironment &environment)
{
    const QStringList tried = platforms(arguments, environment);
    if (!std::all_of(tried.begin(), tried.end(), needsDisplay))
        return std::nullopt;
    const auto isX
        = [](const QString &platform) { return platform.startsWith(QLatin1String("xcb")); };
    // Qt's default is the X platform, unless the desktop session says it is Wayland's.
    const bool onlyX = !tried.isEmpty() && std::all_of(tried.begin(), tried.end(), isX);
    const bool xTried = tried.isEmpty() || std::any_of(tried.begin(), tried.end(), isX);
    const QString x = environment.value(QStringLiteral("DISPLAY"));
    const QString wayland = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
    const bool onX = onlyX || wayland.isEmpty();
    if (x.isEmpty() && onX) {
        return wayland.isEmpty()
            ? QStringLiteral("The window needs a display, and there is none: neither $DISPLAY "
                             "nor $WAYLAND_DISPLAY is set.")
            : QStringLiteral("The window needs a display: its platform is X, and $DISPLAY is "
                             "not set.");
    }
    if (xTried && onX && !xServerListens(x)) {
        return QStringLiteral("The window needs a display, and the display '%1' ($DISPLAY) "
                              "does not answer.")
            .arg(x);
    }
    return std::nullopt;
}

QStringList WindowDisplay::platforms(
    const QStringList &arguments, const QProcessEnvironment &environment)
{
    // Qt reads "-platform NAME" and "--platform NAME" from the arguments before its variable.
    QString chosen = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-platform")
            || arguments[i] == QLatin1String("--platform"))
            chosen = arguments[i + 1];
    }
    QStringList tried;
    for (const QString &entry : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // "xcb:option=value" names the plug-in before its colon.
        tried.append(entry.section(QLatin1Char(':'), 0, 0).trimmed().toLower());
    }
    return tried;
}

bool WindowDisplay::xServerListens(const QString &display)
{
    static const QRegularExpression local(QStringLiteral(R"(^(unix)?:(\d+)(\.\d+)?$)"));
    const QRegularExpressionMatch match = local.match(display);
    if (!match.hasMatch())
        return true;
    // The X server listens on the abstract socket, the file socket or both.
    const QByteArray path = "/tmp/.X11-unix/X" + match.captured(2).toLatin1();
    return socketListens(QByteArray(1, '\0') + path) || socketListens(path);
}
