/*
 * Turns a dieline id into an HTTP POST to the generator service and hands the answer to the
 * caller's callback. load takes the variables out of the id, builds the address and form body, and
 * stores the callback in a PendingRequest below a network access manager made for that request.
 * The manager's finished signal leads to onReplyFinished, which builds an OnlineDieline or picks
 * an error message and passes it on through answer. A time-out takes the same path, because it
 * aborts the reply. The done flag, shared by the handler, the timer and the destructor, keeps a
 * request from being answered twice.
 */
#include "app/dieline/online/RemoteServerDataProvider.h"

#include "app/dieline/online/GeneratorSettings.h"
#include "app/dieline/online/OnlineDieline.h"
#include "toolbox/logger/logstream.h"
#include "translation/translate.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace app::dieline::online {

namespace {

const char *const kContext = "Dieline Generator";

// What one request keeps until its reply: a child of the request's network access manager,
// so it goes with it.
class PendingRequest : public QObject
{
public:
    using QObject::QObject;

    // Emptied when the request is answered or dropped, which also releases what the callback
    // captured.
    dieline_pulled_func pulled;
    DielineId id;
    QString name;
    QVariantMap items;
    // Null until post has returned. The reply belongs to the manager, as this object does, so the
    // pointer can be used while the manager lives.
    QNetworkReply *reply = nullptr;
    // Tells a time-out from other cancellations: both end in abort, and the reply's own error code
    // would be OperationCanceledError either way.
    bool timedOut = false;
    // Set once the callback has been claimed, so a late signal cannot answer twice.
    bool done = false;
};

PendingRequest *pendingOf(const QObject *manager)
{
    if (!manager)
        return nullptr;
    // The manager's children also include its replies, so the list has to be searched.
    // PendingRequest has no Q_OBJECT macro, which rules out qobject_cast and a typed findChild;
    // dynamic_cast needs only the virtual destructor.
    for (QObject *child : manager->children()) {
        if (auto *pending = dynamic_cast<PendingRequest *>(child))
            return pending;
    }
    return nullptr;
}

struct ErrorText
{
    QNetworkReply::NetworkError code;
    const char *text;
};

// The macro only marks the texts for extraction; errorText translates them at the moment of use,
// so no translation is fixed when the program starts. The context must be a literal inside the
// macro and has to stay equal to kContext, or the lookup will not find the extracted text.
const ErrorText kErrorTexts[] = {
    { QNetworkReply::ConnectionRefusedError,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "The remote server refused the connection (the server is not accepting requests)") },
    { QNetworkReply::RemoteHostClosedError,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "The remote server closed the connection prematurely, before the entire reply was "
            "received and processed") },
    { QNetworkReply::HostNotFoundError,
        QT_TRANSLATE_NOOP(
            "Dieline Generator", "The remote host name was not found (invalid hostname)") },
    { QNetworkReply::TimeoutError,
        QT_TRANSLATE_NOOP("Dieline Generator", "The connection to the remote server timed out") },
    { QNetworkReply::OperationCanceledError,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "The operation was canceled via calls to abort() or close() before it was finished") },
    { QNetworkReply::SslHandshakeFailedError,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "The SSL / TLS handshake failed and the encrypted channel could not be "
            "established.The sslErrors() signal should have been emitted") },
    { QNetworkReply::TemporaryNetworkFailureError,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "The connection was broken due to disconnection from the network, however the system "
            "has initiated roaming to another access point.The request should be resubmitted and "
            "will be processed as soon as the connection is re-established.") },
    { QNetworkReply::UnknownNetworkError,
        QT_TRANSLATE_NOOP("Dieline Generator", "An unknown network - related error was detected") },
    { QNetworkReply::ProxyConnectionRefusedError,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "The connection to the proxy server was refused (the proxy server is not accepting "
            "requests)") },
    { QNetworkReply::ProxyConnectionClosedError,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "The proxy server closed the connection prematurely, before the entire reply was "
            "received and processed") },
    { QNetworkReply::ProxyNotFoundError,
        QT_TRANSLATE_NOOP(
            "Dieline Generator", "The proxy host name was not found (invalid proxy hostname)") },
    { QNetworkReply::ProxyTimeoutError,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "The connection to the proxy timed out or the proxy did not reply in time to the "
            "request sent") },
    { QNetworkReply::ProxyAuthenticationRequiredError,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "The proxy requires authentication in order to honour the request but did not "
            "accept any credentials offered (if any)") },
    { QNetworkReply::UnknownProxyError,
        QT_TRANSLATE_NOOP("Dieline Generator", "An unknown proxy - related error was detected") },
    { QNetworkReply::ContentAccessDenied,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "The access to the remote content was denied (similar to HTTP error 401)") },
    { QNetworkReply::ContentNotFoundError,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "The remote content was not found at the server (similar to HTTP error 404)") },
    { QNetworkReply::AuthenticationRequiredError,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "The remote server requires authentication to serve the content but the credentials "
            "provided were not accepted (if any)") },
    { QNetworkReply::ContentReSendError,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "The request needed to be sent again, but this failed for example because the upload "
            "data could not be read a second time") },
    { QNetworkReply::UnknownContentError,
        QT_TRANSLATE_NOOP(
            "Dieline Generator", "An unknown error related to the remote content was detected") },
    { QNetworkReply::ProtocolUnknownError,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "The Network Access API cannot honor the request because the protocol is not "
            "known") },
    { QNetworkReply::ProtocolInvalidOperationError,
        QT_TRANSLATE_NOOP(
            "Dieline Generator", "The requested operation is invalid for this protocol") },
    { QNetworkReply::ProtocolFailure,
        QT_TRANSLATE_NOOP("Dieline Generator",
            "A breakdown in protocol was detected (parsing error, invalid or unexpected "
            "responses, etc.)") },
};

std::string errorText(QNetworkReply::NetworkError code)
{
    // A code without an entry falls through to the generic text with its Qt enum value, which is
    // not the HTTP status. HTTP 500, for example, arrives as InternalServerError, and the user
    // reads "Unknown network error, code is 401".
    for (const ErrorText &entry : kErrorTexts) {
        if (entry.code == code)
            return translate(kContext, entry.text).toStdString();
    }
    return translate(kContext, "Unknown network error, code is %1")
        .arg(static_cast<int>(code))
        .toStdString();
}

// The service's own text as plain text: the message may end up in a label that renders rich
// text, so markup from the network must not be interpreted. Tags are removed, stray angle
// brackets and control characters dropped.
QString plainText(QString text)
{
    static const QRegularExpression tags(QStringLiteral("<[^<>]*>"));
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    // A tag becomes a space rather than nothing, so "one<br>two" reads "one two" and not "onetwo".
    // The loop then drops angle brackets that formed no complete tag, and the runs of blanks left
    // behind shrink to one. "<b>Not</b> allowed > 5" thus ends as "Not allowed 5".
    text.replace(tags, QStringLiteral(" "));
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : qAsConst(text)) {
        if (c == QLatin1Char('<') || c == QLatin1Char('>'))
            continue;
        // A character outside the basic plane arrives as two surrogates, and isPrint is false for
        // each of them alone, so without the surrogate test such characters would vanish. Line
        // breaks stay as they are; a tab is kept here so that the later replacement can turn it
        // into a space.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c.isSurrogate()
            || (c.isPrint() && !c.isNonCharacter()))
            kept += c;
    }
    kept.replace(blanks, QStringLiteral(" "));
    return kept.trimmed();
}

// A text as one path segment: everything but unreserved characters percent-encoded, so the
// items cannot change the path or add a query.
QByteArray pathSegment(const QString &text) { return QUrl::toPercentEncoding(text); }

// A segment of dots alone would climb the path however it is encoded, since the network layer
// normalises the path.
bool isDotSegment(const QString &text)
{
    return text == QLatin1String(".") || text == QLatin1String("..");
}

// The items as an "application/x-www-form-urlencoded" body in key order; keys and values fully
// percent-encoded ("&", "=", "+" included) so no value can add or change a field.
QByteArray formBody(const QVariantMap &items)
{
    QByteArray body;
    // QVariantMap iterates in key order, so equal items give equal bodies. With id "a&b",
    // internalFlute "1" and an empty name the result is "id=a%26b&name=": an empty value still
    // sends its field.
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        // The "internal" items describe the paper and are used locally by
        // OnlineDieline::applyParameters, so they are not sent to the service. The match is
        // case-sensitive: "Internal" would be sent.
        if (it.key().startsWith(QLatin1String("internal"), Qt::CaseSensitive))
            continue;
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(it.key());
        body += '=';
        body += QUrl::toPercentEncoding(it.value().toString());
    }
    return body;
}

void answer(
    const dieline_pulled_func &pulled, std::shared_ptr<Dieline> dieline, const std::string &message)
{
    // The callback runs from the event loop: nothing it throws may escape there.
    try {
        pulled(std::move(dieline), message);
    } catch (const std::exception &error) {
        toolbox::logger::errorLine() << "Dieline generator callback failed: " << error.what();
    } catch (...) {
        toolbox::logger::errorLine() << "Dieline generator callback failed";
    }
}

} // namespace

RemoteServerDataProvider::RemoteServerDataProvider(aux::ClockPtr clock)
    : IDielineDataProvider(QStringLiteral("Dieline generator"))
    , m_clock(std::move(clock))
{ }

RemoteServerDataProvider::~RemoteServerDataProvider()
{
    // The provider goes only with the dieline manager, whose callbacks may already be
    // half torn down; pending pulls are therefore dropped without an answer.
    const auto managers
        = findChildren<QNetworkAccessManager *>(QString(), Qt::FindDirectChildrenOnly);
    // Disconnecting has to come before abort, since abort makes the reply emit finished at once
    // and onReplyFinished would then run on a provider in destruction. Setting done also stops a
    // time-out that is still scheduled, and clearing the callback releases its captures now. The
    // managers themselves are deleted afterwards as children of this object.
    for (QNetworkAccessManager *manager : managers) {
        disconnect(manager, nullptr, this, nullptr);
        if (PendingRequest *pending = pendingOf(manager)) {
            pending->done = true;
            pending->pulled = nullptr;
            if (pending->reply)
                pending->reply->abort();
        }
    }
}

QVariantList RemoteServerDataProvider::connections(eDirection direction)
{
    if (direction != eDirection::Pull)
        return {};
    return { QVariantMap { { QStringLiteral("uri"), makeDielineId(eProviderType::Server) },
        { QStringLiteral("name"), QStringLiteral("Online Generator") } } };
}

// Accepts every id; load does its own check of the "id" item and reports a refusal through the
// callback.
bool RemoteServerDataProvider::isValidId(const DielineId &) { return true; }

QString RemoteServerDataProvider::dielineName(const std::shared_ptr<Dieline> &dieline)
{
    // A null dieline, or one of another type, takes the fallback. An OnlineDieline requested
    // without a name keeps its empty name, so the result is then empty and not "Untitled".
    if (const auto online = std::dynamic_pointer_cast<OnlineDieline>(dieline))
        return online->name();
    return translate(kContext, "Untitled");
}

void RemoteServerDataProvider::load(
    const DielineId &id, app::model::QuorvelElement *, dieline_pulled_func pulled)
{
    Q_ASSERT_X(pulled, "RemoteServerDataProvider::load", "pass the callback of the pull");
    QNetworkAccessManager *manager = nullptr;
    try {
        QVariantMap items = parseDielineId(id).second;
        const QString idKey = QStringLiteral("id");
        const QString nameKey = QStringLiteral("name");
        // The service gets both fields with every request, empty when the caller gave none. The
        // completed map is also what the finished layout keeps as its parameters.
        if (!items.contains(idKey))
            items.insert(idKey, QString());
        if (!items.contains(nameKey))
            items.insert(nameKey, QString());
        const QString idText = items.value(idKey).toString();
        // Checked on the raw text before any network object exists, so a refusal leaves nothing to
        // take down. Only the exact texts "." and ".." are refused; "..." or "a..b" pass.
        if (isDotSegment(idText)) {
            toolbox::logger::warningLine() << "Dieline generator entry refused: " << idText;
            const std::string message
                = translate(kContext, "Invalid generator entry: %1").arg(idText).toStdString();
            // Answered from the event loop like every other outcome; dropped with the provider.
            QTimer::singleShot(0, this, [pulled, message] { answer(pulled, nullptr, message); });
            return;
        }

        // The base address comes fully encoded and the id is encoded before joining, so the pieces
        // fit without another pass. An id of "a/b c" gives ".../dielines/a%2Fb%20c/layout.json":
        // the slash stays inside its segment.
        const QUrl url(onlineGeneratorUrl().toString(QUrl::FullyEncoded)
                + QStringLiteral("/dielines/") + QString::fromLatin1(pathSegment(idText))
                + QStringLiteral("/layout.json"),
            QUrl::TolerantMode);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
            QStringLiteral("application/x-www-form-urlencoded"));

        // Parented to the provider so that the destructor can find requests still under way. One
        // manager for each request also lets onReplyFinished get from the reply to its
        // PendingRequest without a lookup table.
        manager = new QNetworkAccessManager(this);
        auto *pending = new PendingRequest(manager);
        pending->pulled = pulled;
        pending->id = id;
        pending->name = items.value(nameKey).toString();
        pending->items = items;
        // Connected before the post, so the finished signal of the reply has a receiver from the
        // start.
        connect(manager, &QNetworkAccessManager::finished, this,
            &RemoteServerDataProvider::onReplyFinished);

        // The body gets the full map and leaves out the internal items itself, while
        // pending->items keeps them for the layout.
        pending->reply = manager->post(request, formBody(items));

        // A service that never answers must not leave the pull open for good; aborting makes
        // the reply finish, and the handler reports the time-out. The time-out goes with the
        // pending request.
        m_clock->callAfter(std::chrono::milliseconds(onlineGeneratorTimeout()), pending, [pending] {
            // The manager is deleted only later, from the event loop, so the timer can still fire
            // between the answer and that deletion. The done flag covers this gap.
            if (pending->done || !pending->reply)
                return;
            // Must be set before abort: abort emits finished before it returns, so onReplyFinished
            // runs inside this call and reads the flag there. The pending object survives the call
            // because the handler deletes the manager with deleteLater.
            pending->timedOut = true;
            pending->reply->abort();
        });
    } catch (const std::exception &error) {
        toolbox::logger::warningLine() << "Dieline generator request failed: " << error.what();
        if (manager) {
            // Half set up: it must not answer a second time later.
            disconnect(manager, nullptr, this, nullptr);
            if (PendingRequest *pending = pendingOf(manager))
                pending->done = true;
            manager->deleteLater();
        }
        if (pulled)
            answer(pulled, nullptr, error.what());
    }
}

bool RemoteServerDataProvider::isEnabled() { return true; }

bool RemoteServerDataProvider::canSave() { return false; }

std::string RemoteServerDataProvider::networkErrorText(QNetworkReply *reply)
{
    if (!reply)
        return errorText(QNetworkReply::UnknownNetworkError);
    // Qt reports this code when the server does not allow the requested operation (HTTP 405). It
    // is the one error whose body is shown to the user; the others get a text chosen by errorText.
    if (reply->error() != QNetworkReply::ContentOperationNotPermittedError)
        return errorText(reply->error());
    // Reading consumes the body, so a second call for the same reply would find no text. The
    // message ends at the first NUL byte: "Denied", a NUL and more bytes give "Denied". An empty
    // body gives an empty message.
    QByteArray body = reply->readAll();
    const int end = body.indexOf('\0');
    if (end >= 0)
        body.truncate(end);
    return plainText(QString::fromUtf8(body)).toStdString();
}

void RemoteServerDataProvider::onReplyFinished(QNetworkReply *reply)
{
    // A null reply leads to a null manager, for which pendingOf returns null, so the one test
    // below covers that case too.
    QNetworkAccessManager *manager = reply ? reply->manager() : nullptr;
    PendingRequest *pending = pendingOf(manager);
    if (!pending || pending->done)
        return;
    // The request is claimed before anything else happens, so a repeated signal or the timer finds
    // it done. deleteLater is needed because this slot runs inside a signal of that same manager.
    // The reply and the pending request are its children and stay readable until control is back
    // in the event loop.
    pending->done = true;
    manager->deleteLater();
    // Moved to a local so that the callback no longer depends on the pending request, then cleared
    // explicitly, because a moved-from function need not be empty.
    const dieline_pulled_func pulled = std::move(pending->pulled);
    pending->pulled = nullptr;
    if (!pulled)
        return;

    std::shared_ptr<Dieline> dieline;
    std::string message;
    try {
        // Tested before the reply's error: after the timer's abort the reply reports
        // OperationCanceledError, and the user would read about a cancelled operation instead of a
        // time-out.
        if (pending->timedOut) {
            message = errorText(QNetworkReply::TimeoutError);
        } else if (reply->error() != QNetworkReply::NoError) {
            message = networkErrorText(reply);
        } else {
            dieline = std::make_shared<OnlineDieline>(
                reply->readAll(), pending->id, pending->name, pending->items);
        }
    } catch (const std::exception &error) {
        // Leaves a null dieline next to the message, the form in which the callback receives every
        // failure here; on success the message is empty.
        dieline.reset();
        message = error.what();
    }
    if (!dieline)
        toolbox::logger::warningLine() << "Dieline generator request failed: " << message;
    answer(pulled, std::move(dieline), message);
}

} // namespace app::dieline::online
