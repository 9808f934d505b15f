/*
 * Supplies the helpers for tests of the link server: a provider started on a free loopback port, a
 * forecast of the next connection id, a count of log lines, and raw socket calls for peers that
 * build their own frames. A test starts the provider first, which writes its port to the settings,
 * and then connects to that port. The socket helpers work on plain descriptors and need no event
 * loop.
 */
#include "tests/app/dieline/illustrator/LinkTestSupport.h"

#include "app/common/Exception.h"
#include "app/common/Settings.h"
#include "app/dieline/illustrator/NetworkConnection.h"
#include "protocol/interop.h"
#include "tests/support/ProcessLog.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

namespace qv::test {

using app::dieline::illustrator::IllustratorDataProvider;
using app::dieline::illustrator::sLinkLimits;

sLinkLimits testLimits()
{
    sLinkLimits limits;
    limits.handshakeTimeoutMs = 30000;
    return limits;
}

quint16 freePort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe closes on return, which frees the port
    // for the caller.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

std::unique_ptr<IllustratorDataProvider> startProvider(const sLinkLimits &limits)
{
    processLogText();
    for (int attempt = 0;; ++attempt) {
        app::settings()->set(QStringLiteral("NetworkPort3"), freePort());
        try {
            return std::make_unique<IllustratorDataProvider>(limits);
        } catch (const InvalidParameterException &) {
            // Attempts run from 0 to 10, so the eleventh refusal reaches the caller. Each attempt
            // asks for a new port.
            if (attempt == 10)
                throw;
        }
    }
}

int nextConnectionId()
{
    int next = 0;
    {
        const app::dieline::illustrator::NetworkConnection probe(new QTcpSocket, testLimits());
        EXPECT_FALSE(probe.isOpen()) << "a socket that never connected passed the handshake";
        next = int(probe.id()) + 1;
    }
    // The probe hands its socket to deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return next;
}

int logLinesWith(const QString &text)
{
    int count = 0;
    // A line that holds the text twice still counts once.
    for (const QString &line : processLogText().split(QLatin1Char('\n'))) {
        if (line.contains(text))
            ++count;
    }
    return count;
}

std::string frameHeaderBytes(std::int64_t length)
{
    const interop::frame_header_t header = interop::frameHeader(std::uint64_t(length));
    return std::string(header.begin(), header.end());
}

bool sendAll(int fd, const std::string &bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        // MSG_NOSIGNAL turns a closed peer into a failed call; without it SIGPIPE would end the
        // test process. One call may take fewer bytes than offered, so the loop goes on from
        // `done`.
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += std::size_t(sent);
    }
    return true;
}

bool readableBefore(int fd, std::chrono::steady_clock::time_point end)
{
    pollfd entry { fd, POLLIN, 0 };
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now())
                          .count();
    // A negative timeout makes poll wait without end, so a deadline already past is raised to 0,
    // which checks once.
    return ::poll(&entry, 1, int(std::max<std::int64_t>(left, 0))) > 0;
}

} // namespace qv::test
