#pragma once

#include "protocol/interop.h"

#include <memory>
#include <string>

namespace quorvelProtocol {
class Bottle_Response;
}

namespace app::dieline::illustrator {

// The field of the response's oneof "data" that carries messages of the full type name
// `typeName`; null when none does. Any thread.
const google::protobuf::FieldDescriptor *findOneofFieldByType(
    const quorvelProtocol::Bottle_Response &response, const std::string &typeName);

// The message of full type name `typeName` that the received Bottle `reply` carries as its
// response; null for a null reply, a reply that is no Bottle, a Bottle carrying a request or
// nothing, and a response holding another message. Any thread.
const google::protobuf::Message *responseMessage(
    const interop::message_ptr &reply, const std::string &typeName);

// The message of type T carried in the response of `reply`, or null; it shares ownership of
// the reply. Any thread.
template <typename T> std::shared_ptr<const T> responseAs(const interop::message_ptr &reply)
{
    static const std::string typeName = T::descriptor()->full_name();
    const auto *found = dynamic_cast<const T *>(responseMessage(reply, typeName));
    return found ? std::shared_ptr<const T>(reply, found) : nullptr;
}

} // namespace app::dieline::illustrator
