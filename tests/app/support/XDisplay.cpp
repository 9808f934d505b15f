/*
 * Runs the program under test on a virtual X screen of its own and drives it from outside, as a
 * user would. XDisplay starts Xvfb, learns its display number and holds one xcb connection,
 * through which it asks for windows, names, places and pixels; keys and clicks go through xdotool
 * instead. QuorvelProcess takes the display's name into the program's environment and points its
 * settings, data and temporary files below one home folder. The display therefore has to be up
 * before the process object is made and has to outlive the program. The two functions at the end
 * judge grabbed pictures.
 */
#include "tests/app/support/XDisplay.h"
#include "toolbox/qt/files/SettingsFile.h"

#include "tests/support/WithoutPrivileges.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QtEndian>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace qv::test {

namespace {

// Limits each single wait, not a whole step: starting the display can use it twice, once for the
// launch and once for the display number.
constexpr int kToolTimeoutMs = 60000;
// In 32-bit units, as the X protocol counts a property's length.
constexpr quint32 kLongestNameWords = 1024;

// libxcb's replies are allocated with malloc.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Where each thread of a running process stands, as gdb reads it: a program that stopped
// answering shows what it waits on. Empty when gdb cannot attach.
QString threadStacks(qint64 pid)
{
    QProcess gdb;
    gdb.start(QStringLiteral("gdb"),
        { QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-p"),
            QString::number(pid), QStringLiteral("-ex"),
            QStringLiteral("thread apply all backtrace 25") });
    if (!gdb.waitForFinished(kToolTimeoutMs)) {
        // After the kill a second wait collects the ended gdb before its QProcess is destroyed.
        gdb.kill();
        gdb.waitForFinished();
        return {};
    }
    QStringList stacks;
    for (const QString &line : QString::fromLocal8Bit(gdb.readAllStandardOutput()).split('\n')) {
        // Thread headings and numbered frames are kept; gdb's messages about loaded symbols and
        // the like are dropped.
        if (line.startsWith(QLatin1String("Thread ")) || line.startsWith(QLatin1Char('#')))
            stacks << line;
    }
    return stacks.join(QLatin1Char('\n'));
}

} // namespace

// Each early return leaves the connection unset, which the window queries test for before they ask
// anything.
XDisplay::XDisplay(QSize screen)
{
    // Xvfb picks a free display number and writes it to the descriptor named by -displayfd.
    // Without -noreset it resets whenever its last client leaves (a tool between two steps)
    // and refuses the connections made meanwhile. Without -r a key whose release comes late (a
    // busy machine keeps xdotool waiting) repeats, and the program takes it again and again.
    m_server.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
            QStringLiteral("-r"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()) });
    if (!m_server.waitForStarted(kToolTimeoutMs))
        return;
    QByteArray number;
    const QDeadlineTimer deadline(kToolTimeoutMs);
    // The number can arrive in pieces, so it counts as complete only with its newline: "1" might
    // be the start of "12\n". The loop also ends when Xvfb exits or the time is up.
    while (
        !number.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(int(deadline.remainingTime()));
        number += m_server.readAllStandardOutput();
    }
    if (!number.contains('\n'))
        return;
    // An output of "12\n" becomes the display name ":12".
    m_name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    xcb_connection_t *connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
    // xcb_connect() returns an object even when it fails, and that object has to be released with
    // xcb_disconnect() as well.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Needs the connection stored above. The atom stays the same while the server runs, so
    // windowName() can use it without asking again.
    m_netWmName = atom("_NET_WM_NAME");
}

XDisplay::~XDisplay()
{
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
    m_server.terminate();
    if (!m_server.waitForFinished(kToolTimeoutMs))
        m_server.kill();
}

quint32 XDisplay::atom(const char *name) const
{
    // The 0 lets the server create the atom if no client has named it yet, so XCB_ATOM_NONE here
    // means that the request itself failed.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, quint16(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : quint32(XCB_ATOM_NONE);
}

QString XDisplay::tool(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A program that does not start, runs out of time, crashes or exits with another code than 0
    // gives an empty result, whatever it printed.
    if (!process.waitForFinished(kToolTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Looks at the direct children of the root window, which the server lists from the bottom of the
// stack to the top. `popups` picks one of two separate groups: the override-redirect windows or
// the others.
std::vector<quint64> XDisplay::shownWindows(bool popups) const
{
    if (m_connection == nullptr)
        return {};
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // All questions go out before the first answer is read: one round trip for the lot.
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    for (int i = 0; i < count; ++i)
        attributes.push_back(xcb_get_window_attributes(m_connection, children[i]));
    std::vector<quint64> shown;
    for (int i = 0; i < count; ++i) {
        // A window may be gone since the list was made; its reply is then null and it is left out.
        const Reply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(m_connection, attributes[size_t(i)], nullptr));
        // Menus and tooltips pass by the window manager (override-redirect); Qt names them
        // after the application, like its message boxes, and shows them for a moment only.
        if (reply && reply->map_state == XCB_MAP_STATE_VIEWABLE
            && bool(reply->override_redirect) == popups)
            shown.push_back(children[i]);
    }
    return shown;
}

int XDisplay::shownPopups() const { return int(shownWindows(true).size()); }

// The expression may match anywhere in the name unless it is anchored: "Export" also finds "Export
// settings". With several matches the lowest in the stack wins, and 0, which is no window's id,
// means none.
quint64 XDisplay::findWindow(const QString &nameRegex) const
{
    const QRegularExpression name(nameRegex);
    for (const quint64 window : shownWindows()) {
        if (name.match(windowName(window)).hasMatch())
            return window;
    }
    return 0;
}

QStringList XDisplay::shownWindowNames() const
{
    QStringList names;
    for (const quint64 window : shownWindows())
        names << windowName(window);
    return names;
}

quint64 XDisplay::waitForWindow(const QString &nameRegex, int timeoutMs) const
{
    quint64 window = 0;
    waitUntil(
        [&] {
            // Each try overwrites the outer variable, so it holds the found window after a success
            // and 0 after a timeout.
            window = findWindow(nameRegex);
            return window != 0;
        },
        timeoutMs);
    return window;
}

QString XDisplay::windowName(quint64 window) const
{
    if (m_connection == nullptr)
        return QString();
    // The name in UTF-8 that toolkits set, else the older one.
    for (const quint32 property : { m_netWmName, quint32(XCB_ATOM_WM_NAME) }) {
        // The first 0 keeps the property in place after reading. The length limit of 1024 words
        // lets through up to 4096 bytes of a name.
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, xcb_window_t(window), property,
                XCB_GET_PROPERTY_TYPE_ANY, 0, kLongestNameWords),
            nullptr));
        // A property that is not set comes back with format 0, which leads on to the older name;
        // text has format 8, one byte per unit.
        if (!reply || reply->format != 8 || xcb_get_property_value_length(reply.get()) == 0)
            continue;
        const auto *text = static_cast<const char *>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        // The X type STRING is Latin-1 by definition; text of another type is read as UTF-8.
        return reply->type == XCB_ATOM_STRING ? QString::fromLatin1(text, length)
                                              : QString::fromUtf8(text, length);
    }
    return QString();
}

QRect XDisplay::windowGeometry(quint64 window) const
{
    if (m_connection == nullptr)
        return QRect();
    const auto id = xcb_window_t(window);
    // The position in a geometry reply is relative to the parent window, so the window's own
    // corner 0,0 is translated to the root to get its place on the screen. Both requests go out
    // before either reply is awaited.
    const xcb_get_geometry_cookie_t size = xcb_get_geometry(m_connection, id);
    const xcb_translate_coordinates_cookie_t origin
        = xcb_translate_coordinates(m_connection, id, m_root, 0, 0);
    const Reply<xcb_get_geometry_reply_t> sizeReply(
        xcb_get_geometry_reply(m_connection, size, nullptr));
    const Reply<xcb_translate_coordinates_reply_t> originReply(
        xcb_translate_coordinates_reply(m_connection, origin, nullptr));
    if (!sizeReply || !originReply)
        return QRect();
    return QRect(originReply->dst_x, originReply->dst_y, sizeReply->width, sizeReply->height);
}

quint64 XDisplay::focusedWindow() const
{
    if (m_connection == nullptr)
        return 0;
    const Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // Besides a window id the server may answer 0 for no focus or 1 for a focus that follows the
    // pointer.
    return reply ? reply->focus : 0;
}

// Copies the window's pixels from the server into an opaque RGB picture. A null picture means that
// there is nothing to read now, and waitForPicture() takes that as a reason to try again.
QImage XDisplay::grab(quint64 window) const
{
    if (m_connection == nullptr)
        return QImage();
    const auto id = xcb_window_t(window);
    const Reply<xcb_get_geometry_reply_t> size(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, id), nullptr));
    if (!size)
        return QImage();
    // The server refuses a window that is unmapped or reaches off the screen.
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(m_connection,
        xcb_get_image(
            m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0, size->width, size->height, ~0u),
        nullptr));
    if (!image)
        return QImage();
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const xcb_format_t *format = xcb_setup_pixmap_formats(setup);
    const xcb_format_t *formatsEnd = format + xcb_setup_pixmap_formats_length(setup);
    // The image reply tells its colour depth but not how pixels are stored; the server's format
    // list gives the bits per pixel and the row padding for that depth.
    while (format != formatsEnd && format->depth != image->depth)
        ++format;
    // The 24-bit screens of Xvfb keep a pixel in 32 bits.
    if (format == formatsEnd || format->bits_per_pixel != 32) {
        ADD_FAILURE() << "window " << window << " has " << int(image->depth)
                      << "-bit pixels not kept in 32 bits";
        return QImage();
    }
    const int width = size->width;
    const int height = size->height;
    // Rows are padded to a multiple of scanline_pad bits. A width of 101 takes 3232 bits: with a
    // pad of 32 that is 404 bytes, with a pad of 64 it is rounded up to 3264 bits, 408 bytes.
    const int bytesPerLine
        = (width * 32 + format->scanline_pad - 1) / format->scanline_pad * format->scanline_pad / 8;
    // The loops below read height rows of this length, so a shorter reply must not reach them.
    if (xcb_get_image_data_length(image.get()) < bytesPerLine * height)
        return QImage();
    // The server states the byte order of its images, and it need not be the order of the machine
    // that runs the test.
    const bool leastSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const uchar *row = xcb_get_image_data(image.get()) + y * bytesPerLine;
        auto *target = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 value = leastSignificantFirst ? qFromLittleEndian<quint32>(row + x * 4)
                                                        : qFromBigEndian<quint32>(row + x * 4);
            // The fourth byte of a pixel carries no colour, while Format_RGB32 expects 0xff there:
            // 0x00123456 becomes 0xff123456.
            target[x] = 0xff000000u | (value & 0xffffffu);
        }
    }
    return picture;
}

QImage XDisplay::waitForPicture(
    quint64 window, const std::function<bool(const QImage &)> &shows, int timeoutMs) const
{
    QImage picture;
    // `shows` is never called with a null picture. After a timeout the failure is recorded but the
    // test goes on, and the caller gets the last grab, which may be null.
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

// `keys` holds xdotool key names parted by spaces, pressed one after the other: "ctrl+a Delete" is
// two strokes. The focus is moved first, and --sync holds the keys back until it has arrived.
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

void XDisplay::click(quint64 window, QPoint at) const
{
    // With --window the point counts from the window's top left corner, not the screen's. Button 1
    // is the left one.
    tool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
            QString::number(window), QString::number(at.x()), QString::number(at.y()),
            QStringLiteral("click"), QStringLiteral("1") });
}

// Sends the message a window manager sends when the user clicks the close button. The program
// handles it as an ordinary close, so it may still ask a question or stay open.
void XDisplay::requestClose(quint64 window) const
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(m_connection, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT,
        reinterpret_cast<const char *>(&event));
    // Sending only puts the event into xcb's buffer, and no reply is awaited here that would push
    // it out.
    xcb_flush(m_connection);
}

namespace {

// Opens the settings anew for each use. QSettings writes its changes when it is destroyed, so a
// temporary one has stored its value by the end of the caller's statement.
std::unique_ptr<QSettings> settingsIn(const QString &home)
{
    // The native format of this platform: an INI file under XDG_CONFIG_HOME.
    return toolbox::qt::files::SettingsFile::open(
        home + QStringLiteral("/config/Quillbarrow/Quorvel.conf"));
}

} // namespace

QuorvelProcess::QuorvelProcess(const XDisplay &display, const QString &home)
    : m_environment(QProcessEnvironment::systemEnvironment())
    , m_home(home)
{
    // Folders that exist already are left as they are, so a second process on the same home finds
    // the settings and data of the first.
    for (const char *folder : { "home", "config", "data", "tmp", "runtime" })
        QDir(home).mkpath(QString::fromLatin1(folder));
    // The XDG rules ask for a runtime folder that its owner alone can enter.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Together with the xcb platform below, this keeps the program on the virtual screen when the
    // tests are run from a Wayland desktop.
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
        // Port 0 lets the system choose a free port. The probe gives it up at the end of this
        // block, before the program can be started. A port already in the settings is kept for
        // later runs.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        setSetting(QStringLiteral("NetworkPort3"), probe.serverPort());
    }
}

QuorvelProcess::~QuorvelProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The program first gets the chance to end in order and is killed if it does not. The last
    // wait sees to it that the process is gone before its QProcess is destroyed.
    m_process.terminate();
    if (!m_process.waitForFinished(kToolTimeoutMs))
        m_process.kill();
    m_process.waitForFinished(kToolTimeoutMs);
}

void QuorvelProcess::start(const QStringList &arguments)
{
    m_process.setProcessEnvironment(m_environment);
    m_process.setWorkingDirectory(m_home);
    m_process.start(QStringLiteral(QV_QUORVEL_EXE), arguments);
    // Waits for the process to run, not for its window; that is what XDisplay::waitForWindow() is
    // for.
    m_process.waitForStarted(kToolTimeoutMs);
}

void QuorvelProcess::startWithoutPrivileges(const QStringList &arguments)
{
    // The command comes back as one list: its first entry is the program to run and the rest are
    // its arguments.
    const QStringList command
        = qv::test::commandWithoutPrivileges(QStringLiteral(QV_QUORVEL_EXE), arguments);
    m_process.setProcessEnvironment(m_environment);
    m_process.setWorkingDirectory(m_home);
    m_process.start(command.front(), command.mid(1));
    m_process.waitForStarted(kToolTimeoutMs);
}

int QuorvelProcess::waitForExit(int timeoutMs)
{
    // A timeout and a crash both give -1000, which lies outside the exit codes 0 to 255 of this
    // platform.
    if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
        return -1000;
    return m_process.exitCode();
}

void QuorvelProcess::setSetting(const QString &key, const QVariant &value)
{
    settingsIn(m_home)->setValue(key, value);
}

QVariant QuorvelProcess::setting(const QString &key) const
{
    // Reads the file as it stands now: a value the running program has changed but not yet written
    // is not seen.
    return settingsIn(m_home)->value(key);
}

QString QuorvelProcess::tempFolder() const { return m_home + QStringLiteral("/tmp"); }

QString QuorvelProcess::logFile(const QString &name) const
{
    return tempFolder() + QStringLiteral("/Quorvel/") + name;
}

std::string QuorvelProcess::report()
{
    // A wait of 0 ms lets QProcess notice an end that has already happened; without it the state
    // below could still say running.
    m_process.waitForFinished(0);
    QStringList lines;
    if (m_process.state() == QProcess::NotRunning) {
        lines << QStringLiteral("ended: %1, code %2")
                     .arg(m_process.exitStatus() == QProcess::NormalExit ? "normally" : "crashed")
                     .arg(m_process.exitCode());
    } else {
        // Stacks are taken from a living process only, where they show what a program that hangs
        // is waiting for.
        lines << QStringLiteral("its threads:") << threadStacks(m_process.processId());
    }
    // Reading empties the buffers, so a second report holds just the output that came after the
    // first.
    lines << QString::fromLocal8Bit(m_process.readAllStandardOutput())
          << QString::fromLocal8Bit(m_process.readAllStandardError());
    lines << QStringLiteral("log folder: ")
            + QDir(tempFolder() + QStringLiteral("/Quorvel")).entryList(QDir::Files).join(", ");
    QFile log(logFile());
    // The last 4000 bytes are enough to show what happened before the failure without flooding the
    // test output.
    if (log.open(QIODevice::ReadOnly))
        lines << QString::fromUtf8(log.readAll().right(4000));
    QFile settings(settingsIn(m_home)->fileName());
    if (settings.open(QIODevice::ReadOnly))
        lines << QStringLiteral("settings file:") << QString::fromUtf8(settings.readAll());
    return lines.join(QLatin1Char('\n')).toStdString();
}

// True at the first pixel that is not black. The alpha byte is masked out, or opaque black,
// 0xff000000, would count as drawn. Rows are read as 32-bit pixels, as grab() delivers them; a
// null picture gives false.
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

// The share, from 0 to 1, of light pixels in the middle of the window. The area leaves out 300
// pixels at the left, 40 at the top, 10 at the right and 60 at the bottom, so the picture has to
// be larger than 310 by 100. One of 1310 by 800 leaves 1000 by 700, and 350000 light pixels there
// give 0.5.
double boardShare(const QImage &picture)
{
    const QRect area = QRect(300, 40, picture.width() - 310, picture.height() - 100);
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    int board = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            // The darkest channel decides, so white and light greys count while a strong colour
            // does not: yellow, 255,255,0, has a minimum of 0.
            if (std::min({ qRed(row[x]), qGreen(row[x]), qBlue(row[x]) }) > 215)
                ++board;
        }
    }
    return double(board) / (area.width() * area.height());
}

} // namespace qv::test
