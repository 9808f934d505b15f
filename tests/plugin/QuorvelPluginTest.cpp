/*
 * Drives the plug-in's message handling in-process: requests written as protobuf text become
 * bytes, go through processMessage, and the reply bytes are parsed back and compared. Error
 * replies are also checked against the event list that the test helpers share across tests, so the
 * fixture empties it before each one. Marker settings live in a singleton that one request can
 * change and a later one can reset, so the fixture releases it afterwards. The last test leaves
 * messages aside and checks how makeErrorText unrolls nested exceptions.
 */
#include "plugin/QuorvelPlugin.h"
#include "plugin/aux/MarkerSettings.h"
#include "protocol/interop.h"
#include "protocol/messages.pb.h"
#include "tests/plugin/PluginHostFixture.h"
#include "tests/support/TestHelpers.h"

#include <google/protobuf/text_format.h>

#include <stdexcept>

namespace {

// Expected error texts are built as context, this header, then one "- " line per failure. With an
// empty context the text therefore starts with the two newlines.
const char *const kDetailsHeader = "\n\nTechnical details to share with the support team:\n";

// The request given in protobuf text format, as its bytes.
std::string bottleBytes(const std::string &text)
{
    quorvelProtocol::Bottle bottle;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &bottle)) << text;
    // The partial form skips the check for required fields, so deliberately incomplete requests
    // can be turned into bytes too.
    return bottle.SerializePartialAsString();
}

// Unwraps a reply. The expectations here do not stop the test: if the bytes hold no response, a
// default one is returned, and the caller's ASSERT on has_handshake or has_text ends the test.
quorvelProtocol::Bottle_Response response(const std::string &replyBytes)
{
    quorvelProtocol::Bottle bottle;
    EXPECT_TRUE(bottle.ParseFromString(replyBytes));
    EXPECT_EQ(bottle.letter_case(), quorvelProtocol::Bottle::kResponse);
    return bottle.response();
}

// The base class is constructed first, so pluginRef is set before the plug-in takes it. The suites
// are acquired later, in SetUp. On the way down the marker settings go first, then the plug-in,
// then the suites and the host.
class QuorvelPluginTest : public qv::test::PluginHostFixture
{
protected:
    QuorvelPluginTest() { qv::test::reportedEvents().clear(); }
    ~QuorvelPluginTest() override { aux::MarkerSettings::release(); }

    QuorvelPlugin plugin { pluginRef };
};

TEST_F(QuorvelPluginTest, answersTheHandshakeWithItsBuildAndTheHostVersion)
{
    const auto reply = response(plugin.processMessage(bottleBytes("request { handshake { } }")));
    ASSERT_TRUE(reply.has_handshake());
    EXPECT_EQ(reply.handshake().app(), "Illustrator 2026");
    EXPECT_EQ(reply.handshake().version(), "3.4.4");
    EXPECT_EQ(reply.handshake().details(),
        "Illustrator 2026 64 bit\nVersion 30.1.2\nQuorvel Plugin version 3.4.4");
    // A normal answer must not leave a warning event behind.
    EXPECT_TRUE(qv::test::reportedEvents().empty());
    EXPECT_STREQ(plugin.pluginName(), "Quorvel");
}

struct TextCase
{
    const char *what;
    std::string request; // bytes
    std::string text; // of the Text reply
    // Selects whether exactly one event or none is expected.
    bool isError; // reported as a warning event
};

// GoogleTest finds this overload by argument type and prints the row's name instead of its raw
// bytes.
void PrintTo(const TextCase &c, std::ostream *out) { *out << c.what; }

class QuorvelPluginTextTest : public QuorvelPluginTest,
                              public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(QuorvelPluginTextTest, answersWithText)
{
    const TextCase &row = GetParam();
    const auto reply = response(plugin.processMessage(row.request));
    ASSERT_TRUE(reply.has_text());
    EXPECT_EQ(reply.text().data(), row.text);
    const auto &events = qv::test::reportedEvents();
    if (!row.isError) {
        EXPECT_TRUE(events.empty());
        return;
    }
    // Stops here unless there is one event, because the lines below index it.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].flags, toolbox::error::event::kWarning);
    EXPECT_EQ(events[0].message, row.text);
    EXPECT_EQ(events[0].details, row.text);
    // The location is compared as the full signature text, so changing the signature of
    // processMessage means changing this string.
    EXPECT_EQ(events[0].location, "std::string QuorvelPlugin::processMessage(const std::string &)");
}

// Empty bytes parse as a Bottle with nothing set, and three 0xFF bytes are a varint that never
// ends, so parsing fails. Both must give the same answer as a Bottle that holds a response. The
// explicit length 3 fixes the size of the broken input.
INSTANTIATE_TEST_SUITE_P(Requests, QuorvelPluginTextTest,
    ::testing::Values(
        TextCase { "ping", bottleBytes("request { ping { code: \"x\" } }"),
            std::string(kDetailsHeader) + "- Unknown message received from 'Quorvel' app.\n",
            true },
        TextCase { "request without data", bottleBytes("request { }"),
            std::string(kDetailsHeader) + "- Unknown message received from 'Quorvel' app.\n",
            true },
        TextCase { "a response", bottleBytes("response { ok { } }"),
            std::string(kDetailsHeader) + "- Received Bottle has no request.\n", true },
        TextCase { "empty bytes", std::string(),
            std::string(kDetailsHeader) + "- Received Bottle has no request.\n", true },
        TextCase { "broken bytes", std::string("\xff\xff\xff", 3),
            std::string(kDetailsHeader) + "- Received Bottle has no request.\n", true },
        TextCase {
            "items list", bottleBytes("request { itemsList { } }"), "Not supported.", false }),
    qv::test::NameFromWhat());

TEST_F(QuorvelPluginTest, anItemDataRequestWithoutMarkersEmptiesTheMarkerSettings)
{
    plugin.processMessage(bottleBytes(
        "request { itemData { itemId { documentId: \"1\" } needBackside: false "
        "render { dpi: 72 sliceSize: 512 maxSize: 4096 antialiasing: true } "
        "markers { quorvelLayer: \"Dieline\" backsideLayer: \"Back\" bottomMarker: \"b\" "
        "topMarker: \"t\" frontMarker: \"f\" backMarker: \"k\" quorvelFoilSpotColor: \"Gold\" "
        "overprintDielines: true lineThickness: 1 invisibleMarkers: false "
        "frontNameOverride: \"Outside\" } } }"));
    const aux::sMarkers &markers = aux::MarkerSettings::instance().markers();
    EXPECT_EQ(markers.dielineLayer.as_UTF8(), "Dieline");
    EXPECT_EQ(markers.frontNameOverride.as_UTF8(), "Outside");

    // The same request without its markers block: the names stored by the first one must not
    // survive, while the plug-in reference must.
    plugin.processMessage(bottleBytes("request { itemData { itemId { documentId: \"1\" } "
                                      "needBackside: false render { dpi: 72 sliceSize: 512 "
                                      "maxSize: 4096 antialiasing: true } } }"));
    EXPECT_TRUE(aux::MarkerSettings::instance().markers().dielineLayer.empty());
    EXPECT_TRUE(aux::MarkerSettings::instance().markers().frontNameOverride.empty());
    EXPECT_EQ(aux::MarkerSettings::instance().pluginRef(), pluginRef);
}

TEST_F(QuorvelPluginTest, aNestedFailurePrintsOneLinePerLevelOutermostFirst)
{
    std::string text;
    try {
        try {
            try {
                throw PluginException(
                    kCantHappenErr, "AIArtSuite::GetArtParent() failed in ArtAny::parent()");
            } catch (...) {
                // Each throw_with_nested runs inside a catch block and stores the exception being
                // handled in the new one. The innermost error therefore becomes the last line, and
                // only that line carries a code.
                std::throw_with_nested(std::runtime_error("FetchDocumentHelper::readScene()"));
            }
        } catch (...) {
            std::throw_with_nested(std::runtime_error("FetchDocumentHelper::fetchScene()"));
        }
    } catch (const std::exception &e) {
        text = QuorvelPlugin::makeErrorText("Failed to fetch", e);
    }
    EXPECT_EQ(text,
        std::string("Failed to fetch") + kDetailsHeader
            + "- FetchDocumentHelper::fetchScene()\n- FetchDocumentHelper::readScene()\n"
              "- AIArtSuite::GetArtParent() failed in ArtAny::parent() (error code 'CANT')\n");

    // An int is not a std::exception and has no message to read, so its level is printed with a
    // fixed text instead of being dropped.
    try {
        try {
            throw 42;
        } catch (...) {
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (const std::exception &e) {
        text = QuorvelPlugin::makeErrorText("", e);
    }
    EXPECT_EQ(text, std::string(kDetailsHeader) + "- outer\n- Unknown exception type\n");
    // An exception with nothing nested in it gives a single line, and one built without a code
    // gets no code suffix.
    EXPECT_EQ(QuorvelPlugin::makeErrorText("Context", PluginException("plain")),
        std::string("Context") + kDetailsHeader + "- plain\n");
}

} // namespace
