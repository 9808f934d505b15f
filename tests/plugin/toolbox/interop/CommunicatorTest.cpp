/*
 * Runs the plug-in's communicator against a scripted peer on loopback and checks framing, replies,
 * reconnection and stopping. The communicator works on its own thread, while requests are handled
 * on the test thread whenever that thread runs the main queue, which the peer's accept and
 * readFrame do as they wait. A test therefore starts a client, accepts its connection, sends bytes
 * and reads the answer, all from one thread. The sockets handed to the client keep a record of
 * their receives, shared between both threads under locks.
 */
#include "plugin/toolbox/interop/communicator.h"
#include "protocol/messages.pb.h"
#include "tests/plugin/toolbox/FullPort.h"
#include "tests/plugin/toolbox/RecordingSocket.h"
#include "tests/plugin/toolbox/ScriptedApp.h"
#include "tests/support/TestHelpers.h"
#include "tools/fake_illustrator/MainQueue.h"
#include "tools/fake_illustrator/ThreadAccount.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

using namespace std::chrono_literals;
using fake_illustrator::MainQueue;
using qv::test::RecordingSocket;
using qv::test::ScriptedApp;
using toolbox::interop::communicator;
using toolbox::interop::sLinkTimings;

namespace {

constexpr std::int64_t kMaxFrame = 1 << 20;

// How long the host's main thread may take to stop the client, whatever the client waits for
// (ms).
constexpr std::int64_t kStopBoundMs = 100;

// Waits short enough that a test can sit through a timeout or a reconnection. The frame limit is
// kMaxFrame, which one of the bad-frame cases exceeds by a single byte.
sLinkTimings quickTimings()
{
    sLinkTimings timings;
    timings.firstBytesWait = 50ms;
    timings.frameWait = 300ms;
    timings.pauseConnected = 10ms;
    timings.pauseDisconnected = 10ms;
    timings.maxFrameLength = kMaxFrame;
    return timings;
}

// How long the calling thread, the host's main thread, takes to stop `client`, less the time it
// waited for a processor meanwhile: what the stop costs it on however loaded a machine.
std::int64_t stopMs(std::unique_ptr<communicator> &client)
{
    // The processor account is kept per thread, so it takes the kernel's thread id; the process id
    // would name the main thread whoever calls.
    const auto self = pid_t(::syscall(SYS_gettid));
    const auto queuedBefore = fake_illustrator::threadAccount(self).queued;
    const auto begin = std::chrono::steady_clock::now();
    // Destroying the communicator is the stop being timed.
    client.reset();
    const auto wall = std::chrono::steady_clock::now() - begin;
    const auto queued
        = std::chrono::nanoseconds(fake_illustrator::threadAccount(self).queued - queuedBefore);
    // For example, 130 ms on the clock with 40 ms of them spent queued for a processor count as 90
    // ms, within the bound of 100.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wall - queued).count();
    std::cout << "stopping the client: " << ms << " ms on the main thread, "
              << std::chrono::duration_cast<std::chrono::milliseconds>(queued).count()
              << " ms more waiting for a processor\n";
    return ms;
}

// A plug-in link client against a scripted Quorvel; the test thread is the host's main thread.
class CommunicatorTest : public ::testing::Test
{
protected:
    std::unique_ptr<communicator> start(const sLinkTimings &timings = quickTimings())
    {
        // Each connection attempt calls this factory for a fresh socket. The list is locked
        // because the test thread walks it in receives() while the client may be adding to it.
        auto client = std::make_unique<communicator>(app.port(), timings, [this] {
            auto socket = std::make_shared<RecordingSocket>();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sockets.push_back(socket);
            return std::shared_ptr<toolbox::network::ISocket>(socket);
        });
        // Setting the handler after construction is soon enough: it is called on this thread, and
        // not before the main queue runs. That is also why `requests` needs no lock. The reply
        // carries the request's length, so a test can tell which request was answered; "silence"
        // yields an empty reply.
        client->onMessage = [this](const std::string &request) {
            requests.push_back(request);
            return request == "silence" ? std::string()
                                        : "answer " + std::to_string(request.size());
        };
        return client;
    }

    // Joins the records of the sockets in the order they were created. The result is a copy, so a
    // test can search it while the client goes on receiving.
    std::vector<RecordingSocket::sReceive> receives()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<RecordingSocket::sReceive> all;
        for (const auto &socket : m_sockets) {
            const auto some = socket->receives();
            all.insert(all.end(), some.begin(), some.end());
        }
        return all;
    }

    std::string answer()
    {
        std::string body;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns a string.
        EXPECT_EQ(app.readFrame(body), ScriptedApp::Frame);
        return body;
    }

    // Each test holds its client in a local variable, which goes before these members do; the
    // factory and the handler point into them through `this`.
    ScriptedApp app;
    std::vector<std::string> requests; // as the main thread handled them
    std::mutex m_mutex;
    std::vector<std::shared_ptr<RecordingSocket>> m_sockets;
};

TEST_F(CommunicatorTest, aLongFrameIsReadInChunksAndAnsweredOnce)
{
    const auto client = start();
    ASSERT_TRUE(app.accept());
    app.sendFrame(std::string(10000, 'x'));
    EXPECT_EQ(answer(), "answer 10000");
    EXPECT_EQ(requests.size(), 1u);

    // The header, then chunks of at most 4096 bytes that never ask beyond the frame.
    const auto all = receives();
    // Receives that timed out or failed may come before the first bytes, and their number depends
    // on timing, so the check starts at the first receive that got something.
    const auto header
        = std::find_if(all.begin(), all.end(), [](const auto &r) { return r.got > 0; });
    ASSERT_GE(all.end() - header, 4);
    EXPECT_EQ(header->asked, 8);
    EXPECT_EQ(header->got, 8);
    // 4096 + 4096 + 1808 = 10000: the last request shrinks to what is left of the body, so bytes
    // of a following frame would stay in the socket.
    const int expected[] = { 4096, 4096, 1808 };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(header[i + 1].asked, expected[i]);
        EXPECT_EQ(header[i + 1].got, expected[i]);
    }
}

TEST_F(CommunicatorTest, framesBackToBackAreBothAnsweredInOrder)
{
    const auto client = start();
    ASSERT_TRUE(app.accept());
    // Both frames go out in one write, so the second may already be waiting while the first is
    // handled; it must be neither lost nor merged.
    app.send(ScriptedApp::frame("one") + ScriptedApp::frame("three"));
    EXPECT_EQ(answer(), "answer 3");
    EXPECT_EQ(answer(), "answer 5");
    EXPECT_EQ(requests, (std::vector<std::string> { "one", "three" }));
}

TEST_F(CommunicatorTest, anEmptyFrameGetsNoAnswer)
{
    const auto client = start();
    ASSERT_TRUE(app.accept());
    // The frame after the empty one shows that the connection lived on. Had the empty frame been
    // answered, that answer would have been read first.
    app.send(ScriptedApp::header(0) + ScriptedApp::frame("ping"));
    EXPECT_EQ(answer(), "answer 4");
    EXPECT_EQ(requests, std::vector<std::string> { "ping" });
}

TEST_F(CommunicatorTest, aHeaderInPiecesIsCompleted)
{
    const auto client = start();
    ASSERT_TRUE(app.accept());
    const std::string frame = ScriptedApp::frame("split");
    app.send(frame.substr(0, 3));
    // Waits until a receive has returned exactly the three bytes. Without this, TCP could join
    // both pieces, and the client would never see a partial header.
    ASSERT_TRUE(MainQueue::instance().runUntil([&] {
        const auto all = receives();
        return std::any_of(all.begin(), all.end(), [](const auto &r) { return r.got == 3; });
    }));
    app.send(frame.substr(3));
    EXPECT_EQ(answer(), "answer 5");
}

TEST_F(CommunicatorTest, anEmptyReplyIsNotSentAndTheConnectionCloses)
{
    const auto client = start();
    ASSERT_TRUE(app.accept());
    app.sendFrame("silence");
    std::string rest;
    ASSERT_EQ(app.readFrame(rest), ScriptedApp::Closed);
    // Nothing at all was sent before the closing, not even the header of an empty frame.
    EXPECT_EQ(rest, "");

    // The client outlives the closed connection: it pauses and connects again, and the next
    // request is answered as usual.
    ASSERT_TRUE(app.accept());
    app.sendFrame("again");
    EXPECT_EQ(answer(), "answer 5");
}

TEST_F(CommunicatorTest, reconnectsAfterQuorvelClosed)
{
    const auto client = start();
    ASSERT_TRUE(app.accept());
    app.closeConnection();
    ASSERT_TRUE(app.accept());
    app.sendFrame("after");
    EXPECT_EQ(answer(), "answer 5");
}

struct BadFrameCase
{
    const char *what;
    std::string bytes;
};

void PrintTo(const BadFrameCase &c, std::ostream *out) { *out << c.what; }

class CommunicatorBadFrameTest : public CommunicatorTest,
                                 public ::testing::WithParamInterface<BadFrameCase>
{
};

TEST_P(CommunicatorBadFrameTest, dropsTheConnectionAndServesTheNextOne)
{
    const auto client = start();
    ASSERT_TRUE(app.accept());
    // The bytes are followed by silence, with the connection left open on this side, so the
    // closing must come from the client.
    app.send(GetParam().bytes);
    std::string rest;
    ASSERT_EQ(app.readFrame(rest), ScriptedApp::Closed);
    EXPECT_EQ(rest, "");

    ASSERT_TRUE(app.accept());
    app.sendFrame("next");
    EXPECT_EQ(answer(), "answer 4");
    EXPECT_EQ(requests, std::vector<std::string> { "next" });
}

// The first two cases are refused for the length they announce. The other two announce or begin
// more than ever comes, 10 of 100 body bytes and 3 of 8 header bytes, so a timeout has to end
// them.
INSTANTIATE_TEST_SUITE_P(Frames, CommunicatorBadFrameTest,
    ::testing::Values(BadFrameCase { "negative length", ScriptedApp::header(-1) + "abc" },
        BadFrameCase { "beyond the cap", ScriptedApp::header(kMaxFrame + 1) + "abc" },
        BadFrameCase { "body stops", ScriptedApp::header(100) + std::string(10, 'x') },
        BadFrameCase { "header stops", ScriptedApp::header(4).substr(0, 3) }),
    qv::test::NameFromWhat());

TEST_F(CommunicatorTest, aFrameTricklingPastItsWholeTimeIsDropped)
{
    const auto client = start();
    ASSERT_TRUE(app.accept());
    // A byte every 50 ms never stalls a chunk wait, but the frame's 300 ms run out long before
    // its 100 bytes could come.
    std::atomic<bool> stop { false };
    // Header and body make 108 bytes, so sending them all would take about 5.4 s. A connection
    // closed within the 4 s checked below was therefore dropped before the frame could be
    // complete.
    const std::string bytes = ScriptedApp::frame(std::string(100, 'x'));
    // The trickle needs a thread of its own because readFrame keeps this one busy. The two can
    // share `app`: send() merely reads m_connection, and readFrame does not change it.
    std::thread trickle([&] {
        for (std::size_t i = 0; i < bytes.size() && !stop; ++i) {
            try {
                app.send(bytes.substr(i, 1));
            } catch (const std::runtime_error &) {
                return; // dropped
            }
            std::this_thread::sleep_for(50ms);
        }
    });
    const auto begin = std::chrono::steady_clock::now();
    std::string rest;
    EXPECT_EQ(app.readFrame(rest), ScriptedApp::Closed);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 4s);
    // The thread uses `app` and locals of this test, so it must be joined before they go.
    stop = true;
    trickle.join();
    EXPECT_TRUE(requests.empty());
}

struct FailureCase
{
    const char *what;
    bool withHandler;
    const char *text;
};

void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.what; }

class CommunicatorFailureTest : public CommunicatorTest,
                                public ::testing::WithParamInterface<FailureCase>
{
};

// An exception in the handler, or no handler at all, reaches the peer as the text of a serialized
// Bottle, so it is not left waiting for an answer.
TEST_P(CommunicatorFailureTest, aFailedRequestStillGetsATextReply)
{
    const auto client = start();
    if (GetParam().withHandler) {
        client->onMessage
            = [](const std::string &) -> std::string { throw std::runtime_error("no document"); };
    } else {
        client->onMessage = nullptr;
    }
    ASSERT_TRUE(app.accept());
    app.sendFrame("request");
    quorvelProtocol::Bottle reply;
    ASSERT_TRUE(reply.ParseFromString(answer()));
    EXPECT_EQ(reply.response().text().data(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Handlers, CommunicatorFailureTest,
    ::testing::Values(FailureCase { "handler throws", true, "no document" },
        FailureCase { "no handler", false,
            "tolbox::interop::communicator->onMessage() processor can not be null." }),
    qv::test::NameFromWhat());

TEST_F(CommunicatorTest, stoppingWhileARequestWaitsForTheMainThreadDoesNotDeadlock)
{
    auto client = start();
    ASSERT_TRUE(app.accept());
    app.sendFrame("pending");
    // The request is now posted to the main queue, which this thread does not run.
    ASSERT_TRUE(MainQueue::instance().waitForTask(30s));
    // The stop has to finish while the request still sits in the main queue: this thread is busy
    // stopping and cannot run it, so a client that waited for the request would wait forever.
    EXPECT_LE(stopMs(client), kStopBoundMs);
    // Its turn comes after the stop: it gives up without calling the handler.
    MainQueue::instance().runPending();
    EXPECT_TRUE(requests.empty());
    std::string rest;
    EXPECT_EQ(app.readFrame(rest), ScriptedApp::Closed);
}

TEST_F(CommunicatorTest, stoppingCutsLongWaitsShort)
{
    sLinkTimings slow = quickTimings();
    // With waits of ten minutes, a stop within kStopBoundMs is possible only if it interrupts the
    // wait under way.
    slow.firstBytesWait = slow.pauseConnected = slow.pauseDisconnected = 600s;
    // Connected and waiting for a frame.
    auto connected = start(slow);
    ASSERT_TRUE(app.accept());
    EXPECT_LE(stopMs(connected), kStopBoundMs);

    // Not connected, pausing before the next attempt.
    std::atomic<int> attempts { 0 };
    auto idle = std::make_unique<communicator>(ScriptedApp::closedPort(), slow, [&] {
        ++attempts;
        return toolbox::network::create_socket();
    });
    // One round of connecting makes two attempts, one for each loopback name. After the second,
    // the client has the long pause ahead of it.
    ASSERT_TRUE(MainQueue::instance().runUntil([&] { return attempts == 2; }));
    EXPECT_LE(stopMs(idle), kStopBoundMs);
    // Still two: stopping ended the pause without setting off another round.
    EXPECT_EQ(attempts, 2);
}

// The host's main thread stops the client at shut-down: a program on the port that leaves the
// client's connect waiting must not hold it there.
TEST(CommunicatorStopTest, endsAConnectThatAProgramLeavesWaiting)
{
    qv::test::FullPort full;
    auto client = std::make_unique<communicator>(full.port(), quickTimings());
    ASSERT_TRUE(MainQueue::instance().runUntil([&] { return full.connectWaits(); }));
    // The system would leave the connect waiting for a minute or more.
    EXPECT_LE(stopMs(client), kStopBoundMs);
}

} // namespace
