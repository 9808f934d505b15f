#pragma once

#include "plugin/sdk/SPMData.h"

// The messages that load and unload a plug-in: caller "SP Interface" with the selector
// "Startup" once after loading, "Shutdown" once before unloading.

constexpr const char *kSPInterfaceCaller = "SP Interface";
constexpr const char *kSPInterfaceStartupSelector = "Startup";
constexpr const char *kSPInterfaceShutdownSelector = "Shutdown";

struct SPInterfaceMessage
{
    SPMessageData d;
};

// The plug-in's entry point, exported under this name: every message of the host comes in
// here. Returns the message's error code (0 for success).
extern "C" typedef SPErr (*SPPluginMainFunction)(
    const char *caller, const char *selector, void *message);
