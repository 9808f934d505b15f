/*
 * Carries the plug-in object from start-up to shut-down: the suites come first, since naming the
 * plug-in and adding the notifier both call through them. The name must be set before
 * StartupPlugin, which passes it to the host twice.
 */
#include "plugin/host/Plugin.h"

#include "plugin/DocumentModificationScope.h"
#include "plugin/host/Suites.h"

#include <cstring>

Plugin::Plugin(SPPluginRef pluginRef)
    : fPluginRef(pluginRef)
{
    fPluginName[0] = '\0';
}

// A refused start-up deletes the object without shutting it down: what it acquired goes here.
Plugin::~Plugin() { plugin::host::releaseSuites(); }

void Plugin::SetPluginName(const char *name)
{
    std::strncpy(fPluginName, name, kMaxStringLength - 1);
    // strncpy writes no terminator when the name fills the 255 characters it may copy.
    fPluginName[kMaxStringLength - 1] = '\0';
}

SPErr Plugin::StartupPlugin(SPInterfaceMessage *message)
{
    if (SPErr error = plugin::host::acquireSuites(message->d.basic))
        return error;
    if (SPErr error = sSPPlugins->SetPluginName(fPluginRef, fPluginName))
        return error;
    return sAINotifier->AddNotifier(
        fPluginRef, fPluginName, kAIApplicationStartedNotifier, &fAppStartedNotifier);
}

SPErr Plugin::ShutdownPlugin(SPInterfaceMessage *)
{
    // Clears the list of acquired suites, so the destructor's later call has none left to release.
    plugin::host::releaseSuites();
    return kSPNoError;
}

SPErr Plugin::Message(const char *caller, const char *selector, void *message)
{
    if (sSPBasic && sSPBasic->IsEqual(caller, kCallerAINotify)
        && sSPBasic->IsEqual(selector, kSelectorAINotify)) {
        // Lives until Notify has returned.
        DocumentModificationScope scope(fPluginRef, false);
        return Notify(static_cast<AINotifierMessage *>(message));
    }
    return kSPUnhandledMessageError;
}

SPErr Plugin::Notify(AINotifierMessage *) { return kSPNoError; }
