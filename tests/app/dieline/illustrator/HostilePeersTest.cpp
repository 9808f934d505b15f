// Local programs that are no honest plug-in, against Quorvel's real link server: each row's
// peers run on a thread of their own while this thread's event loop serves the link, and the
// row checks the window's side: the event loop never stood still for more than 100 ms by its
// own doing (its work, or a wait on a peer), the hostile connection ended, the log says why, no
// more than one alert box came, memory stayed where it was, and an honest plug-in connecting
// afterwards still completes a pull.

#include "app/common/Result.h"
#include "app/dieline/illustrator/IllustratorDataProvider.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "protocol/interop.h"
#include "protocol/messages.pb.h"
#include "tests/app/dieline/illustrator/LinkTestSupport.h"
#include "tests/app/dieline/illustrator/ScriptedPeer.h"
#include "tests/app/dieline/illustrator/StallMeter.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUndoStack>

#if defined(QV_SANITIZED_HEAP)
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using namespace app::dieline;
using namespace app::dieline::illustrator;
using namespace qv::test;

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The deadlines of this test's server: short enough for a quick table, long enough for an
// honest plug-in's handshake on a loaded machine.
constexpr int kHandshakeMs = 2000;
constexpr int kFrameMs = 3000;
// How long a peer waits for anything: far beyond every deadline.
constexpr auto kPeerCap = std::chrono::seconds(60);

// The process's resident memory, from the kernel's account.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// The bytes the process holds allocated. Under a sanitizer the resident memory also keeps what
// was freed a while ago (its quarantine), so the allocator's own count is the sound measure of
// what the link keeps.
qint64 liveHeapBytes()
{
#if defined(QV_SANITIZED_HEAP)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    return qint64(mallinfo2().uordblks);
#endif
}

std::string frameOf(const google::protobuf::Message &message)
{
    const std::string body = interop::packMessage(message);
    const interop::frame_header_t header = interop::frameHeader(body.size());
    return std::string(header.begin(), header.end()) + body;
}

// One connection of a hostile peer to Quorvel, used on the peer's thread.
class RawPeer
{
public:
    explicit RawPeer(quint16 port)
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~RawPeer() { ::close(m_fd); }
    RawPeer(const RawPeer &) = delete;
    RawPeer &operator=(const RawPeer &) = delete;

    bool connected() const { return m_connected; }

    // Reads one whole frame from Quorvel; false when it closed or sent none in time.
    bool readFrame()
    {
        std::string header;
        if (!readExactly(interop::kFrameHeaderSize, header))
            return false;
        interop::frame_header_t bytes {};
        std::copy(header.begin(), header.end(), bytes.begin());
        std::string body;
        return readExactly(std::size_t(interop::frameLength(bytes)), body);
    }

    // False once Quorvel closed the connection.
    bool send(const std::string &bytes) { return sendAll(m_fd, bytes); }

    // Ends the peer's side of the connection, as a port probe that goes does; what Quorvel
    // sends can still be read.
    bool leave() { return ::shutdown(m_fd, SHUT_WR) == 0; }

    // Answers the handshake as an honest plug-in of the same version does.
    bool shakeHands()
    {
        quorvelProtocol::ResponseHandshake answer;
        answer.set_app("Illustrator 30");
        answer.set_version("3.4.4");
        answer.set_details("hostile");
        return readFrame() && send(frameOf(answer));
    }

    // Whether Quorvel closed the connection within `cap`; what it sends meanwhile is dropped.
    bool closedWithin(Clock::duration cap)
    {
        const auto end = Clock::now() + cap;
        while (Clock::now() < end) {
            if (!readable(end))
                return false;
            char chunk[4096];
            if (::recv(m_fd, chunk, sizeof chunk, 0) <= 0)
                return true;
        }
        return false;
    }

    // Sends `bytes` one a second until Quorvel closes the connection; whether it did.
    bool trickle(const std::string &bytes)
    {
        for (const char byte : bytes) {
            if (!send(std::string(1, byte)) || closedWithin(std::chrono::seconds(1)))
                return true;
        }
        return closedWithin(kPeerCap);
    }

private:
    bool readable(Clock::time_point end) const { return readableBefore(m_fd, end); }

    bool readExactly(std::size_t count, std::string &target)
    {
        const auto end = Clock::now() + kPeerCap;
        target.resize(count);
        for (std::size_t got = 0; got < count;) {
            if (!readable(end))
                return false;
            const ssize_t n = ::recv(m_fd, target.data() + got, count - got, 0);
            if (n <= 0)
                return false;
            got += std::size_t(n);
        }
        return true;
    }

    int m_fd;
    bool m_connected = false;
};

// What the test starts once the hostile peer is listed, for the peer to answer badly.
enum class eTransfer { None, Pull, Push };

struct HostileCase
{
    const char *what;
    eTransfer transfer;
    // The peer's part, on its own thread: whether Quorvel ended every connection it opened
    // that was to end.
    std::function<bool(quint16 port)> peer;
    // The line the log, or an error event, shows; empty for none.
    const char *trace;
    // How many connections the peer opens, and how many of them the cap on connections that
    // wait for their handshake may refuse.
    int connections = 1;
    int refusedAtMost = 0;
};

void PrintTo(const HostileCase &c, std::ostream *out) { *out << c.what; }

// A peer that answers its handshake and waits for the pull or push the test starts.
bool requested(RawPeer &peer) { return peer.shakeHands() && peer.readFrame(); }

// What the link server logs for each connection it ends itself, and for each it refuses at once
// because too many wait for their handshake.
const QString kTerminated = QStringLiteral("NetworkServer connection terminated: ");
const QString kRefused = QStringLiteral("NetworkServer refused a connection");

// Whether the link server has logged `count` connections it ended, waiting up to `cap`; from
// the peer's thread. The system closes the socket of a peer that left whatever Quorvel does:
// only the server's own line tells that Quorvel ended its connection.
bool terminatedReach(int count, Clock::duration cap)
{
    const auto end = Clock::now() + cap;
    while (logLinesWith(kTerminated) < count) {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

const HostileCase kCases[] = {
    { "silent", eTransfer::None, [](quint16 port) { return RawPeer(port).closedWithin(kPeerCap); },
        "Network connection timeout, failed to send message = "
        "quorvelProtocol.RequestHandshake" },
    { "trickling handshake", eTransfer::None,
        [](quint16 port) {
            RawPeer peer(port);
            return peer.readFrame() && peer.send(frameHeaderBytes(100))
                && peer.trickle(std::string(100, 'x'));
        },
        "Network connection reading error: Can not read from socket." },
    { "trickling pull answer", eTransfer::Pull,
        [](quint16 port) {
            RawPeer peer(port);
            return requested(peer) && peer.send(frameHeaderBytes(100))
                && peer.trickle(std::string(100, 'x'));
        },
        "Network connection reading error: Can not read from socket." },
    { "header then close", eTransfer::None,
        [](quint16 port) {
            RawPeer peer(port);
            return peer.readFrame() && peer.send(frameHeaderBytes(100).substr(0, 5));
        },
        "Network connection reading error: Can not read message header." },
    { "oversized handshake answer", eTransfer::None,
        [](quint16 port) {
            RawPeer peer(port);
            return peer.readFrame() && peer.send(frameHeaderBytes(std::int64_t(1) << 30))
                && peer.closedWithin(kPeerCap);
        },
        "Network connection reading error: Message length does not match." },
    { "oversized pull answer", eTransfer::Pull,
        [](quint16 port) {
            RawPeer peer(port);
            return requested(peer) && peer.send(frameHeaderBytes(std::int64_t(1) << 40))
                && peer.closedWithin(kPeerCap);
        },
        "Network connection reading error: Message length does not match." },
    { "oversized push answer", eTransfer::Push,
        [](quint16 port) {
            RawPeer peer(port);
            return requested(peer) && peer.send(frameHeaderBytes(std::int64_t(16) << 20))
                && peer.closedWithin(kPeerCap);
        },
        "Network connection reading error: Message length does not match." },
    { "unsolicited flood", eTransfer::None,
        [](quint16 port) {
            RawPeer peer(port);
            if (!peer.shakeHands())
                return false;
            // 256 MB unasked, as fast as the connection takes them.
            const std::string chunk(std::size_t(1) << 20, '\x7f');
            for (int i = 0; i < 256; ++i) {
                if (!peer.send(chunk))
                    return true;
            }
            return peer.closedWithin(kPeerCap);
        },
        "Network connection reading error: Data arrived while no answer was awaited." },
    // Each probe leaves as soon as it connected; Quorvel ends the connection on seeing it go,
    // well before the handshake's deadline would end it, so none waits when the next comes.
    { "200 probes", eTransfer::None,
        [](quint16 port) {
            const int terminated = logLinesWith(kTerminated);
            for (int i = 1; i <= 200; ++i) {
                RawPeer probe(port);
                if (!probe.connected() || !probe.leave()
                    || !probe.closedWithin(milliseconds(kHandshakeMs / 2))) {
                    return false;
                }
                if (!terminatedReach(terminated + i, milliseconds(kHandshakeMs / 2))) {
                    ADD_FAILURE() << "probe " << i << " left, and Quorvel did not end its "
                                  << "connection before the handshake's deadline could";
                    return false;
                }
            }
            return true;
        },
        "NetworkServer connection terminated: ", 200 },
    { "100 silent peers", eTransfer::None,
        [](quint16 port) {
            std::vector<std::unique_ptr<RawPeer>> crowd;
            for (int i = 0; i < 100; ++i)
                crowd.push_back(std::make_unique<RawPeer>(port));
            bool allEnded = true;
            for (const auto &peer : crowd)
                allEnded = peer->closedWithin(kPeerCap) && allEnded;
            return allEnded;
        },
        "Network connection timeout, failed to send message = "
        "quorvelProtocol.RequestHandshake",
        100, 100 - sLinkLimits().maxHandshaking },
};

class HostilePeerTest : public ::testing::TestWithParam<HostileCase>
{
protected:
    HostilePeerTest()
    {
        sLinkLimits limits;
        limits.handshakeTimeoutMs = kHandshakeMs;
        limits.frameTimeoutMs = kFrameMs;
        provider = startProvider(limits);
    }

    // How often `text` was traced so far: log lines and error events.
    static int traces(const QString &text)
    {
        int events = 0;
        for (const auto &event : reportedEvents())
            events += QString::fromStdString(event.message).contains(text) ? 1 : 0;
        return logLinesWith(text) + events;
    }

    static int boxes()
    {
        int count = 0;
        for (const auto &event : reportedEvents())
            count += (event.flags & toolbox::error::event::kError) ? 1 : 0;
        return count;
    }

    // Starts the row's transfer with the one listed plug-in; whether it ended as a failure
    // of the link.
    std::function<bool()> startTransfer(eTransfer transfer)
    {
        if (transfer == eTransfer::None)
            return [] { return true; };
        EXPECT_TRUE(waitUntil([&] { return listed() == 1; }, qv::test::kPatienceMs));
        const DielineId uri
            = provider->connections(eDirection::Pull).value(0).toMap().value("uri").toUrl();
        const QString failed = QStringLiteral("Communication with the Illustrator instance failed");
        auto outcome = std::make_shared<QString>();
        if (transfer == eTransfer::Pull) {
            provider->load(uri, nullptr, [outcome](std::shared_ptr<Dieline>, std::string text) {
                *outcome = QString::fromStdString(text);
            });
        } else {
            provider->save(element.get(), uri, [outcome](std::shared_ptr<aux::Result> result) {
                *outcome = result->description();
            });
        }
        return [outcome, failed] { return *outcome == failed; };
    }

    int listed() const { return int(provider->connections(eDirection::Pull).size()); }

    // An honest plug-in's pull; whether it brought a dieline. The server is gone afterwards.
    bool honestPull()
    {
        ScriptedPeer honest(provider->serverPort(),
            { QStringLiteral("expect"), handshakeReply(QStringLiteral("3.4.4")),
                QStringLiteral("expect"),
                reply(QStringLiteral("response { itemData { name: \"Box.ai\" fullname: "
                                     "\"/Box.ai\" status: OK } }")),
                QStringLiteral("hold") });
        if (!waitUntil([&] { return listed() == 1; }, qv::test::kPatienceMs))
            return false;
        bool pulled = false;
        bool answered = false;
        provider->load(
            provider->connections(eDirection::Pull).value(0).toMap().value("uri").toUrl(), nullptr,
            [&](std::shared_ptr<Dieline> dieline, std::string) {
                answered = true;
                pulled = dieline != nullptr;
            });
        EXPECT_TRUE(waitUntil([&] { return answered; }, qv::test::kPatienceMs))
            << "the honest peer's dieline was never answered";
        provider.reset(); // the honest peer ends with the server
        return pulled;
    }

    // Runs `row` against this test's server.
    void run(const HostileCase &row)
    {
        const QString trace = QString::fromLatin1(row.trace);
        reportedEvents().clear();
        const int tracesBefore = traces(trace);
        const int terminatedBefore = logLinesWith(kTerminated);
        const int refusedBefore = logLinesWith(kRefused);
        const auto terminated = [&] { return logLinesWith(kTerminated) - terminatedBefore; };
        const auto refused = [&] { return logLinesWith(kRefused) - refusedBefore; };
        // The first measure after the server's own start-up.
        waitUntil([] { return false; }, 200);
        const qint64 heapBefore = liveHeapBytes();
        const qint64 residentBefore = residentBytes();

        // The measure begins once the peer's thread is made and the transfer started: both are
        // this test's work, and neither is the peer's doing.
        std::optional<StallMeter> meter;
        std::atomic<bool> go { false };
        std::atomic<bool> peerDone { false };
        bool peerSawEnd = false;
        std::thread peer([&] {
            while (!go)
                std::this_thread::yield();
            peerSawEnd = row.peer(provider->serverPort());
            peerDone = true;
        });
        if (row.transfer == eTransfer::None)
            meter.emplace();
        go = true;
        const auto transferFailed = startTransfer(row.transfer);
        if (!meter)
            meter.emplace();
        const bool ended = waitUntil([&] { return peerDone.load(); }, 120000);
        peer.join();
        EXPECT_TRUE(ended) << "the peer did not end";
        EXPECT_TRUE(peerSawEnd) << "Quorvel did not end the hostile connection";
        // Quorvel ended every connection the peer opened, as its log says, or refused it at the
        // cap; the line may follow the peer's end by a turn of the event loop.
        waitUntil([&] { return terminated() + refused() >= row.connections; }, kHandshakeMs);
        EXPECT_EQ(terminated() + refused(), row.connections)
            << "of " << row.connections << " connections Quorvel ended " << terminated()
            << " and refused " << refused();
        EXPECT_LE(refused(), row.refusedAtMost) << "connections refused below the cap";
        EXPECT_TRUE(waitUntil([&] { return listed() == 0; }, qv::test::kPatienceMs))
            << "a hostile peer stays listed";
        EXPECT_TRUE(waitUntil(transferFailed, qv::test::kPatienceMs))
            << "the transfer did not fail as the link's";
        // The log line may follow the peer's end by a turn of the event loop.
        EXPECT_TRUE(waitUntil([&] { return traces(trace) > tracesBefore; }, qv::test::kPatienceMs))
            << row.trace << " was not traced";
        EXPECT_LE(boxes(), 1);
        // What the deleted connections leave goes once the event loop has deleted them.
        waitUntil([] { return false; }, 100);
        const qint64 heapGrowth = liveHeapBytes() - heapBefore;
        std::cout << row.what << ": longest stall " << meter->longestStallMs() << " ms (running "
                  << meter->longestStallRunningMs() << " ms), longest gap " << meter->longestGapMs()
                  << " ms, heap " << heapGrowth / 1024 << " kB more, resident "
                  << (residentBytes() - residentBefore) / 1024 << " kB more\n";
        EXPECT_LE(meter->longestStallMs(), 100);
        EXPECT_LT(heapGrowth, qint64(2) << 20);
        meter.reset();
        EXPECT_TRUE(honestPull());
    }

    const bool typesRegistered = (app::model::registerModelTypes(), true);
    app::model::QuorvelDocument document { toolbox::qt::model::UndoStackPtr(new QUndoStack) };
    std::shared_ptr<app::model::QuorvelElement> element
        = app::model::createQuorvelElement(&document);
    std::unique_ptr<IllustratorDataProvider> provider;
};

TEST_P(HostilePeerTest, neitherFreezesTheWindowNorSwellsItsMemory) { run(GetParam()); }

// The processor time the calling thread has used, in ms.
qint64 threadProcessorMs()
{
    timespec used {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return qint64(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
}

// The meter sees both ways the link could freeze the window, however loaded the machine: work
// on the thread, and a wait on a peer that says nothing.
TEST(StallMeterTest, seesWorkAndAWaitOnASilentPeer)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }, qv::test::kPatienceMs));

    const std::pair<const char *, std::function<void()>> stalls[] = {
        { "work",
            [] {
                const qint64 end = threadProcessorMs() + 300;
                while (threadProcessorMs() < end) { }
            } },
        { "a wait on a silent peer", [&] { silent.waitForReadyRead(300); } },
    };
    for (const auto &[what, stall] : stalls) {
        StallMeter meter;
        waitUntil([] { return false; }, 50);
        stall();
        waitUntil([] { return false; }, 50);
        EXPECT_GE(meter.longestStallMs(), 250) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, HostilePeerTest, ::testing::ValuesIn(kCases), NameFromWhat());

} // namespace
