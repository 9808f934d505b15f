#pragma once

#include "plugin/sdk/AITypes.h"

// Facts about the running host.

constexpr const char *kAIRuntimeSuite = "AI Runtime Suite";

struct AIRuntimeSuite
{
    // The host's version, as major.minor.revision (30.1.2 is Illustrator 2026).
    std::int32_t (*GetAppMajorVersion)();
    std::int32_t (*GetAppMinorVersion)();
    std::int32_t (*GetAppRevisionVersion)();
};
