/*
 * Picks the message of a wanted type out of a received protobuf Bottle by descriptor and
 * reflection, giving up with null at the first step that does not match. The pointer that
 * responseMessage() returns lies inside the reply, so it is usable only while the reply lives.
 */
#include "app/dieline/illustrator/ResponseLookup.h"

#include "protocol/messages.pb.h"

namespace app::dieline::illustrator {

const google::protobuf::FieldDescriptor *findOneofFieldByType(
    const quorvelProtocol::Bottle_Response &response, const std::string &typeName)
{
    return interop::findOneofFieldByType(response, typeName);
}

const google::protobuf::Message *responseMessage(
    const interop::message_ptr &reply, const std::string &typeName)
{
    const auto *bottle = dynamic_cast<const quorvelProtocol::Bottle *>(reply.get());
    if (!bottle)
        return nullptr;
    // The default response of a Bottle that carries a request (or nothing) holds no message.
    const quorvelProtocol::Bottle_Response &response = bottle->has_response()
        ? bottle->response()
        : quorvelProtocol::Bottle_Response::default_instance();
    const google::protobuf::FieldDescriptor *field = findOneofFieldByType(response, typeName);
    if (!field)
        return nullptr;
    const google::protobuf::Reflection *reflection = response.GetReflection();
    // A field found by type need not be the one that is set. Without this check GetMessage() would
    // return the type's default instance, which looks like a real but empty answer.
    if (!reflection->HasField(response, field))
        return nullptr;
    return &reflection->GetMessage(response, field);
}

} // namespace app::dieline::illustrator
