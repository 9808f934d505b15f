// A stand-in for the Illustrator plug-in, run as its own process by the link tests: connects to
// Quorvel's link server and plays a script, one step per argument, while Quorvel's side blocks
// in its handshake and frame reads.
//
//     link_peer <port> <step>...
//
// Steps:
//     expect             read one whole frame and print it: "frame <hex of header and body>"
//     reply <text>       send one frame carrying the Bottle given in protobuf text format
//     raw <hex>          send these bytes as they are (blanks ignored)
//     frame-file <path>  send one frame whose body is the file's bytes
//     hold               wait until Quorvel closes the connection
//     close              close the connection
//
// Printed lines: "connected", one "frame ..." per expect, "closed" when Quorvel closed the
// connection, "done" at the end of the script. Every wait gives up after 60 s with exit code 2.

#include "protocol/interop.h"
#include "protocol/messages.pb.h"

#include <google/protobuf/text_format.h>

#include <QCoreApplication>
#include <QFile>
#include <QTcpSocket>

#include <cstdio>

namespace {

constexpr int kWaitMs = 60000;

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

[[noreturn]] void fail(const QByteArray &why, int code = 2)
{
    std::fprintf(stderr, "link_peer: %s\n", why.constData());
    std::exit(code);
}

// Reads exactly `count` bytes; false when Quorvel closed the connection first.
bool readExactly(QTcpSocket &socket, char *target, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        const qint64 n = socket.read(target + done, count - done);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 || socket.state() != QAbstractSocket::ConnectedState)
            return false;
        if (!socket.waitForReadyRead(kWaitMs) && socket.bytesAvailable() == 0) {
            if (socket.state() != QAbstractSocket::ConnectedState)
                return false;
            fail("no frame from Quorvel");
        }
    }
    return true;
}

void send(QTcpSocket &socket, const QByteArray &bytes)
{
    if (socket.write(bytes) != bytes.size())
        fail("cannot write");
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kWaitMs))
            fail("cannot write");
    }
}

QByteArray framed(const QByteArray &body)
{
    const interop::frame_header_t header = interop::frameHeader(std::uint64_t(body.size()));
    return QByteArray(reinterpret_cast<const char *>(header.data()), int(header.size())) + body;
}

void expectFrame(QTcpSocket &socket)
{
    interop::frame_header_t header {};
    if (!readExactly(socket, reinterpret_cast<char *>(header.data()), qint64(header.size()))) {
        say("closed");
        std::exit(0);
    }
    const std::int64_t length = interop::frameLength(header);
    if (length < 0 || length > (1 << 30))
        fail("bad frame length");
    QByteArray frame(reinterpret_cast<const char *>(header.data()), int(header.size()));
    QByteArray body(int(length), '\0');
    if (!readExactly(socket, body.data(), length)) {
        say("closed");
        std::exit(0);
    }
    say("frame " + (frame + body).toHex().toUpper());
}

void reply(QTcpSocket &socket, const QByteArray &text)
{
    quorvelProtocol::Bottle bottle;
    if (!google::protobuf::TextFormat::ParseFromString(text.toStdString(), &bottle))
        fail("not a Bottle in text format: " + text, 1);
    std::string body;
    bottle.SerializePartialToString(&body);
    send(socket, framed(QByteArray::fromStdString(body)));
}

void hold(QTcpSocket &socket)
{
    // Whatever Quorvel still sends is read and dropped until it closes.
    while (socket.state() == QAbstractSocket::ConnectedState) {
        socket.readAll();
        if (!socket.waitForReadyRead(kWaitMs) && socket.state() == QAbstractSocket::ConnectedState
            && socket.error() == QAbstractSocket::SocketTimeoutError)
            fail("Quorvel did not close the connection");
    }
    say("closed");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        fail("usage: link_peer <port> <step>...", 1);

    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), args[0].toUShort());
    if (!socket.waitForConnected(kWaitMs))
        fail("cannot connect: " + socket.errorString().toUtf8());
    say("connected");

    for (const QString &step : args.mid(1)) {
        const QString command = step.section(QLatin1Char(' '), 0, 0);
        const QByteArray argument = step.section(QLatin1Char(' '), 1).toUtf8();
        if (command == QLatin1String("expect")) {
            expectFrame(socket);
        } else if (command == QLatin1String("reply")) {
            reply(socket, argument);
        } else if (command == QLatin1String("raw")) {
            send(socket, QByteArray::fromHex(QByteArray(argument).replace(' ', "")));
        } else if (command == QLatin1String("frame-file")) {
            QFile file(QString::fromUtf8(argument));
            if (!file.open(QIODevice::ReadOnly))
                fail("cannot read " + argument, 1);
            send(socket, framed(file.readAll()));
        } else if (command == QLatin1String("hold")) {
            hold(socket);
        } else if (command == QLatin1String("close")) {
            socket.disconnectFromHost();
            if (socket.state() != QAbstractSocket::UnconnectedState)
                socket.waitForDisconnected(kWaitMs);
        } else {
            fail("unknown step: " + step.toUtf8(), 1);
        }
    }
    say("done");
    return 0;
}
