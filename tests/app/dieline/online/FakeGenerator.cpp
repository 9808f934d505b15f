/*
 * Runs a small HTTP server on the loopback interface for tests and parses requests straight from
 * the socket bytes. Bytes collect per socket until a request is complete; it is then recorded,
 * turned into a response by `respond` and queued until the batch is full. A response marked `hold`
 * is parked instead of written and goes out on `release`. All of this happens in socket signals,
 * so a test has to keep its event loop turning to get an answer.
 */
#include "tests/app/dieline/online/FakeGenerator.h"

#include "app/dieline/json/JsonLayout.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrlQuery>

#include <utility>

namespace qv::test {

namespace {

QByteArray png(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

GeneratorResponse json(const QJsonDocument &document)
{
    return { 200, document.toJson(QJsonDocument::Compact), false, "application/json" };
}

} // namespace

FakeGenerator::FakeGenerator()
{
    // Port 0 lets the system pick a free port, which `base` reads back from the server.
    EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        // One signal can stand for several queued connections, so the loop drains the queue.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { read(socket); });
        }
    });
}

QString FakeGenerator::base() const
{
    return QStringLiteral("http://127.0.0.1:%1/api").arg(m_server.serverPort());
}

const FakeGenerator::Dieline *FakeGenerator::dieline(const QString &id) const
{
    // With duplicate ids the first entry wins. The pointer refers into `dielines` and holds only
    // until that vector changes.
    for (const Dieline &entry : dielines) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

GeneratorResponse FakeGenerator::serve(const GeneratorRequest &request) const
{
    const GeneratorResponse notFound { 404, "not found" };
    const QByteArray path = request.path.split('?').value(0);
    const QList<QByteArray> parts = path.split('/');
    // "", "api", ...
    if (parts.size() < 3 || parts[1] != "api")
        return notFound;
    // The id is decoded after the split, so an encoded slash stays inside its part: "..%2Fa"
    // arrives as the single id "../a".
    const QString id = parts.size() > 3 ? QUrl::fromPercentEncoding(parts[3]) : QString();
    if (request.method == "GET" && parts.size() == 3 && parts[2] == "dielines") {
        QJsonArray list;
        for (const Dieline &entry : dielines)
            list.append(QJsonObject {
                { "id", entry.id }, { "name", entry.name }, { "collection", entry.collection } });
        return json(QJsonDocument(list));
    }
    if (request.method == "GET" && parts.size() == 4 && parts[2] == "thumbnails"
        && id.endsWith(QLatin1String(".png"))) {
        const Dieline *entry = dieline(id.chopped(4));
        if (!entry || !entry->thumbnail.isValid())
            return notFound;
        return { 200, png(QSize(100, 80), entry->thumbnail), false, "image/png" };
    }
    // "/api/dielines/7/vars2" splits into "", "api", "dielines", "7" and "vars2", hence five
    // parts. An unknown id ends here, so the variables branch can dereference its lookup.
    if (parts.size() != 5 || parts[2] != "dielines" || !dieline(id))
        return notFound;
    if (request.method == "GET" && parts[4] == "vars2")
        return json(QJsonDocument(dieline(id)->variables));
    if (request.method == "GET" && parts[4] == "preview4") {
        // An empty preview is still a 200 answer with a "preview" key, and the errors go along
        // either way.
        const QByteArray preview
            = previewEmpty ? QByteArray() : png(previewSize, previewColour).toBase64();
        return json(QJsonDocument(QJsonObject { { "preview", QString::fromLatin1(preview) },
            { "errors", QJsonArray::fromStringList(previewErrors) } }));
    }
    if (request.method == "POST" && parts[4] == "layout.json")
        return { 200, layout };
    return notFound;
}

std::map<QString, QString> FakeGenerator::queryOf(const QByteArray &pathPart, int index) const
{
    for (const GeneratorRequest &request : requests) {
        // The path test comes first, so the index counts down on matching requests only: index 1
        // skips the first match and takes the second.
        if (!request.path.contains(pathPart) || index-- > 0)
            continue;
        std::map<QString, QString> pairs;
        const int start = request.path.indexOf('?');
        if (start < 0)
            return pairs;
        const QUrlQuery query(QString::fromLatin1(request.path.mid(start + 1)));
        // The map holds one value per key, so the last value of a repeated key stays.
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
            pairs[key] = value;
        return pairs;
    }
    ADD_FAILURE() << "no request " << index << " of " << pathPart.toStdString();
    return {};
}

int FakeGenerator::count(const QByteArray &pathPart) const
{
    return int(std::count_if(requests.begin(), requests.end(),
        [&](const GeneratorRequest &request) { return request.path.contains(pathPart); }));
}

QByteArray FakeGenerator::squareLayout()
{
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    drawing->width = 100;
    drawing->height = 50;
    // The four edges run round the rectangle and end where they began. In each, the middle two
    // points repeat the ends, which keeps the edge straight.
    drawing->cuts = { { { { 0, 0 }, { 0, 0 }, { 100, 0 }, { 100, 0 } },
        { { 100, 0 }, { 100, 0 }, { 100, 50 }, { 100, 50 } },
        { { 100, 50 }, { 100, 50 }, { 0, 50 }, { 0, 50 } },
        { { 0, 50 }, { 0, 50 }, { 0, 0 }, { 0, 0 } } } };
    drawing->folds
        = { quorvel::Fold { 90, "", "", { { { 50, 0 }, { 50, 0 }, { 50, 50 }, { 50, 50 } } } } };
    return app::dieline::json::layoutToJson(drawing);
}

void FakeGenerator::release()
{
    // The list is emptied before anything is sent, and `hold` is cleared on a copy of each
    // response; with the flag still set, `answer` would park it again.
    const auto held = std::exchange(m_held, {});
    for (auto [socket, response] : held) {
        response.hold = false;
        answer(socket, response);
    }
}

void FakeGenerator::read(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    // A request may arrive in pieces, so the bytes stay in the buffer until the blank line that
    // ends the headers is there.
    if (end < 0)
        return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    GeneratorRequest request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    int length = 0;
    for (const QByteArray &line : lines.mid(1)) {
        const int colon = line.indexOf(':');
        const QByteArray key = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (key == "content-length")
            length = value.toInt();
        if (key == "content-type")
            request.contentType = value;
    }
    // The 4 is the length of the blank-line separator. With headers ending at 100 and a content
    // length of 20, parsing waits for 124 bytes.
    if (buffer.size() < end + 4 + length)
        return;
    request.body = buffer.mid(end + 4, length);
    // `buffer` refers to this entry and must not be used after the erase, so the body is taken out
    // first.
    m_buffers.erase(socket);
    requests.push_back(request);
    m_waiting.push_back({ socket, respond(request) });
    // With the default batch of 0, one waiting answer is already enough and goes out at once.
    if (int(m_waiting.size()) < batch)
        return;
    for (auto it = m_waiting.rbegin(); it != m_waiting.rend(); ++it)
        answer(it->first, it->second);
    m_waiting.clear();
}

void FakeGenerator::answer(QTcpSocket *socket, const GeneratorResponse &response)
{
    if (response.hold) {
        m_held.push_back({ socket, response });
        return;
    }
    socket->write(QByteArray("HTTP/1.1 ") + QByteArray::number(response.status)
        + " Status\r\nContent-Type: " + response.contentType
        + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(response.body.size())
        + "\r\n\r\n" + response.body);
    // The close takes effect after the pending bytes are written, so the answer is not cut short.
    socket->disconnectFromHost();
}

} // namespace qv::test
