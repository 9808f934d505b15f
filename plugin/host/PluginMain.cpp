#include "plugin/host/Plugin.h"

#include <new>

namespace {

SPErr startup(SPInterfaceMessage *message)
{
    Plugin *plugin = AllocatePlugin(message->d.self);
    if (!plugin)
        return kSPOutOfMemoryError;
    message->d.globals = plugin;
    SPErr error = kSPNoError;
    try {
        error = plugin->StartupPlugin(message);
    } catch (...) {
        error = SPFourCharCode("CANT");
    }
    if (error != kSPNoError) {
        delete plugin;
        message->d.globals = nullptr;
    }
    return error;
}

SPErr shutdown(SPInterfaceMessage *message)
{
    auto *plugin = static_cast<Plugin *>(message->d.globals);
    if (!plugin)
        return kSPNoError;
    SPErr error = kSPNoError;
    try {
        error = plugin->ShutdownPlugin(message);
    } catch (...) {
        error = SPFourCharCode("CANT");
    }
    delete plugin;
    message->d.globals = nullptr;
    return error;
}

} // namespace

// The one symbol a plug-in build exports: every message of the host comes in here. Start-up
// makes the plug-in object and keeps it in the message's globals; a failed start-up deletes
// it again and hands the code to the host, which then unloads the plug-in.
extern "C" __attribute__((visibility("default"))) SPErr PluginMain(
    const char *caller, const char *selector, void *message)
{
    auto *data = static_cast<SPMessageData *>(message);
    const SPBasicSuite *basic = data->basic;
    // Nothing may leave the plug-in as an exception: the host is not C++.
    try {
        if (basic->IsEqual(caller, kSPInterfaceCaller)) {
            if (basic->IsEqual(selector, kSPInterfaceStartupSelector))
                return startup(static_cast<SPInterfaceMessage *>(message));
            if (basic->IsEqual(selector, kSPInterfaceShutdownSelector))
                return shutdown(static_cast<SPInterfaceMessage *>(message));
        }
        auto *plugin = static_cast<Plugin *>(data->globals);
        return plugin ? plugin->Message(caller, selector, message) : kSPUnhandledMessageError;
    } catch (const std::bad_alloc &) {
        return kSPOutOfMemoryError;
    } catch (...) {
        return SPFourCharCode("CANT");
    }
}
