#pragma once

#include <QByteArray>
#include <QColor>
#include <QJsonArray>
#include <QSize>
#include <QStringList>
#include <QTcpServer>

#include <functional>
#include <map>
#include <vector>

class QTcpSocket;

namespace qv::test {

// One request as the service received it.
struct GeneratorRequest
{
    QByteArray method;
    QByteArray path; // with its query, as sent
    QByteArray contentType;
    QByteArray body;
};

// What the service answers; `hold` answers nothing (until `FakeGenerator::release`) and keeps
// the connection open.
struct GeneratorResponse
{
    int status = 200;
    QByteArray body;
    bool hold = false;
    QByteArray contentType = "text/plain";
};

// A stand-in for the generator service on the loopback interface, under the path "/api": reads
// each HTTP request and answers it through `respond`, by default from its catalogue (the list,
// each dieline's variables, previews, thumbnails and the layout). With `batch` set, the answers
// wait until that many requests arrived and then go out in reverse order.
class FakeGenerator
{
public:
    // One dieline of the catalogue.
    struct Dieline
    {
        QString id;
        QString name;
        QString collection;
        // The variables answer, as the service sends it.
        QJsonArray variables;
        // The thumbnail's fill; invalid: no thumbnail (404).
        QColor thumbnail = Qt::darkCyan;
    };

    FakeGenerator();

    QString base() const;

    // The catalogue's answer to `request`: "GET /api/dielines" the list; "GET
    // /api/dielines/<id>/vars2" the variables; "GET /api/dielines/<id>/preview4?..." a
    // `previewSize` PNG in `previewColour` with `previewErrors`; "GET /api/thumbnails/<id>.png"
    // a 100 x 80 PNG in the dieline's colour; "POST /api/dielines/<id>/layout.json" `layout`.
    // Anything else, or an unknown id, is 404.
    GeneratorResponse serve(const GeneratorRequest &request) const;

    // The query pairs of the `index`th request of `path` ("preview4" ...), decoded.
    std::map<QString, QString> queryOf(const QByteArray &pathPart, int index = 0) const;
    // How many requests had a path containing `pathPart`.
    int count(const QByteArray &pathPart) const;
    // Sends the held answers now, in the order they were held.
    void release();

    std::function<GeneratorResponse(const GeneratorRequest &)> respond
        = [this](const GeneratorRequest &request) { return serve(request); };
    int batch = 0;
    std::vector<GeneratorRequest> requests;

    std::vector<Dieline> dielines;
    QSize previewSize { 240, 160 };
    QColor previewColour { 0x20, 0x60, 0xC0 };
    QStringList previewErrors;
    // An empty preview text answers the preview call.
    bool previewEmpty = false;
    QByteArray layout = squareLayout();

    // A 100 x 50 pt rectangle with one crease at x 50, as a JSON layout.
    static QByteArray squareLayout();

private:
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const GeneratorResponse &response);
    const Dieline *dieline(const QString &id) const;

    QTcpServer m_server;
    std::map<QTcpSocket *, QByteArray> m_buffers;
    std::vector<std::pair<QTcpSocket *, GeneratorResponse>> m_waiting;
    std::vector<std::pair<QTcpSocket *, GeneratorResponse>> m_held;
};

} // namespace qv::test
