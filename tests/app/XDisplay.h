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

namespace qv::test {

// A private X server (Xvfb) for programs run as processes, read and driven through the X
// tools: xdotool for windows and keys, xwininfo for geometry, xwd for pixels. Each test gets
// a display of its own, so no other test process takes its input focus or covers its windows.
class XDisplay
{
public:
    explicit XDisplay(QSize screen = QSize(1280, 1024));
    ~XDisplay();

    bool isValid() const { return !m_name.isEmpty(); }
    // ":<number>"
    QString name() const { return m_name; }

    // Runs an X tool on this display and returns what it printed, trimmed; empty when it
    // failed.
    QString tool(const QString &program, const QStringList &arguments) const;

    // The visible top-level window whose name matches the regular expression, waiting up to
    // `timeoutMs` for it; 0 when there is none by then.
    quint64 waitForWindow(const QString &nameRegex, int timeoutMs) const;
    QString windowName(quint64 window) const;
    // Position on the screen and size of the window's inside.
    QRect windowGeometry(quint64 window) const;
    // The window that has the keyboard focus, 0 when none.
    quint64 focusedWindow() const;
    // The window's pixels as the X server holds them.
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

private:
    QProcess m_server;
    QString m_name;
};

// The program run as a process on an X display, with a home, XDG folders and temporary folder
// of its own; its windows are named "<document> — Quorvel", its boxes "Quorvel".
class QuorvelProcess
{
public:
    QuorvelProcess(const XDisplay &display, const QString &home);
    ~QuorvelProcess();

    void start(const QStringList &arguments);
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
    // What the program left for a failed check: how it ended, its output, the files of its log
    // folder (a crash leaves its dump there) and the end of its log.
    std::string report();

private:
    QProcessEnvironment m_environment;
    QString m_home;
    QProcess m_process;
};

// True when the picture has any pixel that is not black: the window has drawn.
bool hasDrawn(const QImage &picture);

// Reads an X window dump (xwd format) of 32 bits per pixel, as the 24-bit screens of Xvfb give.
QImage readXwd(const QByteArray &data);

// The share of near-white pixels in the preview area of a main-window grab, right of the left
// panels and above the preview's buttons: the folded board is white, the floor grey with thin
// light lines.
double boardShare(const QImage &picture);

} // namespace qv::test
