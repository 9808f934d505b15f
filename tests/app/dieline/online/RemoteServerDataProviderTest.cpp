/*
 * Tests the provider that pulls dielines from the online generator, from its settings and the
 * encoding of its requests to the element built from the reply. Most tests point the provider at a
 * `FakeGenerator` through the settings, start a load and turn the event loop until the callback
 * has run. Time-outs are measured on a manual clock, so a test decides when one is due. The
 * parameterised suites cover encoding, failed replies and the paper items.
 */
#include "app/dieline/online/RemoteServerDataProvider.h"
#include "app/common/Result.h"
#include "app/common/Settings.h"
#include "app/dieline/json/JSONDieline.h"
#include "app/dieline/online/GeneratorSettings.h"
#include "app/dieline/online/OnlineDieline.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "fold/engine/DieDrawing.h"
#include "tests/app/dieline/online/FakeGenerator.h"
#include "tests/support/ManualClock.h"
#include "tests/support/Patience.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTest>
#include <QUndoStack>

#include <stdexcept>

using namespace app::dieline;
using app::dieline::online::OnlineDieline;
using app::dieline::online::RemoteServerDataProvider;

namespace {

using Request = qv::test::GeneratorRequest;
using Response = qv::test::GeneratorResponse;
using qv::test::FakeGenerator;

// The outcome of one pull, with the number of callback calls.
struct Pulled
{
    // Counted rather than flagged, so that a second answer to the same pull shows up.
    int calls = 0;
    std::shared_ptr<Dieline> dieline;
    // May be empty on failure too, as with a refusal without a body, so success is judged by
    // `dieline`.
    std::string message;
};

QByteArray squareLayout() { return FakeGenerator::squareLayout(); }

DielineId generatorId(const QVariantMap &items)
{
    return makeDielineId(eProviderType::Server, items);
}

// Gives each test its own service, clock and provider. The settings are shared by the whole
// process, so the constructor sets the two entries and the destructor removes them.
class OnlineProviderTest : public ::testing::Test
{
protected:
    OnlineProviderTest()
        : stack((app::model::registerModelTypes(), new QUndoStack))
        , document(stack)
        , provider(std::make_unique<RemoteServerDataProvider>(clock))
    {
        // Requests to the loopback address must go there directly, not through a proxy set up on
        // the machine.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // The service is a member and already listens here, so its address contains the real port.
        app::settings()->set(QStringLiteral("OnlineGeneratorUrl"), server.base());
        app::settings()->set(QStringLiteral("OnlineGeneratorTimeout"), 10000);
    }

    ~OnlineProviderTest() override
    {
        app::settings()->removeValue(QStringLiteral("OnlineGeneratorUrl"));
        app::settings()->removeValue(QStringLiteral("OnlineGeneratorTimeout"));
    }

    // Starts a pull whose outcome lands in `outcome`.
    void start(const DielineId &id, Pulled &outcome)
    {
        // The callback keeps a reference to `outcome`, which therefore has to live until the pull
        // has ended or the provider is gone.
        provider->load(id, nullptr, [&outcome](std::shared_ptr<Dieline> dieline, std::string text) {
            ++outcome.calls;
            outcome.dieline = std::move(dieline);
            outcome.message = std::move(text);
        });
    }

    // Pulls `id` and waits for the answer.
    Pulled pull(const DielineId &id)
    {
        Pulled outcome;
        start(id, outcome);
        // The callback must not run inside `load`, not even for an entry that is refused without a
        // request.
        EXPECT_EQ(outcome.calls, 0) << "the answer comes from the event loop";
        EXPECT_TRUE(qv::test::waitUntil([&] { return outcome.calls > 0; }, qv::test::kPatienceMs));
        // Waiting on after the first answer gives a wrong second one the time to arrive before the
        // calls are counted.
        EXPECT_TRUE(requestsEnd());
        EXPECT_EQ(outcome.calls, 1);
        return outcome;
    }

    // Waits until every request's network access manager is gone: with it go its reply and
    // its time-out, so nothing can answer any more.
    bool requestsEnd()
    {
        return qv::test::waitUntil(
            [&] {
                // The managers are direct children of the provider, so an empty list means that no
                // request is left.
                return provider
                    ->findChildren<QNetworkAccessManager *>(QString(), Qt::FindDirectChildrenOnly)
                    .isEmpty();
            },
            qv::test::kPatienceMs);
    }

    toolbox::qt::model::UndoStackPtr stack;
    app::model::QuorvelDocument document;
    std::shared_ptr<qv::test::ManualClock> clock = std::make_shared<qv::test::ManualClock>();
    FakeGenerator server;
    // Declared last and so destroyed first, while the clock and the service still exist. The
    // pointer also lets a test destroy the provider halfway.
    std::unique_ptr<RemoteServerDataProvider> provider;
};

TEST_F(OnlineProviderTest, offersOnePullEntryAndNoPushTarget)
{
    const QVariantList expected = { QVariantMap {
        { "uri", QUrl(QStringLiteral("generator:///")) }, { "name", "Online Generator" } } };
    EXPECT_EQ(provider->connections(eDirection::Pull), expected);
    EXPECT_TRUE(provider->connections(eDirection::Push).isEmpty());
    EXPECT_EQ(provider->name(), QStringLiteral("Dieline generator"));
    // The check takes an identifier of a foreign scheme as well, so it does not filter entries.
    EXPECT_TRUE(provider->isValidId(DielineId(QStringLiteral("anything:///"))));
    EXPECT_TRUE(provider->isEnabled());
    EXPECT_FALSE(provider->canSave());
    // A dieline that is not an `OnlineDieline` has no generator name and gets the fallback.
    EXPECT_EQ(provider->dielineName(std::make_shared<json::JSONDieline>(QByteArray(), QUrl())),
        QStringLiteral("Untitled"));
}

TEST_F(OnlineProviderTest, baseAddressAndTimeOutComeFromTheSettings)
{
    // With the fixture's entries removed, the built-in defaults show.
    app::settings()->removeValue(QStringLiteral("OnlineGeneratorUrl"));
    app::settings()->removeValue(QStringLiteral("OnlineGeneratorTimeout"));
    EXPECT_EQ(online::onlineGeneratorUrl(),
        QUrl(QStringLiteral("https://generator.quillbarrow.com/api")));
    EXPECT_EQ(online::onlineGeneratorTimeout(), 30000);
    // Trailing slashes are stripped, so "x//" becomes "x" and paths can be appended with one
    // slash. A negative time-out gives the default of 30000 again.
    app::settings()->set(QStringLiteral("OnlineGeneratorUrl"), QStringLiteral("http://h/x//"));
    app::settings()->set(QStringLiteral("OnlineGeneratorTimeout"), -5);
    EXPECT_EQ(online::onlineGeneratorUrl(), QUrl(QStringLiteral("http://h/x")));
    EXPECT_EQ(online::onlineGeneratorTimeout(), 30000);
}

TEST_F(OnlineProviderTest, postsTheNonInternalItemsAndFoldsTheReplyIntoAnElement)
{
    server.respond = [](const Request &) { return Response { 200, squareLayout() }; };
    // Eight items go in, and the four whose names start with "internal" must stay out of the
    // request. The others are sent in key order, since `QVariantMap` sorts them: "b" is listed
    // first here but "a" leads the body.
    const Pulled pulled = pull(generatorId({ { "b", "2" }, { "a", "1" }, { "id", "7" },
        { "name", "Box" }, { "internalFlute", "1" }, { "internalPaperThickness", "3.5" },
        { "internalPaperSideImage", "B-Flute.png" }, { "internalPaperSideTint", "#102030" } }));

    ASSERT_EQ(server.requests.size(), 1u);
    const Request &request = server.requests[0];
    EXPECT_EQ(request.method, "POST");
    // The id is used twice, as a path segment and as a field of the body.
    EXPECT_EQ(request.path, "/api/dielines/7/layout.json");
    EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body, "a=1&b=2&id=7&name=Box");

    ASSERT_TRUE(pulled.dieline) << pulled.message;
    EXPECT_TRUE(pulled.message.empty());
    EXPECT_EQ(provider->dielineName(pulled.dieline), QStringLiteral("Box"));
    const auto online = std::dynamic_pointer_cast<OnlineDieline>(pulled.dieline);
    ASSERT_TRUE(online);
    // The internal items are withheld from the service but stay with the dieline, because building
    // the element needs them.
    EXPECT_EQ(online->parameters().value("internalFlute"), QVariant("1"));
    EXPECT_EQ(online->parameters().size(), 8);

    // The layout text is parsed here, not during the pull. The four edges and one crease of the
    // square come from the reply, while flute, thickness, side image and tint come from the
    // internal items.
    const ElementResult built = pulled.dieline->createElement(&document, nullptr);
    ASSERT_TRUE(built.store);
    EXPECT_EQ(built.store->dieline()->dieline()->cuts.size(), 4u);
    EXPECT_EQ(built.store->dieline()->dieline()->folds.size(), 1u);
    EXPECT_EQ(built.store->get_flute(), quorvel::Horizontal);
    // 3.5 has an exact binary form, so comparing for equality works even after a pass through
    // float.
    EXPECT_EQ(double(built.store->get_thickness().valueIn(toolbox::physical::units::Points)), 3.5);
    EXPECT_EQ(built.store->get_sideResourceName(), QStringLiteral("B-Flute.png"));
    EXPECT_EQ(built.store->get_sideTintColor(), QColor(0x10, 0x20, 0x30));
}

TEST_F(OnlineProviderTest, missingNameGivesAnEmptyNameAndSendsTheEmptyFields)
{
    server.respond = [](const Request &) { return Response { 200, squareLayout() }; };
    const Pulled pulled = pull(generatorId({ { "w", "1" } }));
    ASSERT_EQ(server.requests.size(), 1u);
    // A missing id leaves an empty segment between two slashes, and the request is sent all the
    // same.
    EXPECT_EQ(server.requests[0].path, "/api/dielines//layout.json");
    // "id" and "name" are sent even when the items lack them, next to the one item given.
    EXPECT_EQ(server.requests[0].body, "id=&name=&w=1");
    ASSERT_TRUE(pulled.dieline);
    // An online dieline without a name reports an empty string, not the "Untitled" of other
    // dielines.
    EXPECT_EQ(provider->dielineName(pulled.dieline), QString());
}

// One set of items with the exact path and body that the service must receive, still
// percent-encoded.
struct EncodingCase
{
    std::string what;
    QVariantMap items;
    QByteArray path;
    QByteArray body;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const EncodingCase &c, std::ostream *out) { *out << c.what; }

class OnlineEncodingTest : public OnlineProviderTest,
                           public ::testing::WithParamInterface<EncodingCase>
{
};

TEST_P(OnlineEncodingTest, itemsReachTheServiceEncoded)
{
    // Only the request matters here, so a plain 404 ends the pull and its outcome is ignored.
    server.respond = [](const Request &) { return Response { 404, {} }; };
    pull(generatorId(GetParam().items));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].path, GetParam().path);
    EXPECT_EQ(server.requests[0].body, GetParam().body);
}

// A blank becomes %20 and a plus sign %2B, so neither can be taken for the other in a form body.
// An ampersand in a name becomes %26, so "n&id=evil" stays one field. In an id, "/", "?" and "#"
// are encoded too, which keeps it a single path segment. Text is encoded as UTF-8: U+00E4 gives
// the two bytes %C3%A4.
INSTANTIATE_TEST_SUITE_P(Requests, OnlineEncodingTest,
    ::testing::Values(
        EncodingCase { "blank and ampersand in a value",
            { { "id", "box" }, { "name", "Tom & Jerry" }, { "x", "a b+c=d" } },
            "/api/dielines/box/layout.json", "id=box&name=Tom%20%26%20Jerry&x=a%20b%2Bc%3Dd" },
        EncodingCase { "name cannot add a field", { { "id", "box" }, { "name", "n&id=evil" } },
            "/api/dielines/box/layout.json", "id=box&name=n%26id%3Devil" },
        EncodingCase { "id cannot change the path or add a query",
            { { "id", "../admin?drop=1#x" }, { "name", "" } },
            "/api/dielines/..%2Fadmin%3Fdrop%3D1%23x/layout.json",
            "id=..%2Fadmin%3Fdrop%3D1%23x&name=" },
        EncodingCase { "unicode text", { { "id", "k\u00e4se" }, { "name", "\u00fc" } },
            "/api/dielines/k%C3%A4se/layout.json", "id=k%C3%A4se&name=%C3%BC" }),
    qv::test::NameFromWhat());

// A reply of the service and the message the callback must get for it, always without a dieline.
struct FailureCase
{
    std::string what;
    Response response;
    std::string message;
};

void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.what; }

class OnlineFailureTest : public OnlineProviderTest,
                          public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(OnlineFailureTest, failedReplyGivesItsMessageAndNoDieline)
{
    const Response response = GetParam().response;
    server.respond = [response](const Request &) { return response; };
    const Pulled pulled = pull(generatorId({ { "id", "1" }, { "name", "A" } }));
    EXPECT_FALSE(pulled.dieline);
    EXPECT_EQ(pulled.message, GetParam().message);
}

// For 404 and 403 the message is fixed and the body is ignored, whereas the body of a 405 is the
// message itself, cut at a zero byte and stripped of markup. The 401 in the last case is the value
// of Qt's `InternalServerError`, not an HTTP status.
INSTANTIATE_TEST_SUITE_P(Replies, OnlineFailureTest,
    ::testing::Values(
        FailureCase { "not found", { 404, "nothing" },
            "The remote content was not found at the server (similar to HTTP error 404)" },
        FailureCase { "access denied", { 403, "Your licence has expired." },
            "The access to the remote content was denied (similar to HTTP error 401)" },
        FailureCase {
            "refusal text", { 405, "Your licence has expired." }, "Your licence has expired." },
        FailureCase {
            "refusal text up to zero byte", { 405, QByteArray("Stop\0hidden", 11) }, "Stop" },
        FailureCase { "refusal without body", { 405, "" }, "" },
        FailureCase { "refusal markup shown as plain text",
            { 405,
                "<b>Quota</b> exceeded<img src=x onerror=alert(1)> <a href='http://e'>now</a> 1 < "
                "2" },
            "Quota exceeded now 1 2" },
        FailureCase { "server error", { 500, "boom" }, "Unknown network error, code is 401" }),
    qv::test::NameFromWhat());

TEST_F(OnlineProviderTest, replyThatIsNoLayoutFailsWhenTheElementIsBuilt)
{
    // Only the start of the description is compared, so the exact offset of the syntax error is
    // left open.
    const std::pair<QByteArray, QString> cases[] = { { QByteArray(),
                                                         QStringLiteral("the text is empty") },
        { QByteArray("<html>hello</html>"), QStringLiteral("JSON syntax error at offset ") } };
    for (const auto &[body, reason] : cases) {
        // The init-capture copies the body, as a structured binding cannot be captured by name
        // before C++20.
        server.respond = [body = body](const Request &) { return Response { 200, body }; };
        const Pulled pulled = pull(generatorId({ { "id", "1" }, { "name", "A" } }));
        // The pull itself succeeds with any 200 body; the failure shows only once the element is
        // built.
        ASSERT_TRUE(pulled.dieline) << body.toStdString();
        const ElementResult built = pulled.dieline->createElement(&document, nullptr);
        EXPECT_FALSE(built.store);
        ASSERT_TRUE(built.error);
        EXPECT_FALSE(built.error->ok());
        // The code is 0 even though the error is not ok, so callers have to ask `ok()`.
        EXPECT_EQ(built.error->code(), 0);
        EXPECT_EQ(built.error->title(), QStringLiteral("Failed to parse server data"));
        EXPECT_TRUE(built.error->description().startsWith(
            QStringLiteral(
                "Failed to parse layout downloaded from server. Please contact support.\n")
            + reason))
            << built.error->description().toStdString();
        EXPECT_TRUE(built.error->url().isEmpty());
    }
}

TEST_F(OnlineProviderTest, identifierOfDotsIsRefusedWithoutARequest)
{
    // Dots are not percent-encoded, and as whole path segments "." and ".." mean the current and
    // the parent level, so encoding alone could not keep such an id in its place.
    for (const char *id : { ".", ".." }) {
        const Pulled pulled = pull(generatorId({ { "id", id }, { "name", "A" } }));
        EXPECT_FALSE(pulled.dieline);
        EXPECT_EQ(pulled.message, std::string("Invalid generator entry: ") + id);
    }
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(OnlineProviderTest, refusedConnectionGivesItsMessage)
{
    quint16 port = 0;
    {
        // The server exists just long enough to be given a free port. Leaving the block closes it,
        // so a connection to that port is refused.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    app::settings()->set(
        QStringLiteral("OnlineGeneratorUrl"), QStringLiteral("http://127.0.0.1:%1").arg(port));
    const Pulled pulled = pull(generatorId({ { "id", "1" } }));
    EXPECT_FALSE(pulled.dieline);
    EXPECT_EQ(pulled.message,
        "The remote server refused the connection (the server is not accepting requests)");
}

TEST_F(OnlineProviderTest, silentServiceTimesOutOnceWithAClearMessage)
{
    app::settings()->set(QStringLiteral("OnlineGeneratorTimeout"), 200);
    // The third field holds the answer back, so only the time-out can end the pull.
    server.respond = [](const Request &) { return Response { 200, {}, true }; };
    Pulled outcome;
    start(generatorId({ { "id", "1" } }), outcome);
    // The clock must not move before the request has arrived, so that the time-out is already
    // running when it does.
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return !server.requests.empty(); }, qv::test::kPatienceMs));
    // At 199 of 200 ms nothing may happen, and turning the event loop once would reveal an answer
    // that comes too early. One more millisecond reaches the limit.
    clock->advance(std::chrono::milliseconds(199));
    QCoreApplication::processEvents();
    EXPECT_EQ(outcome.calls, 0);
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(qv::test::waitUntil([&] { return outcome.calls > 0; }, qv::test::kPatienceMs));
    EXPECT_TRUE(requestsEnd());
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.dieline);
    EXPECT_EQ(outcome.message, "The connection to the remote server timed out");
    // One request in total shows that the time-out does not lead to another try.
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST_F(OnlineProviderTest, twoPendingLoadsCompleteIndependently)
{
    // Both answers wait for the second request and then leave in reverse order, so each must find
    // its own callback whatever the order.
    server.batch = 2;
    server.respond = [](const Request &request) {
        // The answer is chosen by the body, as the two requests may arrive in either order.
        if (request.body.contains("name=First"))
            return Response { 200, squareLayout() };
        return Response { 404, {} };
    };
    Pulled first;
    Pulled second;
    const DielineId firstId = generatorId({ { "id", "1" }, { "name", "First" } });
    start(firstId, first);
    start(generatorId({ { "id", "2" }, { "name", "Second" } }), second);
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return first.calls > 0 && second.calls > 0; }, qv::test::kPatienceMs));
    EXPECT_TRUE(requestsEnd());
    EXPECT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    ASSERT_TRUE(first.dieline) << first.message;
    EXPECT_EQ(provider->dielineName(first.dieline), QStringLiteral("First"));
    // The dieline keeps the identifier it was loaded with, internal or not.
    EXPECT_EQ(first.dieline->url(), firstId);
    EXPECT_FALSE(second.dieline);
    EXPECT_EQ(second.message,
        "The remote content was not found at the server (similar to HTTP error 404)");
}

TEST_F(OnlineProviderTest, destroyingTheProviderDropsPendingPullsWithoutAnAnswer)
{
    server.respond = [](const Request &) { return Response { 200, squareLayout(), true }; };
    Pulled outcome;
    // Serves as a marker for the callback's lifetime: the lambda owns a copy, and `watch` observes
    // it without keeping it alive.
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    provider->load(generatorId({ { "id", "1" } }), nullptr,
        [&outcome, alive](std::shared_ptr<Dieline>, std::string) { ++outcome.calls; });
    // From here on only copies of the callback own the marker, so it expires when the last of them
    // is destroyed.
    alive.reset();
    // Without this wait the provider could be destroyed before the service has anything to hold,
    // and the test would not cover a pending reply.
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return !server.requests.empty(); }, qv::test::kPatienceMs));
    provider.reset();
    // Neither the held reply nor the time-out may answer any more.
    clock->advance(std::chrono::seconds(20));
    QCoreApplication::processEvents();
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(watch.expired()) << "the callback copy is released with the provider";
}

TEST_F(OnlineProviderTest, throwingCallbackDoesNotReachTheEventLoop)
{
    server.respond = [](const Request &) { return Response { 404, {} }; };
    int calls = 0;
    provider->load(
        generatorId({ { "id", "1" } }), nullptr, [&calls](std::shared_ptr<Dieline>, std::string) {
            ++calls;
            // An exception must not pass through Qt's event loop, so the provider has to stop it
            // at the callback.
            throw std::runtime_error("callback failed");
        });
    ASSERT_TRUE(qv::test::waitUntil([&] { return calls > 0; }, qv::test::kPatienceMs));
    // The request must be cleaned up although its callback threw, and it must not be answered a
    // second time.
    EXPECT_TRUE(requestsEnd());
    EXPECT_EQ(calls, 1);
}

// Items for one dieline and the paper values expected from them, with the thickness in points.
struct ParameterCase
{
    std::string what;
    QVariantMap items;
    double thickness;
    quorvel::PaperFluteSimulation flute;
    bool tintValid;
};

void PrintTo(const ParameterCase &c, std::ostream *out) { *out << c.what; }

class OnlineParameterTest : public OnlineProviderTest,
                            public ::testing::WithParamInterface<ParameterCase>
{
};

TEST_P(OnlineParameterTest, internalItemsSetThePaper)
{
    // The dieline is built directly from a layout, so no request is involved. The same items serve
    // as its identifier and as its parameters.
    OnlineDieline dieline(squareLayout(), generatorId(GetParam().items), "n", GetParam().items);
    const ElementResult built = dieline.createElement(&document, nullptr);
    ASSERT_TRUE(built.store);
    EXPECT_EQ(double(built.store->get_thickness().valueIn(toolbox::physical::units::Points)),
        GetParam().thickness);
    EXPECT_EQ(built.store->get_flute(), GetParam().flute);
    EXPECT_EQ(built.store->get_sideTintColor().isValid(), GetParam().tintValid);
}

// Absent items give a thickness of 4.535, a horizontal flute and a valid tint, so each case shows
// the effect of its one item. A flute of 5 ends at Vertical, while -1 and "x" end at Off. A
// thickness that is empty, not a number or too large for a float becomes 0. The value is stored as
// a float, hence 0.1f widened to double, which differs from 0.1.
INSTANTIATE_TEST_SUITE_P(Items, OnlineParameterTest,
    ::testing::Values(ParameterCase { "flute above range", { { "internalFlute", "5" } },
                          double(4.535f), quorvel::Vertical, true },
        ParameterCase { "flute below range", { { "internalFlute", "-1" } }, double(4.535f),
            quorvel::Off, true },
        ParameterCase {
            "flute no number", { { "internalFlute", "x" } }, double(4.535f), quorvel::Off, true },
        ParameterCase { "empty thickness", { { "internalPaperThickness", "" } }, 0.0,
            quorvel::Horizontal, true },
        ParameterCase { "float thickness", { { "internalPaperThickness", "0.1" } }, double(0.1f),
            quorvel::Horizontal, true },
        ParameterCase { "thickness nan", { { "internalPaperThickness", "nan" } }, 0.0,
            quorvel::Horizontal, true },
        ParameterCase { "thickness beyond float", { { "internalPaperThickness", "1e300" } }, 0.0,
            quorvel::Horizontal, true },
        ParameterCase { "tint no colour", { { "internalPaperSideTint", "notacolour" } },
            double(4.535f), quorvel::Horizontal, false }),
    qv::test::NameFromWhat());

} // namespace
