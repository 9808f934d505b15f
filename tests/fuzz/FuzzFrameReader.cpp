// The link's frame reader fed a stream in pieces of every size: headers split anywhere,
// lengths of every size against a limit, bodies kept or only counted. Whatever the pieces, it
// must find the same frames as a reading of the whole stream at once, never want a byte
// beyond the frame under way, and refuse exactly the lengths outside the limit.
//
// Input: one byte for the limit (0 to 255 bytes, or no limit beyond protobuf's), one byte that
// seeds the piece sizes, then the stream.

#include "protocol/FrameReader.h"
#include "protocol/messages.pb.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

struct sFrame
{
    std::string body;
    bool refused = false;
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The frames of the whole stream, read at once, up to the first refused one; a frame cut
// short by the stream's end is left out.
std::vector<sFrame> readWhole(const std::string &stream, std::int64_t limit)
{
    std::vector<sFrame> frames;
    std::size_t at = 0;
    while (stream.size() - at >= interop::kFrameHeaderSize) {
        interop::frame_header_t header {};
        std::copy_n(stream.begin() + std::ptrdiff_t(at), header.size(), header.begin());
        const std::int64_t length = interop::frameLength(header);
        at += header.size();
        if (length < 0 || length > limit) {
            frames.push_back({ std::string(), true });
            break;
        }
        if (std::uint64_t(length) > stream.size() - at)
            break;
        frames.push_back({ stream.substr(at, std::size_t(length)), false });
        at += std::size_t(length);
    }
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::int64_t limit = data[0] == 255 ? std::numeric_limits<int>::max() : data[0];
    std::uint32_t seed = data[1] | 1u;
    const std::string stream(reinterpret_cast<const char *>(data + 2), size - 2);
    const std::vector<sFrame> expected = readWhole(stream, limit);

    interop::FrameReader reader(limit);
    std::vector<sFrame> found;
    std::size_t at = 0;
    bool keep = true;
    while (at < stream.size() && !reader.refused()) {
        const std::int64_t wanted = reader.wanted();
        check(wanted > 0);
        // Pieces of 1 to 16 bytes mostly, now and then all that is wanted.
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const std::size_t piece = (seed & 7) == 0 ? std::size_t(wanted) : 1 + (seed >> 8) % 16;
        const std::size_t count = std::min(
            { piece, stream.size() - at, std::size_t(std::min<std::int64_t>(wanted, 1 << 20)) });
        const bool begun = reader.begun();
        if (!begun) {
            // Every other frame only counted, as an answer nobody waits for.
            reader.setKeepBody(keep);
            keep = !keep;
        }
        switch (reader.take(stream.data() + at, count)) {
        case interop::FrameReader::eResult::Partial:
            check(reader.begun());
            check(!reader.headerWhole() || reader.received() < reader.announced());
            break;
        case interop::FrameReader::eResult::Refused:
            found.push_back({ std::string(), true });
            break;
        case interop::FrameReader::eResult::Whole: {
            const std::int64_t announced = reader.announced();
            const bool kept = !keep; // flipped above when this frame began
            const interop::FrameBody body = reader.takeBody();
            check(body.size() == (kept ? announced : 0));
            const std::string text = body.toString();
            check(std::int64_t(text.size()) == body.size());
            quorvelProtocol::Bottle bottle;
            (void)body.parseInto(bottle);
            found.push_back({ kept ? text : std::string(), false });
            check(!reader.begun());
            break;
        }
        }
        at += count;
    }

    check(found.size() == expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        check(found[i].refused == expected[i].refused);
        check(found[i].body.empty() || found[i].body == expected[i].body);
    }
    return 0;
}
