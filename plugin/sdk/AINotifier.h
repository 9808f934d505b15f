#pragma once

#include "plugin/sdk/AITypes.h"
#include "plugin/sdk/SPMData.h"

// Notifications the host sends to plug-ins that asked for them, as messages of the caller
// "AI Notifier" with the selector "Notify".

constexpr const char *kAINotifierSuite = "AI Notifier Suite";
constexpr std::int32_t kAINotifierSuiteVersion = 1004;

constexpr const char *kCallerAINotify = "AI Notifier";
constexpr const char *kSelectorAINotify = "Notify";
// Sent once when the host has finished starting.
constexpr const char *kAIApplicationStartedNotifier = "AI Application Started Notifier";

struct AINotifierMessage
{
    SPMessageData d;
    AINotifierHandle notifier;
    const char *type;
    void *notifyData;
};

struct AINotifierSuite
{
    // Asks for notifications of `type`; `name` identifies the request in the host.
    AIErr (*AddNotifier)(
        SPPluginRef plugin, const char *name, const char *type, AINotifierHandle *notifier);
};
