#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// Whether the window of a GUI start has a display to open on. Qt ends a process whose window
// platform finds no display with an abort (and a core dump); the start-up asks first and says
// what is missing instead. Platforms that need no display (offscreen, minimal, eglfs, ...),
// chosen by QT_QPA_PLATFORM or the "-platform" argument, always have one. Any thread.
class WindowDisplay
{
public:
    // Why a window started with `arguments` (program name first) under `environment` would
    // find no display, or nothing when it finds one. A local X display ($DISPLAY ":N") is
    // asked whether it listens; a remote one and a Wayland display are taken as they are named.
    static std::optional<QString> missing(
        const QStringList &arguments, const QProcessEnvironment &environment);

private:
    // The platform plug-ins Qt tries, in order: the "-platform" argument's, else
    // QT_QPA_PLATFORM's; empty for Qt's default, the X platform.
    static QStringList platforms(
        const QStringList &arguments, const QProcessEnvironment &environment);
    // Whether the X server of a local display name (":N", ":N.S", "unix:N") takes a connection
    // on its socket; true for names of other hosts, which cannot be asked cheaply.
    static bool xServerListens(const QString &display);
};
