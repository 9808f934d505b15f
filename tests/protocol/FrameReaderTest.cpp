/*
 * Feeds byte streams to FrameReader and checks how it cuts them into frames: an 8-byte header,
 * then the announced number of body bytes. The reader is driven by a fixed cycle in which the
 * caller asks wanted(), passes at most that many bytes to take(), and on Whole collects the body
 * with takeBody(), which readies the reader for the next header. The later tests cover refused
 * lengths, bodies that are counted but not kept, and bodies large enough to span several storage
 * pieces.
 */
#include "protocol/FrameReader.h"
#include "protocol/interop.h"
#include "protocol/messages.pb.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using interop::FrameReader;

std::string frame(const std::string &body)
{
    const interop::frame_header_t header = interop::frameHeader(body.size());
    return std::string(header.begin(), header.end()) + body;
}

// Takes a signed length so that a test can announce a negative one; -1 goes out as eight bytes of
// 0xff.
std::string header(std::int64_t length)
{
    const interop::frame_header_t bytes = interop::frameHeader(std::uint64_t(length));
    return std::string(bytes.begin(), bytes.end());
}

// Feeds `stream` in pieces of `step` bytes, never more than the reader wants; the bodies of the
// frames that came whole, and whether a header was refused.
struct Fed
{
    std::vector<interop::FrameBody> bodies;
    bool refused = false;
    std::int64_t mostWanted = 0;
};

// Stops at the end of the stream or at the first refused header. With a step of 300, the frame of
// "first" is still taken as 8 bytes and then 5, since wanted() caps each piece.
Fed feed(FrameReader &reader, const std::string &stream, std::size_t step)
{
    Fed fed;
    std::size_t at = 0;
    while (at < stream.size() && !fed.refused) {
        fed.mostWanted = std::max(fed.mostWanted, reader.wanted());
        const auto count
            = std::min<std::size_t>({ step, stream.size() - at, std::size_t(reader.wanted()) });
        switch (reader.take(stream.data() + at, count)) {
        case FrameReader::eResult::Whole:
            // The body has to be taken before the next round: until then wanted() is 0, and the
            // loop would pass empty pieces without moving on.
            fed.bodies.push_back(reader.takeBody());
            break;
        case FrameReader::eResult::Refused:
            fed.refused = true;
            break;
        case FrameReader::eResult::Partial:
            break;
        }
        at += count;
    }
    return fed;
}

std::vector<std::string> texts(const Fed &fed)
{
    std::vector<std::string> all;
    for (const interop::FrameBody &body : fed.bodies)
        all.push_back(body.toString());
    return all;
}

TEST(FrameReaderTest, framesInPiecesOfEverySizeComeOutWholeAndInOrder)
{
    // Four headers and bodies of 5, 0, 300 and 4 bytes make 341 bytes, so the steps run from
    // single bytes to the whole stream. Each header and body gets split at many different places.
    const std::vector<std::string> bodies { "first", "", std::string(300, 'x'), "last" };
    std::string stream;
    for (const std::string &body : bodies)
        stream += frame(body);
    for (std::size_t step = 1; step <= stream.size(); ++step) {
        SCOPED_TRACE(step);
        FrameReader reader(1000);
        const Fed fed = feed(reader, stream, step);
        EXPECT_FALSE(fed.refused);
        EXPECT_EQ(texts(fed), bodies);
        EXPECT_FALSE(reader.begun());
    }
}

// Follows the 13 bytes of one frame in pieces of 3, 5, 2 and 3, which end inside the header, at
// its end, inside the body and at the frame's end.
TEST(FrameReaderTest, wantsNoByteBeyondTheFrameUnderWay)
{
    FrameReader reader(1000);
    EXPECT_EQ(reader.wanted(), 8);
    const std::string bytes = frame("hello");
    EXPECT_EQ(reader.take(bytes.data(), 3), FrameReader::eResult::Partial);
    EXPECT_TRUE(reader.begun());
    EXPECT_FALSE(reader.headerWhole());
    // No length is known until the eighth header byte has come; -1 says so, since 0 is a valid
    // length.
    EXPECT_EQ(reader.announced(), -1);
    EXPECT_EQ(reader.wanted(), 5);
    EXPECT_EQ(reader.take(bytes.data() + 3, 5), FrameReader::eResult::Partial);
    EXPECT_EQ(reader.announced(), 5);
    EXPECT_EQ(reader.wanted(), 5);
    EXPECT_EQ(reader.take(bytes.data() + 8, 2), FrameReader::eResult::Partial);
    EXPECT_EQ(reader.received(), 2);
    EXPECT_EQ(reader.wanted(), 3);
    EXPECT_EQ(reader.take(bytes.data() + 10, 3), FrameReader::eResult::Whole);
    // A whole frame that has not been collected blocks the next one: the reader wants nothing
    // until takeBody(), after which it wants a header's 8 bytes again.
    EXPECT_EQ(reader.wanted(), 0);
    EXPECT_FALSE(reader.begun());
    EXPECT_EQ(reader.takeBody().toString(), "hello");
    EXPECT_EQ(reader.wanted(), 8);
}

struct LengthCase
{
    const char *what;
    std::int64_t length;
    bool refused;
};

void PrintTo(const LengthCase &c, std::ostream *out) { *out << c.what; }

class FrameLengthTest : public ::testing::TestWithParam<LengthCase>
{
};

// The limit itself is still allowed. The refusal comes from the header alone, before any byte of
// the body, so an enormous announced length never leads to storage of that size.
TEST_P(FrameLengthTest, aLengthOutsideTheLimitIsRefusedOnItsHeaderAlone)
{
    FrameReader reader(4096);
    const std::string bytes = header(GetParam().length);
    const auto result = reader.take(bytes.data(), bytes.size());
    EXPECT_EQ(result == FrameReader::eResult::Refused, GetParam().refused);
    EXPECT_EQ(reader.refused(), GetParam().refused);
    if (GetParam().refused) {
        // Nothing more is taken, and nothing was kept for the body.
        EXPECT_EQ(reader.wanted(), 0);
        EXPECT_EQ(reader.received(), 0);
    } else {
        // Holds for the zero length as well: that frame is already whole, and an uncollected whole
        // frame wants 0 bytes.
        EXPECT_EQ(reader.wanted(), GetParam().length);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, FrameLengthTest,
    ::testing::Values(LengthCase { "zero", 0, false }, LengthCase { "at the limit", 4096, false },
        LengthCase { "one above", 4097, true }, LengthCase { "negative", -1, true },
        LengthCase { "two gigabytes", (std::int64_t(1) << 31) - 2, true },
        LengthCase { "the largest", std::numeric_limits<std::int64_t>::max(), true }),
    qv::test::NameFromWhat());

TEST(FrameReaderTest, aZeroLengthFrameIsWholeOnItsHeader)
{
    FrameReader reader(10);
    const std::string bytes = header(0);
    EXPECT_EQ(reader.take(bytes.data(), bytes.size()), FrameReader::eResult::Whole);
    EXPECT_EQ(reader.takeBody().size(), 0);
}

// The 58 bytes go in as 8, 22 and 28. Progress and completion are reported as for a kept body, but
// the body handed out at the end is empty.
TEST(FrameReaderTest, aBodyNotKeptIsCountedAndDropped)
{
    FrameReader reader(100);
    reader.setKeepBody(false);
    const std::string bytes = frame(std::string(50, 'x'));
    EXPECT_EQ(reader.take(bytes.data(), 8), FrameReader::eResult::Partial);
    EXPECT_EQ(reader.take(bytes.data() + 8, 22), FrameReader::eResult::Partial);
    EXPECT_EQ(reader.received(), 22);
    EXPECT_EQ(reader.take(bytes.data() + 30, 28), FrameReader::eResult::Whole);
    EXPECT_EQ(reader.takeBody().size(), 0);
}

// A Bottle carrying a bitmap whose bytes make the serialized body exactly `size` long.
std::string bottleBodyOfSize(std::size_t size, std::string &pixels)
{
    quorvelProtocol::Bottle bottle;
    quorvelProtocol::Bitmap *bitmap
        = bottle.mutable_response()->mutable_itemdata()->mutable_frontrgb();
    bitmap->set_width(1000);
    bitmap->set_height(1000);
    bitmap->set_channels(3);
    // Starts with as many pixels as the whole body may have bytes, which is too many by the size
    // of the fields around them.
    pixels.assign(size, '\0');
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = char(i * 7);
    // The lengths in front of the pixels shrink with them; a few rounds settle.
    std::string body;
    // Each round serializes and then corrects the pixels by the difference: a body 20 bytes too
    // long takes 20 bytes off them. Fewer pixels can shorten the length prefixes too, which leaves
    // a small difference for the next round.
    for (int round = 0; round < 4 && body.size() != size; ++round) {
        bitmap->set_data(pixels);
        // The partial form serializes without checking that required fields are set.
        body = bottle.SerializePartialAsString();
        pixels.resize(pixels.size() + size - body.size());
    }
    // The last correction came after the last serialization, so the message is filled and
    // serialized once more; this also leaves the caller's `pixels` equal to what the body carries.
    bitmap->set_data(pixels);
    body = bottle.SerializePartialAsString();
    EXPECT_EQ(body.size(), size);
    return body;
}

struct PiecesCase
{
    const char *what;
    std::size_t size;
};

void PrintTo(const PiecesCase &c, std::ostream *out) { *out << c.what; }

class FramePiecesTest : public ::testing::TestWithParam<PiecesCase>
{
};

// A body is kept in pieces of a mebibyte.
TEST_P(FramePiecesTest, aBodyOfManyPiecesParsesAsOne)
{
    std::string pixels;
    const std::string body = bottleBodyOfSize(GetParam().size, pixels);

    // The limit is exactly the body's length, the largest the reader accepts.
    FrameReader reader(std::int64_t(body.size()));
    const Fed fed = feed(reader, frame(body), 65536);
    ASSERT_EQ(fed.bodies.size(), 1u);
    // Compared as a whole: a difference of megabytes is no message to print.
    EXPECT_TRUE(fed.bodies[0].toString() == body) << "the body is not the bytes sent";
    quorvelProtocol::Bottle parsed;
    // Parsing has to read on across the edges between pieces, even where one falls inside the
    // pixel data.
    EXPECT_TRUE(fed.bodies[0].parseInto(parsed)) << "the body does not parse whole";
    const std::string &data = parsed.response().itemdata().frontrgb().data();
    EXPECT_EQ(data.size(), pixels.size());
    EXPECT_TRUE(data == pixels) << "the pixels are not those sent";
}

constexpr std::size_t kPiece = std::size_t(1) << 20;

// The sizes lie around the piece edges: a second piece holding a single byte, a last piece filled
// to its end, and 3000000 = 2 * 1048576 + 902848, a third piece partly filled.
INSTANTIATE_TEST_SUITE_P(Sizes, FramePiecesTest,
    ::testing::Values(PiecesCase { "a piece and one byte", kPiece + 1 },
        PiecesCase { "exactly two pieces", 2 * kPiece }, PiecesCase { "three pieces", 3000000 }),
    qv::test::NameFromWhat());

} // namespace
