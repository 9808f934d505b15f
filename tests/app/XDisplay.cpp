/*
 * Runs a private X server with the program on it, and reads windows back as text and pictures.
 * XDisplay starts Xvfb and keeps the display name, which each helper program receives as DISPLAY.
 * Text queries and input go through tool(), where a failure becomes an empty string and so parses
 * as zero; pictures come from xwd through readXwd() and can be judged by hasDrawn() or
 * boardShare(). QuorvelProcess keeps the program's settings, data and temporary files under one
 * home folder, through which tests can also set values and read logs.
 */
#include "tests/app/XDisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace qv::test {

namespace {

// Limits how long a helper program may run and how long the server or the program may take to
// start or stop.
constexpr int kToolTimeoutMs = 60000;

} // namespace

// The name stays empty if Xvfb does not start, or ends or times out before it has written a whole
// line.
XDisplay::XDisplay(QSize screen)
{
    // Xvfb picks a free display number and writes it to the descriptor named by -displayfd.
    // Without -noreset it resets whenever its last client leaves (a tool between two steps)
    // and refuses the connections made meanwhile.
    m_server.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
            QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()) });
    if (!m_server.waitForStarted(kToolTimeoutMs))
        return;
    QByteArray number;
    const QDeadlineTimer deadline(kToolTimeoutMs);
    // The number may arrive in pieces, so only the newline completes it: "9" followed by "9\n"
    // must give ":99", not ":9".
    while (
        !number.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(int(deadline.remainingTime()));
        number += m_server.readAllStandardOutput();
    }
    if (number.contains('\n'))
        m_name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

XDisplay::~XDisplay()
{
    // Asking first lets the server remove its lock file and socket; it is killed only if it does
    // not end in time.
    m_server.terminate();
    if (!m_server.waitForFinished(kToolTimeoutMs))
        m_server.kill();
}

// Gives the trimmed output, or an empty string when the program cannot start, times out, crashes
// or exits with a code other than 0. Callers cannot tell these apart from a program that printed
// nothing.
QString XDisplay::tool(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(kToolTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Polls until a visible window's name matches. The result is 0 on a time-out, which is no valid X
// window id.
quint64 XDisplay::waitForWindow(const QString &nameRegex, int timeoutMs) const
{
    quint64 window = 0;
    waitUntil(
        [&] {
            const QString found = tool(QStringLiteral("xdotool"),
                { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), nameRegex });
            // Matches come one per line and the first is taken: "123\n456" gives 123. Empty output
            // gives 0, which keeps the wait going.
            window = found.section(QLatin1Char('\n'), 0, 0).toULongLong();
            return window != 0;
        },
        timeoutMs);
    return window;
}

QString XDisplay::windowName(quint64 window) const
{
    return tool(
        QStringLiteral("xdotool"), { QStringLiteral("getwindowname"), QString::number(window) });
}

QRect XDisplay::windowGeometry(quint64 window) const
{
    const QString info
        = tool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), QString::number(window) });
    // Reads the whole number after a label, so "Width: 750" gives 750. The sign is allowed because
    // a window can start left of or above the screen; a missing label gives 0.
    const auto value = [&info](const char *label) {
        const QRegularExpression line(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return line.match(info).captured(1).toInt();
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
        value("Height"));
}

quint64 XDisplay::focusedWindow() const
{
    // With -f the window that really holds the focus is reported, even if it is not a top-level
    // one.
    return tool(
        QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus"), QStringLiteral("-f") })
        .toULongLong();
}

// Does not use tool(), which would decode the binary dump as UTF-8 and trim it, damaging the
// pixels.
QImage XDisplay::grab(quint64 window) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xwd"),
        { QStringLiteral("-silent"), QStringLiteral("-id"), QString::number(window) });
    if (!process.waitForFinished(kToolTimeoutMs) || process.exitCode() != 0)
        return QImage();
    return readXwd(process.readAllStandardOutput());
}

// Returns the last grab even after a time-out. The failure is recorded without ending the test, so
// the caller can still save the picture. A null grab is not passed to `shows`.
QImage XDisplay::waitForPicture(
    quint64 window, const std::function<bool(const QImage &)> &shows, int timeoutMs) const
{
    QImage picture;
    const bool shown = waitUntil(
        [&] {
            picture = grab(window);
            return !picture.isNull() && shows(picture);
        },
        timeoutMs);
    EXPECT_TRUE(shown) << "window " << window << " did not show the awaited picture within "
                       << timeoutMs << " ms";
    return picture;
}

// `keys` holds xdotool key names separated by spaces: "ctrl+a Return" presses two combinations in
// turn. The focus must have arrived before the first key, hence --sync.
void XDisplay::keys(quint64 window, const QString &keys) const
{
    // Typed through the XTEST extension into the focused window, as from a keyboard: Qt takes
    // shortcuts only from real key events.
    tool(QStringLiteral("xdotool"),
        QStringList { QStringLiteral("windowfocus"), QStringLiteral("--sync"),
            QString::number(window), QStringLiteral("key"), QStringLiteral("--delay"),
            QStringLiteral("50") }
            + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

// The point counts from the window's own corner, and the pointer must have moved before button 1
// is pressed.
void XDisplay::click(quint64 window, QPoint at) const
{
    tool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
            QString::number(window), QString::number(at.x()), QString::number(at.y()),
            QStringLiteral("click"), QStringLiteral("1") });
}

namespace {

// Callers use the object as a temporary, so its destructor writes any change to the file before
// their statement ends.
std::unique_ptr<QSettings> settingsIn(const QString &home)
{
    // The native format of this platform: an INI file under XDG_CONFIG_HOME.
    return std::make_unique<QSettings>(
        home + QStringLiteral("/config/Quillbarrow/Quorvel.conf"), QSettings::IniFormat);
}

} // namespace

QuorvelProcess::QuorvelProcess(const XDisplay &display, const QString &home)
    : m_environment(QProcessEnvironment::systemEnvironment())
    , m_home(home)
{
    for (const char *folder : { "home", "config", "data", "tmp", "runtime" })
        QDir(home).mkpath(QString::fromLatin1(folder));
    // The XDG rules require that only the owner can access the runtime folder.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Left in place, this could lead a client library to the user's own desktop instead of the
    // private display.
    m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_environment.insert(QStringLiteral("DISPLAY"), display.name());
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_environment.insert(QStringLiteral("HOME"), home + QStringLiteral("/home"));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    m_environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    m_environment.insert(QStringLiteral("MESA_SHADER_CACHE_DISABLE"), QStringLiteral("true"));
    // The Illustrator link listens on a port that was free a moment ago: programs run side by
    // side, and a busy port is reported as an error.
    if (!settingsIn(home)->contains(QStringLiteral("NetworkPort3"))) {
        QTcpServer probe;
        // Port 0 lets the system choose a free one, and the probe releases it at the end of this
        // block. A port already stored in this home is kept.
        probe.listen(QHostAddress::LocalHost, 0);
        setSetting(QStringLiteral("NetworkPort3"), probe.serverPort());
    }
}

QuorvelProcess::~QuorvelProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(kToolTimeoutMs))
        m_process.kill();
    // Collects the process after a kill; it returns at once if the program has already ended.
    m_process.waitForFinished(kToolTimeoutMs);
}

void QuorvelProcess::start(const QStringList &arguments)
{
    m_process.setProcessEnvironment(m_environment);
    m_process.setWorkingDirectory(m_home);
    m_process.start(QStringLiteral(QV_QUORVEL_EXE), arguments);
    m_process.waitForStarted(kToolTimeoutMs);
}

int QuorvelProcess::waitForExit(int timeoutMs)
{
    // -1000 lies outside the exit codes a process can return here, so a time-out or crash cannot
    // pass for one.
    if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
        return -1000;
    return m_process.exitCode();
}

// The value is in the file on return, so a call before start() has it in place when the program
// launches.
void QuorvelProcess::setSetting(const QString &key, const QVariant &value)
{
    settingsIn(m_home)->setValue(key, value);
}

QVariant QuorvelProcess::setting(const QString &key) const
{
    return settingsIn(m_home)->value(key);
}

QString QuorvelProcess::tempFolder() const { return m_home + QStringLiteral("/tmp"); }

QString QuorvelProcess::logFile(const QString &name) const
{
    return tempFolder() + QStringLiteral("/Quorvel/") + name;
}

std::string QuorvelProcess::report()
{
    // Waits no time, but lets QProcess notice an exit that has already happened, so the state
    // below is current.
    m_process.waitForFinished(0);
    QStringList lines;
    if (m_process.state() == QProcess::NotRunning) {
        lines << QStringLiteral("ended: %1, code %2")
                     .arg(m_process.exitStatus() == QProcess::NormalExit ? "normally" : "crashed")
                     .arg(m_process.exitCode());
    }
    // Reading empties both buffers, so a later report holds only newer output.
    lines << QString::fromLocal8Bit(m_process.readAllStandardOutput())
          << QString::fromLocal8Bit(m_process.readAllStandardError());
    lines << QStringLiteral("log folder: ")
            + QDir(tempFolder() + QStringLiteral("/Quorvel")).entryList(QDir::Files).join(", ");
    QFile log(logFile());
    if (log.open(QIODevice::ReadOnly))
        lines << QString::fromUtf8(log.readAll().right(4000));
    QFile settings(settingsIn(m_home)->fileName());
    if (settings.open(QIODevice::ReadOnly))
        lines << QStringLiteral("settings file:") << QString::fromUtf8(settings.readAll());
    return lines.join(QLatin1Char('\n')).toStdString();
}

// One pixel that is not black is enough. The mask drops the alpha byte, which is set even in black
// pixels; a null picture gives false.
bool hasDrawn(const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if ((row[x] & 0xffffffu) != 0)
                return true;
        }
    }
    return false;
}

// Decodes an xwd dump with 32 bits per pixel and returns a null image for other depths or data
// that is too short. The header words are big-endian, whatever the byte order of the pixels.
QImage readXwd(const QByteArray &data)
{
    constexpr int kHeaderWords = 25;
    if (data.size() < kHeaderWords * 4)
        return QImage();
    const auto word
        = [&data](int index) { return qFromBigEndian<quint32>(data.constData() + index * 4); };
    const quint32 headerSize = word(0);
    const int width = int(word(4));
    const int height = int(word(5));
    const quint32 byteOrder = word(7); // 0: least significant byte first
    const quint32 bitsPerPixel = word(11);
    const quint32 bytesPerLine = word(12);
    const quint32 colours = word(19);
    // Pixels follow the header and 12 bytes for each colour entry: a 160-byte header with 256
    // colours puts them at 160 + 3072 = 3232.
    const qint64 pixels = qint64(headerSize) + qint64(colours) * 12;
    // The sums use 64 bits so that large sizes do not wrap, and must pass before the loop reads
    // any row.
    if (bitsPerPixel != 32 || pixels + qint64(bytesPerLine) * height > data.size())
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by the dump's own line length, which may include padding beyond width *
        // 4.
        const uchar *row
            = reinterpret_cast<const uchar *>(data.constData()) + pixels + qint64(y) * bytesPerLine;
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 value = byteOrder == 0 ? qFromLittleEndian<quint32>(row + x * 4)
                                                 : qFromBigEndian<quint32>(row + x * 4);
            // The top byte of a pixel carries no colour, while Format_RGB32 expects it to be 0xff.
            target[x] = 0xff000000u | (value & 0xffffffu);
        }
    }
    return image;
}

// Gives the share of near-white pixels in a fixed inner area. A 750 by 500 picture leaves 440 by
// 400, or 176000 pixels, so 17600 bright ones give 0.1. The picture must be wider than 310 and
// higher than 100 pixels for the area to exist.
double boardShare(const QImage &picture)
{
    const QRect area = QRect(300, 40, picture.width() - 310, picture.height() - 100);
    // The rows are read as QRgb below, which needs 32-bit pixels whatever format came in.
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    int board = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            // The darkest channel decides, so a tinted pixel such as (255, 255, 200) does not
            // count.
            if (std::min({ qRed(row[x]), qGreen(row[x]), qBlue(row[x]) }) > 215)
                ++board;
        }
    }
    return double(board) / (area.width() * area.height());
}

} // namespace qv::test
