#include "plugin/host/Plugin.h"

#include <new>

// The one symbol a plug-in build exports: every message of the host comes in here. Start-up
// makes the plug-in object and keeps it in the message's globals; a failed start-up deletes
// it again and hands the code to the host, which then unloads the plug-in.
extern "C" __attribute__((visibility("default"))) SPErr PluginMain(
    const char *caller, const char *selector, void *message)
{
    auto *data = static_cast<SPMessageData *>(message);
    auto *plugin = static_cast<Plugin *>(data->globals);
    const SPBasicSuite *basic = data->basic;
    // Nothing may leave the plug-in as an exception: the host is not C++.
    try {
        if (basic->IsEqual(caller, kSPInterfaceCaller)) {
            if (basic->IsEqual(selector, kSPInterfaceStartupSelector)) {
                plugin = AllocatePlugin(data->self);
                if (!plugin)
                    return kSPOutOfMemoryError;
                data->globals = plugin;
                const SPErr error
                    = plugin->StartupPlugin(static_cast<SPInterfaceMessage *>(message));
                if (error != kSPNoError) {
                    delete plugin;
                    data->globals = nullptr;
                }
                return error;
            }
            if (basic->IsEqual(selector, kSPInterfaceShutdownSelector)) {
                if (!plugin)
                    return kSPNoError;
                const SPErr error
                    = plugin->ShutdownPlugin(static_cast<SPInterfaceMessage *>(message));
                delete plugin;
                data->globals = nullptr;
                return error;
            }
        }
        return plugin ? plugin->Message(caller, selector, message) : kSPUnhandledMessageError;
    } catch (const std::bad_alloc &) {
        return kSPOutOfMemoryError;
    } catch (...) {
        return SPFourCharCode("CANT");
    }
}
