/*
 * Cuts a byte stream into frames and stores each body in pieces. The caller asks wanted(), reads
 * no more than that, passes the bytes to take(), and on Whole calls takeBody(), which readies the
 * reader for the next header. A refusal is final for the reader.
 */
#include "protocol/FrameReader.h"

#include <google/protobuf/io/zero_copy_stream_impl.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <cassert>
#include <memory>

namespace interop {

namespace {

constexpr std::size_t kPieceSize = std::size_t(1) << 20;

} // namespace

// Fills the last piece before opening another: with 1048000 bytes in it, 4096 more split into 576
// there and 3520 in a new piece.
void FrameBody::append(const char *data, std::size_t count)
{
    m_size += std::int64_t(count);
    while (count > 0) {
        if (m_pieces.empty() || m_pieces.back().size() == kPieceSize)
            m_pieces.emplace_back();
        std::string &piece = m_pieces.back();
        const std::size_t room = std::min(count, kPieceSize - piece.size());
        piece.append(data, room);
        data += room;
        count -= room;
    }
}

bool FrameBody::parseInto(google::protobuf::Message &message) const
{
    if (m_pieces.size() <= 1) {
        const std::string empty;
        const std::string &only = m_pieces.empty() ? empty : m_pieces.front();
        return message.ParsePartialFromArray(only.data(), int(only.size()));
    }
    using google::protobuf::io::ArrayInputStream;
    using google::protobuf::io::ZeroCopyInputStream;
    // `streams` owns the inputs and `parts` only points at them. Both must outlive `whole`, which
    // reads through them, so they are declared before it.
    std::vector<std::unique_ptr<ArrayInputStream>> streams;
    std::vector<ZeroCopyInputStream *> parts;
    for (const std::string &piece : m_pieces) {
        streams.push_back(std::make_unique<ArrayInputStream>(piece.data(), int(piece.size())));
        parts.push_back(streams.back().get());
    }
    google::protobuf::io::ConcatenatingInputStream whole(parts.data(), int(parts.size()));
    return message.ParsePartialFromZeroCopyStream(&whole);
}

std::string FrameBody::toString() const
{
    std::string whole;
    whole.reserve(std::size_t(m_size));
    for (const std::string &piece : m_pieces)
        whole += piece;
    return whole;
}

FrameReader::FrameReader(std::int64_t limit)
    : m_limit(limit)
{ }

std::int64_t FrameReader::wanted() const
{
    if (m_refused || m_whole)
        return 0;
    if (!headerWhole())
        return std::int64_t(kFrameHeaderSize - m_headerBytes);
    return m_length - m_received;
}

FrameReader::eResult FrameReader::take(const char *data, std::size_t count)
{
    // A surplus would carry m_received past m_length, and the equality test below would not see
    // the frame's end.
    assert(std::int64_t(count) <= wanted() && "take no more than wanted()");
    if (m_refused)
        return eResult::Refused;
    if (!headerWhole()) {
        const std::size_t part = std::min(count, kFrameHeaderSize - m_headerBytes);
        std::copy(data, data + part, m_header.begin() + std::ptrdiff_t(m_headerBytes));
        m_headerBytes += part;
        data += part;
        count -= part;
        if (!headerWhole())
            return eResult::Partial;
        m_length = frameLength(m_header);
        // With the default limit of 0 only empty frames pass.
        if (m_length < 0 || m_length > m_limit) {
            m_refused = true;
            return eResult::Refused;
        }
    }
    if (count > 0) {
        if (m_keepBody)
            m_body.append(data, count);
        // Counted even when the body is not kept, since the count alone tells where the frame
        // ends.
        m_received += std::int64_t(count);
    }
    // Also reached with no body bytes, right after the header: an announced length of 0 is Whole
    // at once, while 10 gives Partial and wanted() returns 10.
    m_whole = m_received == m_length;
    return m_whole ? eResult::Whole : eResult::Partial;
}

FrameBody FrameReader::takeBody()
{
    assert(m_whole && "take a body only once its frame is whole");
    FrameBody body = std::move(m_body);
    // Moving copies the plain m_size and leaves the old count behind, so a fresh body is assigned.
    // The limit and the keep setting carry over to the next frame.
    m_body = FrameBody();
    m_headerBytes = 0;
    m_length = 0;
    m_received = 0;
    m_whole = false;
    return body;
}

} // namespace interop
