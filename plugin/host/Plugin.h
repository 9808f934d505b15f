#pragma once

#include "plugin/sdk/AINotifier.h"
#include "plugin/sdk/SPInterf.h"

#include <cstddef>

// The base of the plug-in object that PluginMain makes at start-up and deletes at shut-down:
// acquires the host suites, gives the host the plug-in's name, asks to be told when the host
// has started, and dispatches the host's other messages. Main thread.
class Plugin
{
public:
    static constexpr std::size_t kMaxStringLength = 256;

    explicit Plugin(SPPluginRef pluginRef);
    virtual ~Plugin();
    Plugin(const Plugin &) = delete;
    Plugin &operator=(const Plugin &) = delete;

    // Acquires the suites (Suites.h), names the plug-in to the host and registers the
    // application-started notifier under that name; the host's code of the first failure.
    virtual SPErr StartupPlugin(SPInterfaceMessage *message);
    // Releases the suites.
    virtual SPErr ShutdownPlugin(SPInterfaceMessage *message);
    // Every message other than start-up and shut-down. Notifications reach Notify inside a
    // silent modification scope; anything else is not handled.
    virtual SPErr Message(const char *caller, const char *selector, void *message);
    virtual SPErr Notify(AINotifierMessage *message);

    SPPluginRef pluginRef() const { return fPluginRef; }
    const char *pluginName() const { return fPluginName; }

protected:
    // Copied into the name buffer, cut to its size.
    void SetPluginName(const char *name);

    SPPluginRef fPluginRef;
    char fPluginName[kMaxStringLength];
    AINotifierHandle fAppStartedNotifier = nullptr;
};

// Made by the plug-in: the object PluginMain keeps while the plug-in is loaded; null when it
// cannot be made.
Plugin *AllocatePlugin(SPPluginRef pluginRef);
