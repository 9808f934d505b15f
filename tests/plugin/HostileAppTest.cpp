// Local programs that listen on the link's port in Quorvel's stead, against a plug-in build in
// the fake-illustrator program: each row's program serves the plug-in's connection from a
// thread of this test, and the row checks the host's side: its main thread was never busy nor
// kept its queue waiting by its own doing for more than 100 ms at a time (the link's waits are
// the plug-in's thread's, never the main thread's), the plug-in ended the connection where it
// should, its memory stayed where it was, and Quorvel listening afterwards still completes a
// pull. A program that takes no connection does not hold the host when it stops the plug-in.

#include "app/dieline/Dieline.h"
#include "app/dieline/illustrator/IllustratorDataProvider.h"
#include "protocol/interop.h"
#include "tests/app/dieline/illustrator/LinkTestSupport.h"
#include "tests/app/dieline/illustrator/ScriptedPeer.h"
#include "tests/plugin/FakeIllustrator.h"
#include "tests/plugin/toolbox/FullPort.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

using namespace qv::test;
using app::dieline::eDirection;

namespace {

using Clock = std::chrono::steady_clock;

// Far beyond the plug-in's waits: its 30 s for a frame and 5 s before it connects again.
constexpr auto kCap = std::chrono::seconds(90);

// A program listening on the link's port, used on its own thread: takes the plug-in's
// connections one at a time.
class RawServer
{
public:
    explicit RawServer(quint16 port)
        : m_listener(::socket(AF_INET, SOCK_STREAM, 0))
    {
        const int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_listening
            = ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::listen(m_listener, 4) == 0;
    }
    ~RawServer()
    {
        closeConnection();
        ::close(m_listener);
    }
    RawServer(const RawServer &) = delete;
    RawServer &operator=(const RawServer &) = delete;

    // Takes the plug-in's next connection; false when none came in time.
    bool accept()
    {
        closeConnection();
        if (!m_listening || !readableBefore(m_listener, Clock::now() + kCap))
            return false;
        m_connection = ::accept(m_listener, nullptr, nullptr);
        return m_connection >= 0;
    }

    // False once the plug-in dropped the connection.
    bool send(const std::string &bytes) { return sendAll(m_connection, bytes); }

    // Whether the plug-in dropped the connection within `cap`.
    bool droppedWithin(Clock::duration cap)
    {
        const auto end = Clock::now() + cap;
        while (readableBefore(m_connection, end)) {
            char chunk[4096];
            if (::recv(m_connection, chunk, sizeof chunk, 0) <= 0)
                return true;
        }
        return false;
    }

    void closeConnection()
    {
        if (m_connection >= 0)
            ::close(m_connection);
        m_connection = -1;
    }

private:
    int m_listener;
    int m_connection = -1;
    bool m_listening = false;
};

struct HostileAppCase
{
    const char *what;
    // The program's part, on its own thread, once the plug-in connected: whether the
    // connection ended as it should.
    std::function<bool(RawServer &)> act;
};

const HostileAppCase kCases[] = {
    // An idle Quorvel looks no different: the plug-in keeps the connection until it closes.
    { "silent", [](RawServer &server) { return !server.droppedWithin(std::chrono::seconds(3)); } },
    { "trickling request",
        [](RawServer &server) {
            if (!server.send(frameHeaderBytes(100)))
                return false;
            for (int i = 0; i < 100; ++i) {
                if (!server.send("x") || server.droppedWithin(std::chrono::seconds(1)))
                    return true;
            }
            return false;
        } },
    { "header then close",
        [](RawServer &server) { return server.send(frameHeaderBytes(100).substr(0, 5)); } },
    { "oversized request",
        [](RawServer &server) {
            return server.send(frameHeaderBytes(std::int64_t(1) << 30))
                && server.droppedWithin(kCap);
        } },
    { "flood",
        [](RawServer &server) {
            const std::string chunk(std::size_t(1) << 20, '\x7f');
            for (int i = 0; i < 256; ++i) {
                if (!server.send(chunk))
                    return true;
            }
            return server.droppedWithin(kCap);
        } },
    { "closing every connection at once",
        [](RawServer &server) {
            server.closeConnection();
            return server.accept();
        } },
};

// What `host` answers to `command`: the first new line.
QByteArray ask(FakeIllustrator &host, const QByteArray &command)
{
    const int before = int(host.lines().size());
    host.command(command);
    EXPECT_TRUE(host.waitForLines(before + 1, qv::test::kPatienceMs));
    return host.lines().value(before);
}

// The longest time the host's main thread kept its queue waiting by its own doing since the
// last time asked, in ms.
int longestStallMs(FakeIllustrator &host)
{
    return ask(host, "stalls").split(' ').value(2).toInt();
}

class HostileAppTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qv::test::processLogText();
        s_port = freePort();
        storeSetting(QStringLiteral("NetworkPort3"), s_port);
        s_host = std::make_unique<FakeIllustrator>(QStringLiteral("30.1.2"),
            QStringList { QStringLiteral("--document"),
                QStringLiteral(QV_TEST_DATA "/fake_illustrator/box.json") });
        ASSERT_TRUE(s_host->waitForLine("startup 0", qv::test::kPatienceMs));
    }
    static void TearDownTestSuite() { s_host.reset(); }

    static QByteArray ask(const QByteArray &command) { return ::ask(*s_host, command); }

    // Quorvel listening on the port: once the plug-in connected again, a pull; whether it
    // brought the document's dieline.
    static bool honestPull()
    {
        app::dieline::illustrator::IllustratorDataProvider provider;
        if (!waitUntil([&] { return provider.connections(eDirection::Pull).size() == 1; }, 60000))
            return false;
        bool answered = false;
        bool pulled = false;
        provider.load(provider.connections(eDirection::Pull)[0].toMap().value("uri").toUrl(),
            nullptr, [&](std::shared_ptr<app::dieline::Dieline> dieline, std::string) {
                answered = true;
                pulled = dieline != nullptr;
            });
        EXPECT_TRUE(waitUntil([&] { return answered; }, 60000))
            << "the pull from the plug-in was never answered";
        return pulled;
    }

    static quint16 s_port;
    static std::unique_ptr<FakeIllustrator> s_host;
};

quint16 HostileAppTest::s_port = 0;
std::unique_ptr<FakeIllustrator> HostileAppTest::s_host;

// The watch sees the host's main thread held as long as a wait on the program would hold it,
// however loaded the machine: a long command stalls it.
TEST_F(HostileAppTest, aLongCommandShowsAsAStall)
{
    ask("stalls");
    EXPECT_EQ(ask("busy 1500"), "busy");
    // The watch's stamp that timed the command can queue up behind the next question, which
    // then finds no stall yet: the stall shows in a later answer.
    int longest = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            longest = std::max(longest, ask("stalls").split(' ').value(2).toInt());
            return longest >= 1000;
        },
        qv::test::kPatienceMs))
        << "the longest stall seen: " << longest << " ms";
}

TEST_F(HostileAppTest, noProgramOnThePortFreezesTheHostOrSwellsItsMemory)
{
    for (const HostileAppCase &row : kCases) {
        SCOPED_TRACE(row.what);
        ask("stalls");
        const QList<QByteArray> before = ask("memory").split(' ');
        std::atomic<bool> done { false };
        bool accepted = false;
        bool ended = false;
        std::thread program([&] {
            RawServer server(s_port);
            accepted = server.accept();
            ended = accepted && row.act(server);
            done = true;
        });
        // The host's output is read meanwhile.
        const bool finished = waitUntil([&] { return done.load(); }, 180000);
        program.join();
        ASSERT_TRUE(finished);
        EXPECT_TRUE(accepted) << "the plug-in did not connect";
        EXPECT_TRUE(ended) << "the connection did not end as it should";

        const QList<QByteArray> stall = ask("stalls").split(' ');
        const QList<QByteArray> after = ask("memory").split(' ');
        std::cout << row.what << ": main thread busy " << stall.value(1).constData()
                  << " ms, stalled " << stall.value(2).constData() << " ms, delayed "
                  << stall.value(3).constData() << " ms, resident "
                  << after.value(1).toLongLong() - before.value(1).toLongLong()
                  << " kB more, allocated "
                  << after.value(2).toLongLong() - before.value(2).toLongLong() << " kB more\n";
        EXPECT_LE(stall.value(1).toInt(), 100);
        EXPECT_LE(stall.value(2).toInt(), 100);
        EXPECT_LT(after.value(2).toLongLong() - before.value(2).toLongLong(), 2048);

        EXPECT_TRUE(honestPull());
    }
}

// The host stops the plug-in on its main thread as it quits; a program on the port that leaves
// the plug-in's connect waiting, which the system gives a minute or more, must not hold it.
TEST(HostileAppShutdownTest, aConnectLeftWaitingDoesNotHoldTheHostStoppingThePlugIn)
{
    FullPort program;
    storeSetting(QStringLiteral("NetworkPort3"), program.port());
    FakeIllustrator host(QStringLiteral("30.1.2"));
    ASSERT_TRUE(host.waitForLine("startup 0", qv::test::kPatienceMs));
    ASSERT_TRUE(waitUntil([&] { return program.connectWaits(); }, qv::test::kPatienceMs))
        << "the plug-in did not connect";
    longestStallMs(host);
    host.command("shutdown");
    ASSERT_TRUE(host.waitForLine("shutdown 0", qv::test::kPatienceMs))
        << "the host is still stopping the plug-in";
    const int stall = longestStallMs(host);
    std::cout << "stopping the plug-in: main thread stalled " << stall << " ms\n";
    EXPECT_LE(stall, 100);
}

} // namespace
