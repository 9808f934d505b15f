#include "app/dieline/illustrator/NetworkConnection.h"
#include "app/dieline/illustrator/ResponseLookup.h"
#include "protocol/interop.h"
#include "tests/app/dieline/illustrator/LinkTestSupport.h"
#include "tests/app/dieline/illustrator/ScriptedPeer.h"
#include "tests/support/ProcessLog.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace app::dieline::illustrator;

namespace {

constexpr auto kCap = std::chrono::seconds(30);

QByteArray frameOf(const google::protobuf::Message &message)
{
    const std::string body = interop::packMessage(message);
    const interop::frame_header_t header = interop::frameHeader(body.size());
    return QByteArray(reinterpret_cast<const char *>(header.data()), int(header.size()))
        + QByteArray::fromStdString(body);
}

// Bytes waiting in the kernel for the socket `fd`.
int queued(int fd)
{
    int count = 0;
    ioctl(fd, FIONREAD, &count);
    return count;
}

// Polls `condition` until it holds or the cap is reached.
bool poll(const std::function<bool()> &condition)
{
    const auto end = std::chrono::steady_clock::now() + kCap;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Reads one whole frame from `fd`; false when the connection ended first.
bool readFrame(int fd)
{
    const auto readExactly = [fd](char *target, std::size_t count) {
        for (std::size_t got = 0; got < count;) {
            const ssize_t n = ::recv(fd, target + got, count - got, 0);
            if (n <= 0)
                return false;
            got += std::size_t(n);
        }
        return true;
    };
    interop::frame_header_t header {};
    if (!readExactly(reinterpret_cast<char *>(header.data()), header.size()))
        return false;
    std::string body(std::size_t(interop::frameLength(header)), '\0');
    return readExactly(body.data(), body.size());
}

// Sends `pieces` one by one, each only once Quorvel's side has taken the one before out of
// the kernel (so it must wait for the rest).
void sendInPieces(int fd, const std::atomic<int> &quorvelFd, const std::vector<QByteArray> &pieces)
{
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ASSERT_EQ(::send(fd, pieces[i].constData(), std::size_t(pieces[i].size()), 0),
            ssize_t(pieces[i].size()));
        // Loopback hands the bytes over within send(); at worst a late delivery lets two
        // pieces arrive together.
        if (i + 1 < pieces.size()) {
            EXPECT_TRUE(poll([&] { return queued(quorvelFd) == 0; }));
        }
    }
}

// A plug-in on a thread of its own: answers the handshake in `handshake` pieces, then reads two
// requests and answers both with `answers` pieces, then waits until Quorvel closes the
// connection.
void plugIn(quint16 port, const std::atomic<int> &quorvelFd, std::vector<QByteArray> handshake,
    std::vector<QByteArray> answers)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    timeval timeout { 30, 0 };
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    ASSERT_TRUE(readFrame(fd));
    sendInPieces(fd, quorvelFd, handshake);
    ASSERT_TRUE(readFrame(fd));
    ASSERT_TRUE(readFrame(fd));
    sendInPieces(fd, quorvelFd, answers);
    char rest;
    while (::recv(fd, &rest, 1, 0) > 0) { }
    ::close(fd);
}

TEST(FramingTest, framesArrivingInPiecesAreCompletedAndTheNextFrameIsLeftWhole)
{
    qv::test::processLogText();
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    quorvelProtocol::ResponseHandshake answer;
    answer.set_app("Illustrator 30");
    answer.set_version("3.4.4");
    answer.set_details("in pieces");
    const QByteArray handshake = frameOf(answer);
    quorvelProtocol::Text dropped;
    dropped.set_data("the answer nobody waits for");
    const QByteArray first = frameOf(dropped);
    const QByteArray ok = frameOf(quorvelProtocol::ResponseOK());
    // Three bytes of the header, the rest of it with two body bytes, then the rest of the body;
    // then the first answer likewise, its end together with the whole second answer.
    std::atomic<int> quorvelFd { -1 };
    std::thread peer(plugIn, server.serverPort(), std::cref(quorvelFd),
        std::vector<QByteArray> { handshake.left(3), handshake.mid(3, 7), handshake.mid(10) },
        std::vector<QByteArray> { first.left(3), first.mid(3, 7), first.mid(10) + ok });

    ASSERT_TRUE(server.waitForNewConnection(30000));
    QTcpSocket *socket = server.nextPendingConnection();
    quorvelFd = int(socket->socketDescriptor());
    {
        // A loaded machine may keep the plug-in's thread waiting: a generous deadline.
        sLinkLimits limits = qv::test::testLimits();
        limits.frameTimeoutMs = 30000;
        NetworkConnection connection(socket, limits);
        ASSERT_TRUE(
            qv::test::waitUntil([&] { return connection.isAccepted(); }, qv::test::kPatienceMs));
        EXPECT_EQ(connection.handshake().details(), "in pieces");

        // The first request is given up; its answer is read and dropped, the second's comes.
        connection.request(std::make_shared<quorvelProtocol::RequestItemData>(),
            [](interop::message_ptr) { ADD_FAILURE() << "a request given up was answered"; });
        connection.cancelRequest();
        EXPECT_FALSE(connection.isInFlight());
        interop::message_ptr reply;
        connection.request(std::make_shared<quorvelProtocol::RequestMakeLayout>(),
            [&](interop::message_ptr answered) { reply = std::move(answered); });
        ASSERT_TRUE(qv::test::waitUntil([&] { return reply != nullptr; }, qv::test::kPatienceMs));
        EXPECT_TRUE(responseAs<quorvelProtocol::ResponseOK>(reply));
        EXPECT_TRUE(connection.isOpen());
    }
    peer.join();
}

} // namespace
