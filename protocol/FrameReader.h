#pragma once

#include "protocol/interop.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace google::protobuf {
class Message;
}

namespace interop {

// The body of one frame, kept in the pieces it arrived in: a long body is never copied whole
// while it grows, and no piece is larger than a megabyte.
class FrameBody
{
public:
    std::int64_t size() const { return m_size; }
    void append(const char *data, std::size_t count);
    // Fills `message` from the body as far as it parses (required fields unchecked, as the
    // link reads every body); whether all of it parsed.
    bool parseInto(google::protobuf::Message &message) const;
    // The body in one piece.
    std::string toString() const;

private:
    std::vector<std::string> m_pieces;
    std::int64_t m_size = 0;
};

// Assembles the frames of a stream (an 8-byte little-endian length, then the body) from bytes
// as they arrive, in pieces of any size. A header announcing a negative length or one above
// the limit is refused as soon as it is whole, before anything is kept for its body; the body
// grows only by the bytes that came. One thread.
class FrameReader
{
public:
    enum class eResult { Partial, Whole, Refused };

    explicit FrameReader(std::int64_t limit = 0);

    // The longest body a frame may announce; applies to every header completed from now on.
    void setLimit(std::int64_t limit) { m_limit = limit; }
    std::int64_t limit() const { return m_limit; }
    // Whether bodies are kept (the default) or only counted: an answer nobody waits for any
    // more is read to its end and dropped.
    void setKeepBody(bool keep) { m_keepBody = keep; }

    // How many bytes the frame under way still needs: the rest of its header, else the rest of
    // its body. Reading no more than this leaves the next frame's bytes where they are.
    std::int64_t wanted() const;
    // Takes `count` bytes, at most `wanted()`. Whole: a frame is complete (its body is ready to
    // take). Refused: the header announced a length that is not accepted; the reader stays so.
    eResult take(const char *data, std::size_t count);

    // Some bytes of a frame have come and the frame is not complete.
    bool begun() const { return m_headerBytes > 0 && !m_whole; }
    bool headerWhole() const { return m_headerBytes == kFrameHeaderSize; }
    // The length the header announced; -1 until the header is whole.
    std::int64_t announced() const { return headerWhole() ? m_length : -1; }
    // Body bytes taken so far, kept or not.
    std::int64_t received() const { return m_received; }
    bool refused() const { return m_refused; }

    // After Whole: the frame's body (empty when not kept); the reader waits for the next frame.
    FrameBody takeBody();

private:
    std::int64_t m_limit;
    bool m_keepBody = true;
    frame_header_t m_header {};
    std::size_t m_headerBytes = 0;
    std::int64_t m_length = 0;
    std::int64_t m_received = 0;
    bool m_whole = false;
    bool m_refused = false;
    FrameBody m_body;
};

} // namespace interop
