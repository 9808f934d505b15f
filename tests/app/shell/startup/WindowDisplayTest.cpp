/*
 * Checks WindowDisplay::missing(), which takes a start's arguments and environment and returns a
 * message when the window would find no display. The first table varies platform choice and
 * display variables; the second varies which socket of one X display listens. No X server is
 * needed, as a socket that merely listens stands in for one. The environment is built for each row
 * and passed in, so the process's own variables stay untouched.
 */
#include "app/shell/startup/WindowDisplay.h"
#include "tests/support/OwnNamespaces.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// An X display number whose abstract socket this test listens on, for as long as it lives.
class ListeningDisplay
{
public:
    // Tries numbers upwards until one can be taken. The process id shifts the start, so that tests
    // running side by side seldom compete: process 12345 begins at 8345. If none is free, number()
    // stays -1, which the test must check.
    ListeningDisplay()
    {
        for (int number = 8000 + int(::getpid() % 1000); number < 9999 && m_number < 0; ++number) {
            const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            // Byte 0 of sun_path stays zero, which makes the name abstract on Linux; the path
            // follows from byte 1.
            std::memcpy(address.sun_path + 1, path.constData(), size_t(path.size()));
            const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            // An abstract name is exactly as long as the length says. For "/tmp/.X11-unix/X8345"
            // that is the zero byte plus 20 characters; passing the whole structure would add the
            // trailing zeros to the name, and a client would not find it.
            const auto length
                = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(path.size()));
            // A socket file of this number would belong to another display, which could answer in
            // place of this one. bind() fails when the abstract name is already taken, also by
            // another object of this class; the loop then closes the socket and goes on.
            if (socket >= 0 && !QFile::exists(QString::fromLatin1(path))
                && ::bind(socket, reinterpret_cast<sockaddr *>(&address), length) == 0
                && ::listen(socket, 4) == 0) {
                m_socket = socket;
                m_number = number;
            } else if (socket >= 0) {
                ::close(socket);
            }
        }
    }
    // Closing is enough to free the number, since an abstract socket leaves no file behind.
    ~ListeningDisplay()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    // A copy would close the same descriptor a second time.
    ListeningDisplay(const ListeningDisplay &) = delete;
    ListeningDisplay &operator=(const ListeningDisplay &) = delete;

    int number() const { return m_number; }

private:
    int m_socket = -1;
    int m_number = -1;
};

struct PlatformCase
{
    const char *name;
    std::vector<const char *> arguments; // after the program name
    // "{up}" is a display that listens, "{down}" one that does not.
    std::vector<std::pair<const char *, const char *>> environment;
    // Whether missing() is expected to return a message for this row.
    bool missing;
};

void PrintTo(const PlatformCase &c, std::ostream *out) { *out << c.name; }

class WindowDisplayTest : public ::testing::TestWithParam<PlatformCase>
{
};

TEST_P(WindowDisplayTest, isMissingOnlyWhereTheWindowsPlatformFindsNone)
{
    const PlatformCase &c = GetParam();
    const ListeningDisplay up;
    ASSERT_GE(up.number(), 0);
    int down = -1;
    {
        // Taken while `up` still holds its number, so the two differ: with `up` on 8345 this gets
        // 8346 or higher. The end of the block closes it, which leaves a number that was free a
        // moment ago and has no listener.
        const ListeningDisplay closedAgain;
        down = closedAgain.number();
    }
    ASSERT_GE(down, 0);
    QProcessEnvironment environment;
    // Only the values carry placeholders: ":{up}.0" becomes ":8345.0" when `up` took 8345.
    for (const auto &[name, value] : c.environment) {
        environment.insert(QString::fromLatin1(name),
            QString::fromLatin1(value)
                .replace(QStringLiteral("{up}"), QString::number(up.number()))
                .replace(QStringLiteral("{down}"), QString::number(down)));
    }
    // The program name comes first, as in a real argument list; the row's own arguments follow it.
    QStringList arguments { QStringLiteral("quorvel") };
    for (const char *argument : c.arguments)
        arguments.append(QString::fromLatin1(argument));

    const std::optional<QString> missing = WindowDisplay::missing(arguments, environment);

    EXPECT_EQ(missing.has_value(), c.missing) << missing.value_or(QString()).toStdString();
    if (missing) {
        EXPECT_TRUE(missing->startsWith(QStringLiteral("The window needs a display")))
            << missing->toStdString();
    }
}

// The rows pin down several rules. A platform argument wins over QT_QPA_PLATFORM, in both
// directions. In a list such as "wayland;offscreen", one platform that needs no display is enough.
// Options after a colon, as in "xcb:nomitshm", do not change the platform. WAYLAND_DISPLAY helps
// only where the X platform is not demanded, and the test opens no Wayland socket for it.
INSTANTIATE_TEST_SUITE_P(Starts, WindowDisplayTest,
    ::testing::Values(PlatformCase { "nothingSet", {}, {}, true },
        PlatformCase { "xListens", {}, { { "DISPLAY", ":{up}" } }, false },
        PlatformCase { "xScreenListens", {}, { { "DISPLAY", ":{up}.0" } }, false },
        PlatformCase { "xUnixListens", {}, { { "DISPLAY", "unix:{up}" } }, false },
        PlatformCase { "xSilent", {}, { { "DISPLAY", ":{down}" } }, true },
        PlatformCase { "xSilentOnTheXPlatform", {},
            { { "DISPLAY", ":{down}" }, { "QT_QPA_PLATFORM", "xcb:nomitshm" } }, true },
        // A display of another host is not asked: that would take a network round.
        PlatformCase { "xOfAnotherHost", {}, { { "DISPLAY", "build-host:0" } }, false },
        PlatformCase { "xNameUnknown", {}, { { "DISPLAY", "strange" } }, false },
        PlatformCase { "waylandOnly", {}, { { "WAYLAND_DISPLAY", "wayland-0" } }, false },
        PlatformCase { "waylandBesideASilentX", {},
            { { "WAYLAND_DISPLAY", "wayland-0" }, { "DISPLAY", ":{down}" } }, false },
        PlatformCase { "xPlatformWithOnlyWayland", {},
            { { "WAYLAND_DISPLAY", "wayland-0" }, { "QT_QPA_PLATFORM", "xcb" } }, true },
        PlatformCase {
            "waylandPlatformWithNothing", {}, { { "QT_QPA_PLATFORM", "wayland" } }, true },
        PlatformCase { "offscreen", {}, { { "QT_QPA_PLATFORM", "offscreen" } }, false },
        PlatformCase { "minimal", {}, { { "QT_QPA_PLATFORM", "minimal" } }, false },
        PlatformCase {
            "fallbackWithoutDisplay", {}, { { "QT_QPA_PLATFORM", "wayland;offscreen" } }, false },
        PlatformCase { "offscreenArgument", { "-platform", "offscreen" },
            { { "QT_QPA_PLATFORM", "xcb" } }, false },
        PlatformCase { "offscreenLongArgument", { "--platform", "offscreen" }, {}, false },
        PlatformCase { "xArgumentOverOffscreen", { "-platform", "xcb" },
            { { "QT_QPA_PLATFORM", "offscreen" } }, true }),
    [](const ::testing::TestParamInfo<PlatformCase> &row) { return std::string(row.param.name); });

// Which of an X display's two sockets listen: the abstract one, which belongs to its network
// namespace, and the file, which a program on another network (a sandbox's) still reaches. Either
// makes the display answer.
struct SocketsCase
{
    const char *name;
    bool abstract;
    bool file;
    bool missing;
};

void PrintTo(const SocketsCase &c, std::ostream *out) { *out << c.name; }

class WindowDisplaySocketsTest : public ::testing::TestWithParam<SocketsCase>
{
};

// A socket listening at `address` (a leading '\0' names an abstract one) while it lives.
class ListeningSocket
{
public:
    // The address must fit into sun_path, 108 bytes on Linux; those used here have 17 and 18. It
    // is copied by size because a leading zero byte would end a string copy at once.
    explicit ListeningSocket(const QByteArray &address)
    {
        sockaddr_un name {};
        name.sun_family = AF_UNIX;
        std::memcpy(name.sun_path, address.constData(), size_t(address.size()));
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(address.size()));
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // EXPECT rather than ASSERT, because ASSERT returns from the function and a constructor
        // does not allow that. A failure is recorded and the test goes on.
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr *>(&name), length), 0)
            << std::strerror(errno);
        EXPECT_EQ(::listen(m_socket, 4), 0) << std::strerror(errno);
    }
    // Closing leaves the file of a path socket in place; here it vanishes with the /tmp mounted
    // for the test.
    ~ListeningSocket() { ::close(m_socket); }
    ListeningSocket(const ListeningSocket &) = delete;
    ListeningSocket &operator=(const ListeningSocket &) = delete;

private:
    int m_socket = -1;
};

// On a network and in a /tmp of its own, where display 7's sockets are the test's alone.
TEST_P(WindowDisplaySocketsTest, eitherSocketOfTheDisplayAnswers)
{
    // Nothing below may run unless this holds: mounting needs the privilege, and outside a mount
    // namespace of its own it would cover the /tmp that other programs use.
    if (!qv::test::runsAsRootOfOwnNamespaces())
        return;
    const SocketsCase &c = GetParam();
    // A /tmp of its own, where no other display has its files, until the test ends.
    ASSERT_EQ(::mount("tmpfs", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777"), 0)
        << std::strerror(errno);
    // Set up only after the mount succeeded, so a failed mount never leads to unmounting the real
    // /tmp. The sockets are declared later and thus close first; MNT_DETACH lets the unmount
    // succeed even if something there is still in use.
    const auto sharedTmpAgain = qScopeGuard([] { ::umount2("/tmp", MNT_DETACH); });
    // bind() creates the socket file but not its directory.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("/tmp/.X11-unix")));
    const QByteArray path = "/tmp/.X11-unix/X7";
    // Optional, so that a row opens just the sockets it asks for, yet both last beyond the check
    // at the end.
    std::optional<ListeningSocket> abstract;
    std::optional<ListeningSocket> file;
    // The zero has to be a char: as the string "\0" it would count as empty, and the result would
    // name the file instead of the abstract socket.
    if (c.abstract)
        abstract.emplace('\0' + path);
    if (c.file)
        file.emplace(path);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":7"));

    const std::optional<QString> missing
        = WindowDisplay::missing({ QStringLiteral("quorvel") }, environment);

    EXPECT_EQ(missing.has_value(), c.missing) << missing.value_or(QString()).toStdString();
}

// "fileOnly" proves that a refused abstract address is not the final answer, and "neither" that
// display 7 has no other listener to find.
INSTANTIATE_TEST_SUITE_P(Sockets, WindowDisplaySocketsTest,
    ::testing::Values(SocketsCase { "abstractOnly", true, false, false },
        SocketsCase { "fileOnly", false, true, false }, SocketsCase { "both", true, true, false },
        SocketsCase { "neither", false, false, true }),
    [](const ::testing::TestParamInfo<SocketsCase> &row) { return std::string(row.param.name); });

} // namespace
