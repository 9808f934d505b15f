#pragma once

#include "tests/support/Patience.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace qv::test {

// A private X server (Xvfb) for programs run as processes. Windows, names, geometry, focus and
// pixels are read through a connection of this process, as often as a wait polls them; keys
// and clicks go through xdotool. Each test gets a display of its own, so no other test process
// takes its input focus or covers its windows.
class XDisplay
{
public:
    explicit XDisplay(QSize screen = QSize(1280, 1024));
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    // The server runs and this process is connected to it.
    bool isValid() const { return m_connection != nullptr; }
    // ":<number>"
    QString name() const { return m_name; }

    // Runs an X tool on this display and returns what it printed, trimmed; empty when it
    // failed.
    QString tool(const QString &program, const QStringList &arguments) const;

    // The visible top-level window whose name matches the regular expression, menus and
    // tooltips left out; 0 when there is none.
    quint64 findWindow(const QString &nameRegex) const;
    // The window findWindow() gives, waiting up to `timeoutMs` for it; 0 when there is none by
    // then.
    quint64 waitForWindow(const QString &nameRegex, int timeoutMs) const;
    // The names of the visible top-level windows, menus and tooltips left out.
    QStringList shownWindowNames() const;
    // How many menus and tooltips are shown: the windows that pass by the window manager.
    int shownPopups() const;
    QString windowName(quint64 window) const;
    // Position on the screen and size of the window's inside.
    QRect windowGeometry(quint64 window) const;
    // The window that has the keyboard focus, 0 when none (1 when the focus follows the
    // pointer).
    quint64 focusedWindow() const;
    // The window's pixels as the X server holds them; a null picture when the window is not
    // shown whole on the screen.
    QImage grab(quint64 window) const;
    // The window's pixels once `shows` accepts them, waiting up to `timeoutMs`; when it never
    // does, the test fails and the last picture is returned.
    QImage waitForPicture(
        quint64 window, const std::function<bool(const QImage &)> &shows, int timeoutMs) const;
    // Gives the window the keyboard focus and types keys (xdotool names, "ctrl+s"; several
    // separated by blanks).
    void keys(quint64 window, const QString &keys) const;
    // Clicks the left button at `at`, in the window's coordinates.
    void click(quint64 window, QPoint at) const;
    // Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
    void requestClose(quint64 window) const;

private:
    quint32 atom(const char *name) const;
    // The visible top-level windows, bottom first: menus and tooltips (`popups`) or the others.
    std::vector<quint64> shownWindows(bool popups = false) const;

    QProcess m_server;
    QString m_name;
    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_netWmName = 0;
};

// The program run as a process on an X display, with a home, XDG folders and temporary folder
// of its own; its windows are named "<document> — Quorvel", its boxes "Quorvel".
class QuorvelProcess
{
public:
    QuorvelProcess(const XDisplay &display, const QString &home);
    ~QuorvelProcess();

    void start(const QStringList &arguments);
    // As start(), as a process without any capability (commandWithoutPrivileges): it meets
    // another user's folder as anybody else does.
    void startWithoutPrivileges(const QStringList &arguments);
    // The exit code; -1000 when it did not end within `timeoutMs` or crashed.
    int waitForExit(int timeoutMs);
    QProcess &process() { return m_process; }
    QProcessEnvironment &environment() { return m_environment; }
    // Writes a setting where the program reads it, before it starts.
    void setSetting(const QString &key, const QVariant &value);
    // A setting as the program left it.
    QVariant setting(const QString &key) const;
    QString tempFolder() const;
    QString logFile(const QString &name = QStringLiteral("application.txt")) const;
    // What the program left for a failed check: how it ended or, still running, where each of
    // its threads stands, its output, the files of its log folder (a crash leaves its dump
    // there) and the end of its log.
    std::string report();

private:
    QProcessEnvironment m_environment;
    QString m_home;
    QProcess m_process;
};

// True when the picture has any pixel that is not black: the window has drawn.
bool hasDrawn(const QImage &picture);

// The share of near-white pixels in the preview area of a main-window grab, right of the left
// panels and above the preview's buttons: the folded board is white, the floor grey with thin
// light lines.
double boardShare(const QImage &picture);

} // namespace qv::test
