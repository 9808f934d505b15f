/*
 * Pins down the wire format and the defaults of the generated protocol classes. Some tests build a
 * message and look at its bytes, others parse handmade bytes and look at the fields, above all
 * where required fields are missing. The last one fixes the full type names, by which a type can
 * be looked up at run time.
 */
#include "protocol/messages.pb.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Built from a range, so zero bytes are kept; a plain C string would end at the first one.
std::string bytes(std::initializer_list<unsigned char> values)
{
    return std::string(values.begin(), values.end());
}

TEST(SchemaTest, aMissingRequiredFieldIsLeftOutAndTheMessageIsStillUsed)
{
    quorvelProtocol::Vec2f point;
    point.set_x(1.5);
    std::string wire;
    // The partial call is needed because y is required and not set.
    ASSERT_TRUE(point.SerializePartialToString(&wire));
    // Tag 09 (field 1, 64-bit) and the 8 bytes of 1.5; nothing of y.
    EXPECT_EQ(wire, bytes({ 0x09, 0, 0, 0, 0, 0, 0, 0xf8, 0x3f }));

    quorvelProtocol::Vec2f read;
    // False only reports the missing y: what was read before stays in the message, so x is usable.
    EXPECT_FALSE(read.ParseFromString(wire));
    EXPECT_DOUBLE_EQ(read.x(), 1.5);
    EXPECT_FALSE(read.has_y());
    EXPECT_DOUBLE_EQ(read.y(), 0.0);
}

TEST(SchemaTest, anUnknownStatusReadsAsOkAndNotSet)
{
    // name "a", fullname "", status 7.
    const std::string wire = bytes({ 0x0a, 0x01, 'a', 0x12, 0x00, 0x18, 0x07 });
    quorvelProtocol::ResponseItemData item;
    // An unlisted enum value is moved to the unknown fields, so status counts as missing and its
    // getter gives the default.
    EXPECT_FALSE(item.ParseFromString(wire));
    EXPECT_EQ(item.name(), "a");
    EXPECT_FALSE(item.has_status());
    EXPECT_EQ(item.status(), quorvelProtocol::OK);
    EXPECT_FALSE(item.GetReflection()->GetUnknownFields(item).empty());
}

TEST(SchemaTest, anEmptyBottleIsEmptyOnTheWireAndComplete)
{
    const quorvelProtocol::Bottle bottle;
    EXPECT_TRUE(bottle.SerializeAsString().empty());
    EXPECT_TRUE(bottle.IsInitialized());
    EXPECT_EQ(bottle.letter_case(), quorvelProtocol::Bottle::LETTER_NOT_SET);
}

TEST(SchemaTest, aMakeLayoutRequestIsFieldOneHoldingFieldFive)
{
    quorvelProtocol::Bottle bottle;
    bottle.mutable_request()->mutable_makelayout()->set_units("cm");
    std::string wire;
    ASSERT_TRUE(bottle.SerializePartialToString(&wire));
    // Guards the indexing below.
    ASSERT_GE(wire.size(), 4u);
    // A tag is the field number times 8 plus the wire type, 2 for nested messages and strings:
    // field 1 gives 0x0a, field 5 gives 0x2a.
    EXPECT_EQ(static_cast<unsigned char>(wire[0]), 0x0a);
    EXPECT_EQ(static_cast<unsigned char>(wire[2]), 0x2a);
    // The length counts what follows the tag and the length byte itself; one byte is enough below
    // 128.
    EXPECT_EQ(static_cast<unsigned char>(wire[1]), wire.size() - 2);
}

TEST(SchemaTest, anEmptyMarkersMessageReadsEmptyNamesZeroAndFalse)
{
    quorvelProtocol::Markers markers;
    // Every required field is missing: the parse reports it, and the message is still read.
    EXPECT_FALSE(markers.ParseFromString(std::string()));
    for (const std::string *name :
        { &markers.quorvellayer(), &markers.backsidelayer(), &markers.bottommarker(),
            &markers.topmarker(), &markers.frontmarker(), &markers.backmarker(),
            &markers.quorvelfoilspotcolor(), &markers.cutspotcolor(), &markers.creasespotcolor(),
            &markers.frontnameoverride(), &markers.backnameoverride() }) {
        EXPECT_TRUE(name->empty());
    }
    EXPECT_EQ(markers.linethickness(), 0.0);
    EXPECT_FALSE(markers.overprintdielines());
    EXPECT_FALSE(markers.invisiblemarkers());
}

TEST(SchemaTest, fullTypeNamesCarryThePackage)
{
    EXPECT_EQ(quorvelProtocol::Bottle::descriptor()->full_name(), "quorvelProtocol.Bottle");
    // Nested types are joined by a dot here, though the C++ class name has an underscore.
    EXPECT_EQ(quorvelProtocol::Bottle_Request::descriptor()->full_name(),
        "quorvelProtocol.Bottle.Request");
    EXPECT_EQ(quorvelProtocol::Bottle_Response::descriptor()->full_name(),
        "quorvelProtocol.Bottle.Response");
    EXPECT_EQ(quorvelProtocol::eIlustratorStatus_descriptor()->full_name(),
        "quorvelProtocol.eIlustratorStatus");
}

} // namespace
