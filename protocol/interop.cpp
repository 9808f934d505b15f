#include "protocol/interop.h"

#include "protocol/messages.pb.h"

#include <stdexcept>

namespace interop {

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// The request or response container of `bottle` that carries messages of `typeName`, made
// the Bottle's letter, and its field; both null when neither does.
std::pair<Message *, const FieldDescriptor *> containerFor(
    quorvelProtocol::Bottle &bottle, const std::string &typeName)
{
    Message *request = bottle.mutable_request();
    if (const FieldDescriptor *field = findOneofFieldByType(*request, typeName))
        return { request, field };
    Message *response = bottle.mutable_response();
    if (const FieldDescriptor *field = findOneofFieldByType(*response, typeName))
        return { response, field };
    return { nullptr, nullptr };
}

} // namespace

std::string packMessage(const Message &message)
{
    const std::string &typeName = message.GetDescriptor()->full_name();
    quorvelProtocol::Bottle bottle;
    const auto [container, field] = containerFor(bottle, typeName);
    if (!field) {
        throw std::runtime_error(
            "Bottle does not support provided request or response type: " + typeName);
    }
    Message *carried = container->GetReflection()->MutableMessage(container, field);
    carried->Clear();
    carried->MergeFrom(message);

    // Neither side checks required fields on the wire; a message beyond protobuf's 2 GB limit
    // is logged by the runtime and leaves the bytes empty.
    std::string bytes;
    bottle.SerializePartialToString(&bytes);
    return bytes;
}

const FieldDescriptor *findOneofFieldByType(const Message &container, const std::string &typeName)
{
    const auto *oneof = container.GetDescriptor()->FindOneofByName("data");
    if (!oneof)
        return nullptr;
    for (int i = 0; i < oneof->field_count(); ++i) {
        const FieldDescriptor *field = oneof->field(i);
        const Descriptor *type = field->message_type();
        if (type && type->full_name() == typeName)
            return field;
    }
    return nullptr;
}

frame_header_t frameHeader(std::uint64_t bodySize)
{
    frame_header_t header {};
    for (std::size_t i = 0; i < kFrameHeaderSize; ++i)
        header[i] = static_cast<unsigned char>(bodySize >> (8 * i));
    return header;
}

std::int64_t frameLength(const frame_header_t &header)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < kFrameHeaderSize; ++i)
        value |= std::uint64_t(header[i]) << (8 * i);
    return static_cast<std::int64_t>(value);
}

} // namespace interop
