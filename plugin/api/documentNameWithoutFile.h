#pragma once

#include "plugin/sdk/AIUnicodeString.h"

namespace api {

// What names the current document when its file path cannot be read: in the builds for hosts
// 25 and later its cloud name when it is a cloud document ("Cloud Document" when that name
// cannot be read) and nothing otherwise; "Cloud Document" in the build for host 24; "Unknown"
// in older ones.
ai::UnicodeString documentNameWithoutFile();

} // namespace api
