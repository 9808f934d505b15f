/*
 * Checks, byte by byte, how interop turns a message into a serialized Bottle and how it frames
 * that body with an eight-byte length. The parameterised cases pack one message each, compare the
 * bytes as hex text and then parse them back. The remaining tests cover the refusal of foreign
 * types, the lookup of a oneof field by type name, and the header in both directions. The last one
 * joins header and body into a whole frame. The tests share no state, so they can run in any
 * order.
 */
#include "protocol/interop.h"
#include "protocol/messages.pb.h"
#include "tests/support/TestHelpers.h"

#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using google::protobuf::Message;

std::string hex(const std::string &data)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : data) {
        // Without the cast a byte from 80 up would be negative where char is signed, and so would
        // the index into digits.
        const auto byte = static_cast<unsigned char>(c);
        // The space goes before each byte but the first, so there is none at the end, and empty
        // data gives an empty text.
        if (!text.empty())
            text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string hex(const interop::frame_header_t &header)
{
    return hex(std::string(header.begin(), header.end()));
}

struct PackCase
{
    const char *what;
    // A factory rather than a message: GoogleTest copies the cases, which a unique_ptr member
    // would forbid.
    std::function<std::unique_ptr<Message>()> make;
    const char *body; // hex
};

// GoogleTest finds this by argument lookup and names a failing case by its text instead of dumping
// the struct's bytes.
void PrintTo(const PackCase &c, std::ostream *out) { *out << c.what; }

class PackTest : public ::testing::TestWithParam<PackCase>
{
};

TEST_P(PackTest, putsTheMessageOnItsSideOfTheBottle)
{
    const auto message = GetParam().make();
    const std::string body = interop::packMessage(*message);
    EXPECT_EQ(hex(body), GetParam().body);

    // The body reads back as a Bottle carrying an equal message.
    quorvelProtocol::Bottle bottle;
    // The partial calls let a case leave required fields unset, which the plain ones would report
    // as an error.
    bottle.ParsePartialFromString(body);
    // The two sides are unrelated classes, so one branch is cast to the common base; the other
    // then converts to it without a copy.
    const Message &side
        = bottle.has_request() ? static_cast<const Message &>(bottle.request()) : bottle.response();
    const auto *field = interop::findOneofFieldByType(side, message->GetDescriptor()->full_name());
    // Stops here on null, as the next statement hands the field to reflection.
    ASSERT_TRUE(field);
    EXPECT_EQ(side.GetReflection()->GetMessage(side, field).SerializePartialAsString(),
        message->SerializePartialAsString());
}

INSTANTIATE_TEST_SUITE_P(Messages, PackTest,
    ::testing::Values(
        PackCase { "handshake request",
            [] { return std::make_unique<quorvelProtocol::RequestHandshake>(); }, "0A 02 12 00" },
        PackCase { "ok response", [] { return std::make_unique<quorvelProtocol::ResponseOK>(); },
            "12 02 0A 00" },
        PackCase { "text response",
            [] {
                // Read from the outside: 12 06 is field 2 (the response) with 6 bytes, 12 04 its
                // field 2 with 4 bytes, 0A 02 field 1 with the 2 letters 6E 6F.
                auto text = std::make_unique<quorvelProtocol::Text>();
                text->set_data("no");
                return text;
            },
            "12 06 12 04 0A 02 6E 6F" },
        PackCase { "render parameters answer",
            [] {
                auto render = std::make_unique<quorvelProtocol::RenderParams>();
                // 72 is 48 in hex and fits one varint byte, after tag 08 (field 1, varint).
                render->set_dpi(72);
                return render;
            },
            "12 04 1A 02 08 48" },
        PackCase { "ping request", [] { return std::make_unique<quorvelProtocol::RequestPing>(); },
            "0A 02 0A 00" },
        PackCase { "make layout request",
            [] {
                auto request = std::make_unique<quorvelProtocol::RequestMakeLayout>();
                request->set_units("cm");
                return request;
            },
            "0A 06 2A 04 22 02 63 6D" }),
    qv::test::NameFromWhat());

TEST(InteropTest, refusesTypesTheBottleDoesNotCarry)
{
    const quorvelProtocol::Bottle bottle;
    const google::protobuf::FileDescriptorProto foreign;
    const std::pair<const Message *, const char *> cases[] = {
        { &bottle, "quorvelProtocol.Bottle" },
        { &foreign, "google.protobuf.FileDescriptorProto" },
        { &quorvelProtocol::Bottle_Request::default_instance(), "quorvelProtocol.Bottle.Request" },
        { &quorvelProtocol::Vec2f::default_instance(), "quorvelProtocol.Vec2f" },
    };
    for (const auto &[message, name] : cases) {
        try {
            // The call has to throw; if it returns, the next line records the failure and the loop
            // goes on to the other types.
            interop::packMessage(*message);
            ADD_FAILURE() << name << " was packed";
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(std::string(error.what()),
                std::string("Bottle does not support provided request or response type: ") + name);
        }
    }
}

TEST(InteropTest, findsEachTypeOnItsSideOnly)
{
    const auto &request = quorvelProtocol::Bottle_Request::default_instance();
    const auto &response = quorvelProtocol::Bottle_Response::default_instance();
    // A null field becomes "-", so that hits and misses can be compared in the same way.
    const auto fieldName = [](const Message &container, const std::string &type) {
        const auto *field = interop::findOneofFieldByType(container, type);
        return field ? field->name() : std::string("-");
    };
    EXPECT_EQ(fieldName(request, "quorvelProtocol.RequestItemData"), "itemData");
    EXPECT_EQ(fieldName(request, "quorvelProtocol.RequestRenderParams"), "renderParams");
    EXPECT_EQ(fieldName(response, "quorvelProtocol.RenderParams"), "render");
    EXPECT_EQ(fieldName(response, "quorvelProtocol.ResponseHandshake"), "handshake");
    EXPECT_EQ(fieldName(request, "quorvelProtocol.ResponseOK"), "-");
    EXPECT_EQ(fieldName(response, "quorvelProtocol.RequestHandshake"), "-");
    EXPECT_EQ(fieldName(response, "quorvelProtocol.ResponseItemsList"), "itemsList");
    EXPECT_EQ(fieldName(quorvelProtocol::Vec2f::default_instance(), "quorvelProtocol.Text"), "-");
}

TEST(InteropTest, theFrameLengthIsLittleEndianSixtyFourBits)
{
    EXPECT_EQ(hex(interop::frameHeader(4)), "04 00 00 00 00 00 00 00");
    // 300 is 0x012C: the low byte 2C comes first, then 01, then six zero bytes.
    EXPECT_EQ(hex(interop::frameHeader(300)), "2C 01 00 00 00 00 00 00");
    EXPECT_EQ(hex(interop::frameHeader(0x0102030405060708ull)), "08 07 06 05 04 03 02 01");

    EXPECT_EQ(interop::frameLength(interop::frameHeader(300)), 300);
    EXPECT_EQ(interop::frameLength(interop::frameHeader(0)), 0);
    // A peer may announce any 8 bytes: all ones read as -1, the top bit set as negative.
    EXPECT_EQ(interop::frameLength({ 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff }), -1);
    EXPECT_LT(interop::frameLength({ 0, 0, 0, 0, 0, 0, 0, 0x80 }), 0);
}

TEST(InteropTest, theHandshakeFrameIsTwelveExactBytes)
{
    // The body is packed first because the header needs its size. That size is 4 and leaves out
    // the header's own 8 bytes, which gives the 12 of the whole frame.
    const std::string body = interop::packMessage(quorvelProtocol::RequestHandshake());
    const interop::frame_header_t header = interop::frameHeader(body.size());
    EXPECT_EQ(hex(std::string(header.begin(), header.end()) + body),
        "04 00 00 00 00 00 00 00 0A 02 12 00");
}

} // namespace
