#pragma once

#include "plugin/sdk/AITypes.h"

#include <string>

namespace api {

// Throws PluginException(code, text) when a host call returned an error.
void raiseOnError(AIErr code, const std::string &text);

} // namespace api
