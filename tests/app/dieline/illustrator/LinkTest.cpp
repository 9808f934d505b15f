/*
 * Drives the Illustrator link from end to end: a test starts the provider, connects scripted peers
 * that play the plug-in, and checks what the provider lists, hands to callbacks, logs and reports.
 * A script pairs each awaited frame with an answer, and the first pair is the handshake, so a
 * test's own first request is frame 1. Answers arrive through the Qt event loop, so tests poll
 * with waitUntil before they assert. Log lines are checked as a difference from a count taken
 * beforehand, not as a total.
 */
#include "app/common/Result.h"
#include "app/dieline/illustrator/IllustratorDataProvider.h"
#include "app/dieline/illustrator/IllustratorDieline.h"
#include "app/dieline/illustrator/LinkRequests.h"
#include "app/dieline/illustrator/NetworkConnection.h"
#include "app/dieline/illustrator/ResponseLookup.h"
#include "app/model/DieDrawing.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "fold/engine/DieDrawing.h"
#include "protocol/interop.h"
#include "tests/app/dieline/illustrator/LinkFixture.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/error/exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkInterface>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUndoStack>

using namespace app::dieline;
using namespace app::dieline::illustrator;
using namespace qv::test;

namespace {

// Steps of a peer's script: kExpect waits for one frame from the server, kHold keeps the
// connection open until the other side closes it, and kClose ends it from the plug-in's side.
const QString kExpect = QStringLiteral("expect");
const QString kHold = QStringLiteral("hold");
const QString kClose = QStringLiteral("close");
// Compared word for word in three places: as the text of the exception from request(), as the text
// of a pull and as the description of a push result.
const char *const kTwoRequests = "Cannot process two requests at the same time.\nPlease allow "
                                 "the first request to complete and try again.";

// Builds an identifier without asking the provider, so a test can name connections that are
// rejected or do not exist; the tests use 0 as an id that no connection has.
DielineId idOf(std::uint64_t id)
{
    return makeDielineId(eProviderType::Illustrator, { { "id", QString::number(id) } });
}

// The outcome of one pull, with the number of callback calls.
struct Pulled
{
    // Counted apart from the values, so a second call shows even when it brings the same answer,
    // and 0 means that no answer has come yet.
    int calls = 0;
    std::shared_ptr<Dieline> dieline;
    std::string text;
};

// The callback keeps a reference, so the record must outlive the request. The tests wait for the
// call before the record goes out of scope.
dieline_pulled_func recordInto(Pulled &pulled)
{
    return [&pulled](std::shared_ptr<Dieline> dieline, std::string text) {
        ++pulled.calls;
        pulled.dieline = std::move(dieline);
        pulled.text = std::move(text);
    };
}

struct Pushed
{
    int calls = 0;
    // Null only until the first call: a push that succeeds also delivers a result, one whose ok()
    // is true.
    std::shared_ptr<aux::Result> result;
};

dieline_pushed_func recordInto(Pushed &pushed)
{
    return [&pushed](std::shared_ptr<aux::Result> result) {
        ++pushed.calls;
        pushed.result = std::move(result);
    };
}

// One handshake answer (none: silence) and how the server takes it.
struct HandshakeCase
{
    const char *what;
    const char *answer; // a script step; null: no answer at all
    // The silent row never gets as far as this field or those below it, because the test returns
    // after checking the timeout.
    bool accepted;
    const char *app;
    // Empty when the answer holds no handshake at all; the mismatch error then quotes an empty
    // version.
    const char *version;
    const char *details;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// in place of its raw bytes.
void PrintTo(const HandshakeCase &c, std::ostream *out) { *out << c.what; }

class HandshakeTest : public LinkFixture, public ::testing::WithParamInterface<HandshakeCase>
{
};

// Each row ends in one of three ways: accepted, rejected but still listed with an error, or timed
// out and never listed. The first two share most checks, while the timeout has its own branch and
// returns early.
TEST_P(HandshakeTest, acceptsOnlyTheSameVersionAndKeepsEveryAnswer)
{
    const HandshakeCase &row = GetParam();
    // Only the silent row shortens the handshake time, so its timeout comes soon while the
    // answering rows keep the fixture's limits.
    sLinkLimits limits = testLimits();
    if (!row.answer)
        limits.handshakeTimeoutMs = 300;
    start(limits);
    // Emptied here because the checks below look at the whole list, by size or by emptiness, and
    // not at a difference.
    reportedEvents().clear();
    const int acceptedLines = logLinesWith(QStringLiteral("NetworkServer got a new connection: "));
    // Read before the peer connects, since the connection takes this id and the expected address
    // is built from it.
    const int firstId = nextConnectionId();

    QStringList script { kExpect };
    if (row.answer)
        script << QString::fromUtf8(row.answer);
    ScriptedPeer &peer = connectPeer(script << kHold);
    ASSERT_TRUE(peer.waitForFrames(1, qv::test::kPatienceMs));
    // The first eight bytes are a prefix ahead of the message, the same eight that mid(8) skips in
    // the pull and push test. Its 04 agrees with the four bytes of packed request that follow.
    EXPECT_EQ(peer.frames()[0].toHex(' ').toUpper(), "04 00 00 00 00 00 00 00 0A 02 12 00");

    if (!row.answer) {
        // Silence until the handshake's time is up: closed, never listed, and reported.
        ASSERT_TRUE(peer.waitForLine("closed", qv::test::kPatienceMs));
        EXPECT_TRUE(listed().isEmpty());
        EXPECT_EQ(
            logLinesWith(QStringLiteral("NetworkServer got a new connection: ")), acceptedLines);
        ASSERT_EQ(reportedEvents().size(), 1u);
        const auto &event = reportedEvents()[0];
        EXPECT_EQ(event.message,
            "Network connection timeout, failed to send message = "
            "quorvelProtocol.RequestHandshake");
        EXPECT_EQ(event.details, event.message);
        EXPECT_EQ(event.flags, 9);
        // The location is the full signature of the function, so a change to the parameters,
        // return type or namespace of send() makes this check fail.
        EXPECT_EQ(event.location,
            "interop::message_ptr app::dieline::illustrator::NetworkConnection::send("
            "interop::message_ptr, int)");
        return;
    }
    // Rejected plug-ins are listed too, so waiting for one entry works for both outcomes.
    ASSERT_TRUE(waitUntil([&] { return listed().size() == 1; }, qv::test::kPatienceMs));
    const QVariantMap entry = listed()[0].toMap();
    const DielineId uri = entry.value("uri").toUrl();
    EXPECT_EQ(uri, QUrl(QStringLiteral("illustrator:///&id=%1").arg(firstId)));
    EXPECT_EQ(entry.value("name").toString(), QString::fromUtf8(row.app));
    EXPECT_EQ(entry.value("details").toString(), QString::fromUtf8(row.details));
    // A rejected plug-in has a listed address that is still no valid identifier, and
    // findConnection() gives null for it. Being in the list is therefore no sign that a request
    // can be sent.
    EXPECT_EQ(provider->isValidId(uri), row.accepted);
    EXPECT_EQ(provider->findConnection(uri) != nullptr, row.accepted);
    EXPECT_EQ(logLinesWith(QStringLiteral("NetworkServer got a new connection: ")),
        acceptedLines + (row.accepted ? 1 : 0));
    if (row.accepted) {
        // An accepted entry has just uri, name and details; the error key belongs to rejected
        // ones.
        EXPECT_EQ(entry.size(), 3);
        const NetworkConnection *connection = provider->findConnection(uri);
        ASSERT_TRUE(connection);
        EXPECT_TRUE(connection->isAccepted());
        EXPECT_EQ(connection->handshake().version(), row.version);
    } else {
        EXPECT_EQ(entry.value("error").toString(),
            QStringLiteral("Plugin version mismatch: plugin version is '%1', Quorvel version is "
                           "'3.4.4'. Reinstall plugins to fix this.")
                .arg(QString::fromUtf8(row.version)));
    }
    // A version mismatch is told through the list entry alone, unlike the timeout above, which
    // raises an event.
    EXPECT_TRUE(reportedEvents().empty());
}

// The version has to match as a whole string: "3.4" is refused though it is a prefix of "3.4.4",
// and so is "3.4.4 " with its trailing blank. An answer of another type is handled as a handshake
// with empty fields, even if its text reads "3.4.4".
INSTANTIATE_TEST_SUITE_P(Answers, HandshakeTest,
    ::testing::Values(
        HandshakeCase { "same version",
            "reply response { handshake { app: \"Illustrator 30.1\" version: \"3.4.4\" details: "
            "\"Quorvel 3.4.4\\nmacOS 14\" } }",
            true, "Illustrator 30.1", "3.4.4", "Quorvel 3.4.4\nmacOS 14" },
        HandshakeCase { "older version",
            "reply response { handshake { app: \"Illustrator 28\" version: \"3.4.3\" details: "
            "\"d\" } }",
            false, "Illustrator 28", "3.4.3", "d" },
        HandshakeCase { "shorter version",
            "reply response { handshake { app: \"A\" version: \"3.4\" details: \"\" } }", false,
            "A", "3.4", "" },
        HandshakeCase { "trailing blank",
            "reply response { handshake { app: \"A\" version: \"3.4.4 \" details: \"\" } }", false,
            "A", "3.4.4 ", "" },
        HandshakeCase { "text instead of handshake", "reply response { text { data: \"3.4.4\" } }",
            false, "", "", "" },
        HandshakeCase { "silence", nullptr, false, "", "", "" }),
    NameFromWhat());

// A handshake answer of `length` bytes (its Bottle's body), whatever the length: its details
// padded to it.
QString handshakeOfLength(std::int64_t length)
{
    // Each round measures the packed size and corrects the padding by the difference. The first
    // round pads by all that is missing, but the new field brings its own tag and length, so the
    // result is a few bytes too long; if it is 5 over, the next round takes 5 off. The length
    // asked for must not be below the packed size without details, or the new size would turn
    // negative before the cast to an unsigned type.
    quorvelProtocol::ResponseHandshake answer;
    answer.set_app("Illustrator 30");
    answer.set_version("3.4.4");
    for (int attempt = 0; attempt < 4; ++attempt) {
        const auto packed = std::int64_t(interop::packMessage(answer).size());
        if (packed == length)
            break;
        answer.mutable_details()->resize(
            std::size_t(length - packed + std::int64_t(answer.details().size())), 'x');
    }
    // Catches a length that the rounds did not settle on. Without it, the limit test could send a
    // body of the wrong size and still look right.
    EXPECT_EQ(std::int64_t(interop::packMessage(answer).size()), length);
    // Built from the same app, version and details that were measured; a different app or version
    // here would change the length.
    return handshakeReply(QStringLiteral("3.4.4"), QStringLiteral("Illustrator 30"),
        QString::fromStdString(answer.details()));
}

struct HandshakeLengthCase
{
    const char *what;
    // Bytes of the packed body, without the prefix that goes ahead of it on the wire.
    std::int64_t length;
    bool taken;
};

void PrintTo(const HandshakeLengthCase &c, std::ostream *out) { *out << c.what; }

class HandshakeLengthTest : public LinkFixture,
                            public ::testing::WithParamInterface<HandshakeLengthCase>
{
};

// A handshake answer is refused past 4 KiB, far below the limit of the answers that carry
// drawings: a program that is no plug-in gets no further before its handshake.
TEST_P(HandshakeLengthTest, takesFourKibibytesAndNoMore)
{
    const HandshakeLengthCase &row = GetParam();
    start();
    const int refusals = logLinesWith(QStringLiteral("Message length does not match."));
    ScriptedPeer &peer = connectPeer({ kExpect, handshakeOfLength(row.length), kHold });
    // Waits for either outcome, so that the refused row goes on as soon as its peer sees the close
    // and does not use up the whole waiting time.
    ASSERT_TRUE(waitUntil([&] { return !listed().isEmpty() || peer.lines().contains("closed"); },
        qv::test::kPatienceMs));
    EXPECT_EQ(provider->findConnection(uriAt(0)) != nullptr, row.taken);
    // A refusal leaves exactly one line in the log and an accepted answer none, which ties the
    // close to the length check and not to some other failure.
    EXPECT_EQ(logLinesWith(QStringLiteral("Message length does not match.")),
        refusals + (row.taken ? 0 : 1));
}

// The two sides of the boundary: 4 * 1024 = 4096 bytes still pass, and 4097 do not.
INSTANTIATE_TEST_SUITE_P(Answers, HandshakeLengthTest,
    ::testing::Values(HandshakeLengthCase { "at the limit", 4096, true },
        HandshakeLengthCase { "one byte past", 4097, false }),
    NameFromWhat());

// Three connections take the ids first, first + 1 and first + 2, and the middle one is rejected.
// It uses up an id all the same, and the list shows first, first + 2, first + 1.
TEST_F(LinkFixture, idsCountEveryConnectionAndAcceptedOnesAreListedFirst)
{
    start();
    const int first = nextConnectionId();
    connectListed();
    connectListed({}, QStringLiteral("3.4.3"));
    connectListed();

    QStringList uris;
    QStringList errors;
    for (const QVariant &entry : listed()) {
        uris << entry.toMap().value("uri").toUrl().toString();
        // The first 23 characters are exactly "Plugin version mismatch", which leaves the version
        // numbers out of the comparison. An accepted entry has no error key, so it gives an empty
        // string.
        errors << entry.toMap().value("error").toString().left(23);
    }
    EXPECT_EQ(uris,
        QStringList({ QStringLiteral("illustrator:///&id=%1").arg(first),
            QStringLiteral("illustrator:///&id=%1").arg(first + 2),
            QStringLiteral("illustrator:///&id=%1").arg(first + 1) }));
    EXPECT_EQ(errors, QStringList({ "", "", "Plugin version mismatch" }));
    EXPECT_TRUE(provider->isValidId(idOf(first + 2)));
    // Rejected, unknown and malformed identifiers name no connection.
    for (const DielineId &id :
        { idOf(first + 1), idOf(0), idOf(first + 3), makeDielineId(eProviderType::Illustrator),
            DielineId(QStringLiteral("illustrator:///&id=abc")) }) {
        EXPECT_FALSE(provider->isValidId(id)) << id.toString().toStdString();
    }
    EXPECT_EQ(provider->connections(eDirection::Push), listed());
}

TEST_F(LinkFixture, aDisconnectDuringARequestGivesOneNullAnswerThenDisconnected)
{
    start();
    const int terminated = logLinesWith(QStringLiteral("NetworkServer connection terminated: "));
    // connectListed() plays the handshake itself, so this kExpect takes the request sent below,
    // and the closing step then ends the connection with the request unanswered.
    connectListed({ kExpect }, QStringLiteral("3.4.4"), kClose);
    const DielineId uri = uriAt(0);
    NetworkConnection *connection = provider->findConnection(uri);
    ASSERT_TRUE(connection);

    QStringList events;
    QObject::connect(
        connection, &NetworkConnection::disconnected, [&] { events << "disconnected"; });
    connection->request(std::make_shared<quorvelProtocol::RequestItemData>(),
        [&](interop::message_ptr reply) { events << (reply ? "reply" : "null"); });
    // The request counts as in flight as soon as request() returns, before any event has been
    // processed.
    EXPECT_TRUE(connection->isInFlight());
    ASSERT_TRUE(waitUntil([&] { return listed().isEmpty(); }, qv::test::kPatienceMs));
    // The requester gets its null before the signal goes out, so whoever waits for an answer is
    // finished by the time others hear that the connection is gone.
    EXPECT_EQ(events, QStringList({ "null", "disconnected" }));
    // Once the entry has left the list only the provider is asked; the connection pointer taken
    // above is not touched again.
    EXPECT_FALSE(provider->isValidId(uri));
    EXPECT_EQ(
        logLinesWith(QStringLiteral("NetworkServer connection terminated: ")), terminated + 1);
}

// The scripted plug-in's step that sends `answer` packed as one frame, from a file in `folder`.
QString sendAnswerStep(const QTemporaryDir &folder, const google::protobuf::Message &answer)
{
    // The file name is fixed, so one folder holds one answer and a second call with the same
    // folder would overwrite it. The step carries only the path, which means that the folder must
    // exist until the peer has read the file.
    const QString path = folder.filePath(QStringLiteral("answer"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string body = interop::packMessage(answer);
    // The bytes are sure to be on disk once the file object closes at the end of this function,
    // before a script can use the step.
    file.write(body.data(), qint64(body.size()));
    return QStringLiteral("frame-file ") + path;
}

// A text whose packed answer is exactly `size` bytes long.
quorvelProtocol::Text textPackedTo(std::size_t size)
{
    quorvelProtocol::Text text;
    // Starts too long, since the packed form adds tags and lengths to the text, and is then cut to
    // fit. For 2097152 bytes the first cut goes too far: a protobuf length of 2097152 or more
    // takes four bytes and a smaller one three, so the shorter text also loses prefix bytes. The
    // next round adds those back.
    text.set_data(std::string(size, 'q'));
    // The lengths in front of the text shrink with it; a few rounds settle.
    for (int round = 0; round < 4; ++round) {
        const std::size_t packed = interop::packMessage(text).size();
        if (packed == size)
            break;
        text.mutable_data()->resize(text.data().size() + size - packed, 'q');
    }
    EXPECT_EQ(interop::packMessage(text).size(), size);
    return text;
}

struct AnswerSizeCase
{
    const char *what;
    // Size of the whole packed answer; the text inside is a little shorter.
    std::size_t size;
};

void PrintTo(const AnswerSizeCase &c, std::ostream *out) { *out << c.what; }

class AnswerSizeTest : public LinkFixture, public ::testing::WithParamInterface<AnswerSizeCase>
{
};

// The link keeps a body in pieces of a mebibyte.
TEST_P(AnswerSizeTest, anAnswerOfTwoPiecesArrivesWhole)
{
    start();
    const quorvelProtocol::Text large = textPackedTo(GetParam().size);
    // Lives in the test body so that the answer's file is still there when the peer sends it after
    // the request.
    QTemporaryDir folder;
    connectListed({ kExpect, sendAnswerStep(folder, large) });
    NetworkConnection *connection = provider->findConnection(uriAt(0));
    ASSERT_TRUE(connection);

    int calls = 0;
    interop::message_ptr reply;
    connection->request(
        std::make_shared<quorvelProtocol::RequestItemData>(),
        [&](interop::message_ptr answered) {
            ++calls;
            reply = std::move(answered);
        },
        {}, std::int64_t(GetParam().size));
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }, qv::test::kPatienceMs));
    const auto text = responseAs<quorvelProtocol::Text>(reply);
    ASSERT_TRUE(text) << "the answer did not parse";
    EXPECT_EQ(text->data().size(), large.data().size());
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both texts, a megabyte or more
    // each, on failure.
    EXPECT_TRUE(text->data() == large.data()) << "the text is not the one sent";
}

constexpr std::size_t kPiece = std::size_t(1) << 20;

// With pieces of 1048576 bytes, the first row puts a single byte into the second piece (1048577),
// and the second row fills both to the end with nothing left over (2097152).
INSTANTIATE_TEST_SUITE_P(Sizes, AnswerSizeTest,
    ::testing::Values(AnswerSizeCase { "a piece and one byte", kPiece + 1 },
        AnswerSizeCase { "exactly two pieces", 2 * kPiece }),
    qv::test::NameFromWhat());

// Answers above a megabyte are parsed off the GUI thread; one given up, or whose connection
// went, while it is parsed reaches no one.
TEST_F(LinkFixture, aLargeAnswerIsParsedAsideAndReachesOnlyARequestStillWaiting)
{
    start();
    quorvelProtocol::Text large;
    large.set_data(std::string(std::size_t(4) << 20, 'q'));
    QTemporaryDir folder;
    const QString sendAnswer = sendAnswerStep(folder, large);
    // One pair of steps for each of the three requests below: one answered normally, one cancelled
    // and one whose provider is destroyed.
    connectListed({ kExpect, sendAnswer, kExpect, sendAnswer, kExpect, sendAnswer });
    NetworkConnection *connection = provider->findConnection(uriAt(0));
    ASSERT_TRUE(connection);
    // Far above the answer of a little over 4 MiB, so that the size limit plays no part in this
    // test.
    constexpr std::int64_t kLimit = std::int64_t(64) << 20;

    // As the whole answer is taken, whatever `onWhole` posts runs before the parsed answer comes
    // back to this thread.
    int calls = 0;
    interop::message_ptr reply;
    const auto ask = [&](std::function<void()> onWhole) {
        connection->request(
            std::make_shared<quorvelProtocol::RequestItemData>(),
            [&](interop::message_ptr answered) {
                ++calls;
                reply = std::move(answered);
            },
            [onWhole](std::int64_t received, std::int64_t total) {
                // The last progress call has received equal to total. The action is queued and not
                // called in place, so the connection is not cancelled or destroyed from inside its
                // own progress callback.
                if (received == total && onWhole)
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(), onWhole, Qt::QueuedConnection);
            },
            kLimit);
    };

    // The plain case comes first: it shows that an answer of this size does arrive, without which
    // the two checks for a missing answer would prove nothing.
    ask({});
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }, qv::test::kPatienceMs));
    const auto text = responseAs<quorvelProtocol::Text>(reply);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->data(), large.data());

    bool whole = false;
    ask([&] {
        whole = true;
        connection->cancelRequest();
    });
    ASSERT_TRUE(waitUntil([&] { return whole; }, qv::test::kPatienceMs));
    // Parsing has to be finished before the count is checked; otherwise the count would still be 1
    // merely because the answer was not ready yet.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(qv::test::kPatienceMs))
        << "the pool's jobs did not end";
    // Runs whatever the finished job has posted to this thread, so a parsed answer handed over by
    // mistake would be counted here.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1) << "a given-up answer was handed over";

    whole = false;
    // Also shows that the connection takes a new request after a cancelled one. This step has to
    // be the last, because resetting the provider takes the connection with it and leaves the
    // pointer dangling.
    ask([&] {
        whole = true;
        provider.reset();
    });
    ASSERT_TRUE(waitUntil([&] { return whole; }, qv::test::kPatienceMs));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(qv::test::kPatienceMs))
        << "the pool's jobs did not end";
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1) << "an answer reached a connection that is gone";
}

// The plug-in answers correctly and closes straight away. Whether it appears in the list for a
// moment is left open; the test fixes only that the list ends up empty.
TEST_F(LinkFixture, aPlugInThatLeavesDuringItsHandshakeIsNotKept)
{
    start();
    ScriptedPeer &peer = connectPeer({ kExpect, handshakeReply("3.4.4"), kClose });
    ASSERT_TRUE(peer.waitForExit(qv::test::kPatienceMs));
    EXPECT_TRUE(waitUntil([&] { return listed().isEmpty(); }, qv::test::kPatienceMs));
}

TEST_F(LinkFixture, oneRequestAtATimeAndWhatCannotBePackedIsNeverWritten)
{
    start();
    ScriptedPeer &peer = connectListed({ kExpect, reply("response { ok { } }"), kExpect,
        reply("response { text { data: \"drawn\" } }") });
    NetworkConnection *connection = provider->findConnection(uriAt(0));
    ASSERT_TRUE(connection);

    int calls = 0;
    interop::message_ptr answer;
    connection->request(
        std::make_shared<quorvelProtocol::RequestItemData>(), [&](interop::message_ptr reply) {
            ++calls;
            answer = std::move(reply);
        });
    // The refusal comes as an exception from the call itself and not through the callback, and the
    // first request goes on undisturbed.
    try {
        connection->request(std::make_shared<quorvelProtocol::RequestMakeLayout>(),
            [](interop::message_ptr) { ADD_FAILURE() << "the refused request was answered"; });
        ADD_FAILURE() << "a second request was taken";
    } catch (const toolbox::error::exception &error) {
        EXPECT_STREQ(error.what(), kTwoRequests);
        EXPECT_FALSE(error.fatal);
    }
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }, qv::test::kPatienceMs));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(responseAs<quorvelProtocol::ResponseOK>(answer));
    EXPECT_FALSE(connection->isInFlight());

    // A message the Bottle cannot carry fails before anything goes out, and leaves no request.
    EXPECT_THROW(connection->request(std::make_shared<quorvelProtocol::Bottle>(),
                     [](interop::message_ptr) { ADD_FAILURE(); }),
        std::runtime_error);
    // The failed packing must not leave the connection marked as busy, or the next request would
    // be refused as a second one.
    EXPECT_FALSE(connection->isInFlight());

    std::shared_ptr<const quorvelProtocol::Text> text;
    connection->request(std::make_shared<quorvelProtocol::RequestMakeLayout>(),
        [&](interop::message_ptr reply) { text = responseAs<quorvelProtocol::Text>(reply); });
    ASSERT_TRUE(waitUntil([&] { return text != nullptr; }, qv::test::kPatienceMs));
    EXPECT_EQ(text->data(), "drawn");
    ASSERT_TRUE(peer.waitForFrames(3, qv::test::kPatienceMs));
    const auto frames = peer.frames();
    // The handshake and the two requests that were taken make three frames; neither the refused
    // layout request nor the Bottle that could not be packed added one.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(peer.bottle(1).request().has_itemdata());
    EXPECT_TRUE(peer.bottle(2).request().has_makelayout());
}

// Works on a NetworkConnection made directly from an accepted socket, with no provider around it,
// so the test can break the socket underneath it.
TEST(NetworkConnectionTest, aFrameThatCannotBeWrittenClosesTheConnectionAndEndsTheRequest)
{
    qv::test::processLogText();
    QTcpServer server;
    // Port 0 lets the system choose a free port, which the peer is then given.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    ScriptedPeer peer(server.serverPort(), { "expect", handshakeReply("3.4.4"), "hold" });
    ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }, qv::test::kPatienceMs));
    QTcpSocket *socket = server.nextPendingConnection();
    NetworkConnection connection(socket, testLimits());
    ASSERT_TRUE(waitUntil([&] { return connection.isAccepted(); }, qv::test::kPatienceMs));
    EXPECT_EQ(connection.handshake().app(), "Illustrator 30");
    EXPECT_EQ(connection.handshake().details(), "Quorvel plug-in");

    // The socket goes without the connection hearing of it: only the write can tell.
    {
        // Blocks the socket's signals only within these braces; they are on again before the
        // request is sent.
        const QSignalBlocker quiet(socket);
        socket->abort();
    }
    QSignalSpy closed(&connection, &NetworkConnection::disconnected);
    const int failures = logLinesWith(QStringLiteral("Failed to write data to socket."));
    int calls = 0;
    // Starts as a real message, so the null found below must have come from the callback.
    interop::message_ptr answer = std::make_shared<quorvelProtocol::Bottle>();
    connection.request(
        std::make_shared<quorvelProtocol::RequestItemData>(), [&](interop::message_ptr reply) {
            ++calls;
            answer = std::move(reply);
        });
    // No waiting here: the write fails inside request(), and the callback has run by the time it
    // returns.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(answer);
    EXPECT_FALSE(connection.isOpen());
    EXPECT_FALSE(connection.isInFlight());
    EXPECT_EQ(closed.count(), 1);
    // One failed write adds two such lines to the log.
    EXPECT_EQ(logLinesWith(QStringLiteral("Failed to write data to socket.")), failures + 2);
    EXPECT_TRUE(peer.waitForLine("closed", qv::test::kPatienceMs));
}

TEST_F(LinkFixture, theOldestRejectedPlugInIsClosedBeyondTheLimit)
{
    sLinkLimits limits = testLimits();
    // Room for two rejected plug-ins, so the third pushes out the first: of first, first + 1 and
    // first + 2, the last two stay, in their order of arrival.
    limits.maxRejected = 2;
    start(limits);
    const int first = nextConnectionId();
    ScriptedPeer &oldest = connectListed({}, QStringLiteral("3.4.3"));
    connectListed({}, QStringLiteral("3.4.3"));
    connectPeer({ kExpect, handshakeReply("3.4.3"), kHold });
    ASSERT_TRUE(oldest.waitForLine("closed", qv::test::kPatienceMs));
    QStringList uris;
    for (const QVariant &entry : listed())
        uris << entry.toMap().value("uri").toUrl().toString();
    EXPECT_EQ(uris,
        QStringList({ QStringLiteral("illustrator:///&id=%1").arg(first + 1),
            QStringLiteral("illustrator:///&id=%1").arg(first + 2) }));
}

TEST_F(LinkFixture, listensOnTheIpv4LoopbackAddressOnly)
{
    start();
    EXPECT_EQ(provider->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(provider->serverAddress().toString(), QStringLiteral("127.0.0.1"));
    QList<QHostAddress> elsewhere { QHostAddress(QHostAddress::LocalHostIPv6) };
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        // Loopback addresses are skipped because the IPv4 one is where the server does listen.
        if (!address.isLoopback())
            elsewhere << address;
    }
    for (const QHostAddress &address : elsewhere) {
        QTcpSocket socket;
        socket.connectToHost(address, provider->serverPort());
        // The system completes a TCP connection for a listening port before the server accepts it,
        // so a failure here means that nothing listens at that address and not just that the
        // server was slow.
        EXPECT_FALSE(socket.waitForConnected(5000)) << address.toString().toStdString();
    }
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(LinkFixture, pullsAndPushesWithTheRequestsTheTablesDescribe)
{
    app::model::registerModelTypes();
    app::model::QuorvelDocument document(toolbox::qt::model::UndoStackPtr(new QUndoStack));
    start();
    ScriptedPeer &peer = connectListed({ kExpect,
        reply("response { itemData { name: \"Box.ai\" fullname: \"/Users/me/Box.ai\" status: OK "
              "dieline { frame { left: 0 top: 50 right: 100 bottom: 0 } } } }"),
        kExpect, reply("response { ok { } }") });
    const DielineId uri = uriAt(0);

    Pulled pulled;
    provider->load(uri, nullptr, recordInto(pulled));
    EXPECT_EQ(pulled.calls, 0) << "the answer comes later";
    ASSERT_TRUE(waitUntil([&] { return pulled.calls > 0; }, qv::test::kPatienceMs));
    ASSERT_TRUE(pulled.dieline) << pulled.text;
    EXPECT_TRUE(pulled.text.empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<IllustratorDieline>(pulled.dieline));
    EXPECT_EQ(pulled.dieline->url(), uri);
    EXPECT_EQ(provider->dielineName(pulled.dieline), QStringLiteral("Illustrator 30"));
    const ElementResult built = pulled.dieline->createElement(&document, nullptr);
    ASSERT_TRUE(built.store);
    // The document name "Box.ai" becomes the element name "Box", without its suffix.
    EXPECT_EQ(built.store->get_name(), QStringLiteral("Box"));
    // The width comes from the frame in the answer: right 100 minus left 0.
    EXPECT_EQ(built.store->dieline()->dieline()->width, 100.0);

    Pushed pushed;
    provider->save(built.store.get(), uri, recordInto(pushed));
    ASSERT_TRUE(waitUntil([&] { return pushed.calls > 0; }, qv::test::kPatienceMs));
    ASSERT_TRUE(pushed.result);
    EXPECT_TRUE(pushed.result->ok());
    // A successful push has code -1, while the failed ones in the tests below have 0.
    EXPECT_EQ(pushed.result->code(), -1);

    // What went over the wire is exactly what the request builders make.
    ASSERT_TRUE(peer.waitForFrames(3, qv::test::kPatienceMs));
    quorvelProtocol::RequestItemData pull;
    fillItemDataRequest(pull, uri, nullptr);
    quorvelProtocol::RequestMakeLayout push;
    fillMakeLayoutRequest(push, uri, *built.store);
    const auto frames = peer.frames();
    // Skips the eight-byte prefix, so that the packed message alone is compared with what the
    // builder makes from the same address.
    EXPECT_EQ(frames[1].mid(8).toStdString(), interop::packMessage(pull));
    EXPECT_EQ(frames[2].mid(8).toStdString(), interop::packMessage(push));
    EXPECT_EQ(peer.bottle(2).request().makelayout().name(), "Box");
    EXPECT_EQ(pulled.calls, 1);
    EXPECT_EQ(pushed.calls, 1);
}

// How the plug-in answers a pull or a push, and what each reports.
struct AnswerCase
{
    const char *what;
    QStringList steps; // after the request arrived
    const char *pullText; // empty: a dieline
    bool pushOk;
    // Read only when the push is expected to fail.
    const char *pushDescription;
    int sceneErrorLines; // "Failed to receive scene error" lines of the pull
};

void PrintTo(const AnswerCase &c, std::ostream *out) { *out << c.what; }

class AnswerTest : public LinkFixture, public ::testing::WithParamInterface<AnswerCase>
{
};

// Plays the same answer twice, to a pull and then to a push, each with a plug-in of its own. One
// script serves both because it only waits for a request and does not look at its type.
TEST_P(AnswerTest, eachAnswerEndsThePullAndThePushOnce)
{
    const AnswerCase &row = GetParam();
    start();
    app::model::registerModelTypes();
    app::model::QuorvelDocument document(toolbox::qt::model::UndoStackPtr(new QUndoStack));
    const auto element = app::model::createQuorvelElement(&document);
    // A row that closes has no answer step: its kClose goes in as the script's ending, in place of
    // the usual kHold.
    const bool closes = row.steps == QStringList { kClose };
    const QString end = closes ? kClose : kHold;
    const QStringList steps
        = closes ? QStringList { kExpect } : QStringList { kExpect } + row.steps;

    connectListed(steps, QStringLiteral("3.4.4"), end);
    const int sceneErrors = logLinesWith(QStringLiteral("Failed to receive scene error"));
    Pulled pulled;
    provider->load(uriAt(0), nullptr, recordInto(pulled));
    ASSERT_TRUE(waitUntil([&] { return pulled.calls > 0; }, qv::test::kPatienceMs));
    EXPECT_EQ(pulled.text, row.pullText);
    EXPECT_EQ(pulled.dieline != nullptr, std::string(row.pullText).empty());
    // Checked before the push starts, so the count covers the pull alone.
    EXPECT_EQ(logLinesWith(QStringLiteral("Failed to receive scene error")),
        sceneErrors + row.sceneErrorLines);

    // A plug-in that closed must have left the list before the next one connects, or the index
    // taken from the list's size could point to the wrong entry. In the other rows the first
    // plug-in stays and this is true at once.
    ASSERT_TRUE(waitUntil([&] { return listed().isEmpty() == closes; }, qv::test::kPatienceMs));
    connectListed(steps, QStringLiteral("3.4.4"), end);
    // The newest plug-in is listed last.
    Pushed pushed;
    provider->save(element.get(), uriAt(int(listed().size()) - 1), recordInto(pushed));
    ASSERT_TRUE(waitUntil([&] { return pushed.calls > 0; }, qv::test::kPatienceMs));
    ASSERT_TRUE(pushed.result);
    EXPECT_EQ(pushed.result->ok(), row.pushOk);
    if (!row.pushOk) {
        EXPECT_EQ(pushed.result->code(), 0);
        EXPECT_EQ(pushed.result->title(), QStringLiteral("Communication failed"));
        EXPECT_EQ(pushed.result->description(), QString::fromUtf8(row.pushDescription));
        EXPECT_TRUE(pushed.result->url().isEmpty());
    }
    EXPECT_EQ(pulled.calls, 1);
    EXPECT_EQ(pushed.calls, 1);
}

// The same answer can mean opposite things: "ok" completes a push but is an error for a pull, and
// item data the reverse. A text is an error for both and is passed on word for word. The pull logs
// its scene error line only when the answer is neither item data nor a text; a closed connection
// does not log it.
INSTANTIATE_TEST_SUITE_P(Answers, AnswerTest,
    ::testing::Values(
        AnswerCase { "text",
            { reply("response { text { data: \"Layer \\\"Quorvel\\\" is locked\" } }") },
            "Layer \"Quorvel\" is locked", false, "Layer \"Quorvel\" is locked", 0 },
        AnswerCase { "ok", { reply("response { ok { } }") },
            "Failed to receive exact error from Illustrator", true, "", 1 },
        AnswerCase { "item data",
            { reply("response { itemData { name: \"a\" fullname: \"b\" status: OK } }") }, "",
            false, "Failed to receive exact error from Illustrator", 0 },
        AnswerCase { "a request", { reply("request { ping { code: \"1\" } }") },
            "Failed to receive exact error from Illustrator", false,
            "Failed to receive exact error from Illustrator", 1 },
        AnswerCase { "closed", { kClose }, "Communication with the Illustrator instance failed",
            false, "Communication with the Illustrator instance failed", 0 }),
    NameFromWhat());

TEST_F(LinkFixture, aGoneOrBusyPlugInIsReportedAtOnce)
{
    start();
    app::model::registerModelTypes();
    app::model::QuorvelDocument document(toolbox::qt::model::UndoStackPtr(new QUndoStack));
    const auto element = app::model::createQuorvelElement(&document);

    Pulled gone;
    provider->load(idOf(0), nullptr, recordInto(gone));
    // With no connection to ask, the callback runs before load() returns, so there is nothing to
    // wait for.
    EXPECT_EQ(gone.calls, 1);
    EXPECT_FALSE(gone.dieline);
    EXPECT_EQ(gone.text, "Specified Illustrator instance is not available anymore");
    Pushed goneTarget;
    provider->save(element.get(), idOf(0), recordInto(goneTarget));
    ASSERT_EQ(goneTarget.calls, 1);
    EXPECT_EQ(goneTarget.result->title(), QStringLiteral("Failed to send dieline"));
    EXPECT_EQ(goneTarget.result->description(),
        QStringLiteral("Specified Illustrator instance is not available anymore"));
    EXPECT_EQ(goneTarget.result->code(), 0);

    // A pull in flight: a second pull and a push fail at once, the pull goes on.
    connectListed({ kExpect,
        reply("response { itemData { name: \"a\" fullname: \"b\" status: NoLayer } }") });
    const DielineId uri = uriAt(0);
    Pulled first;
    provider->load(uri, nullptr, recordInto(first));
    Pulled second;
    provider->load(uri, nullptr, recordInto(second));
    // The provider turns the exception of a busy connection into a normal answer: the text of a
    // pull here, and the description of a push result below.
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.text, kTwoRequests);
    Pushed busy;
    provider->save(element.get(), uri, recordInto(busy));
    ASSERT_EQ(busy.calls, 1);
    EXPECT_EQ(busy.result->title(), QStringLiteral("Communication failed"));
    EXPECT_EQ(busy.result->description(), QString::fromUtf8(kTwoRequests));
    ASSERT_TRUE(waitUntil([&] { return first.calls > 0; }, qv::test::kPatienceMs));
    ASSERT_TRUE(first.dieline);
    const ElementResult built = first.dieline->createElement(&document, nullptr);
    EXPECT_FALSE(built.store);
    ASSERT_TRUE(built.error);
    EXPECT_EQ(built.error->code(), 1);

    reportedEvents().clear();
    // Without a callback there is nobody to tell, so each call raises an event instead and sends
    // no request, which the isInFlight() check below confirms.
    provider->load(uri, nullptr, nullptr);
    provider->save(element.get(), uri, nullptr);
    ASSERT_EQ(reportedEvents().size(), 2u);
    EXPECT_EQ(reportedEvents()[0].message,
        "IllustratorDataProvider::load() called without 'onPulled' handler");
    EXPECT_EQ(reportedEvents()[0].location,
        "virtual void app::dieline::illustrator::IllustratorDataProvider::load(const DielineId &, "
        "app::model::QuorvelElement *, dieline_pulled_func)");
    EXPECT_EQ(reportedEvents()[0].flags, 9);
    EXPECT_EQ(reportedEvents()[1].message,
        "IllustratorDataProvider::save() called without 'onPushed' handler");
    EXPECT_FALSE(provider->findConnection(uri)->isInFlight());

    Pushed nothing;
    // The address is valid and the connection idle, so the missing element is the only reason for
    // the failure. It is reported at once and leaves no request behind.
    provider->save(nullptr, uri, recordInto(nothing));
    ASSERT_EQ(nothing.calls, 1);
    EXPECT_EQ(nothing.result->title(), QStringLiteral("Failed to send dieline"));
    EXPECT_EQ(nothing.result->description(), QStringLiteral("There is no element to send."));
    EXPECT_FALSE(provider->findConnection(uri)->isInFlight());
}

} // namespace
