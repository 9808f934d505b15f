#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace google::protobuf {
class FieldDescriptor;
class Message;
} // namespace google::protobuf

// Packing and framing of the link messages, shared by Quorvel and the plug-in. Every message
// travels inside one quorvelProtocol::Bottle, and every Bottle in one frame: an 8-byte
// little-endian body length, then the body. Free functions; any thread.
namespace interop {

// What the link sends (any request or response message) and receives (a Bottle, or null when
// there is no answer).
using message_ptr = std::shared_ptr<google::protobuf::Message>;

constexpr std::size_t kFrameHeaderSize = 8;
using frame_header_t = std::array<unsigned char, kFrameHeaderSize>;

// The serialised Bottle carrying a copy of `message` as its request or response, by the
// message's type. Required fields are not checked. Throws std::runtime_error "Bottle does not
// support provided request or response type: <full type name>" for a type neither side of the
// Bottle carries (a Bottle itself, or a message of another schema).
std::string packMessage(const google::protobuf::Message &message);

// The field of the oneof "data" of `container` (a Bottle_Request or Bottle_Response) whose
// message type has the full name `typeName`; null when there is none.
const google::protobuf::FieldDescriptor *findOneofFieldByType(
    const google::protobuf::Message &container, const std::string &typeName);

// The header of a frame whose body is `bodySize` bytes: the size as unsigned 64-bit
// little-endian, on every host.
frame_header_t frameHeader(std::uint64_t bodySize);

// The body length a received header announces, read as signed 64-bit little-endian: a peer
// may announce a negative length, which the reader must refuse.
std::int64_t frameLength(const frame_header_t &header);

} // namespace interop
