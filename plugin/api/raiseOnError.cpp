/*
 * Turns a host error code into an exception; kNoErr simply returns.
 */
#include "plugin/api/raiseOnError.h"

#include "plugin/PluginException.h"

namespace api {

void raiseOnError(AIErr code, const std::string &text)
{
    if (code != kNoErr)
        throw PluginException(code, text);
}

} // namespace api
