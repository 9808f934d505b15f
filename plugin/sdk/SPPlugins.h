#pragma once

#include "plugin/sdk/SPTypes.h"

// The host's registry of loaded plug-ins.

constexpr const char *kSPPluginsSuite = "SP Plugins Suite";
constexpr std::int32_t kSPPluginsSuiteVersion = 6;

struct SPPluginsSuite
{
    // The name under which the host lists the plug-in; the text is copied.
    SPErr (*SetPluginName)(SPPluginRef plugin, const char *name);
};
