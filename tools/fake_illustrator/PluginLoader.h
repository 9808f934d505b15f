#pragma once

#include "plugin/sdk/SPInterf.h"
#include "tools/fake_illustrator/Host.h"

#include <string>

namespace fake_illustrator {

// One plug-in build loaded into the stand-in host: opened with dlopen, its PluginMain found and
// sent the host's messages. The plug-in's object lives in the message record's globals between
// messages, as the host keeps it. Main thread.
class PluginLoader
{
public:
    // Throws std::runtime_error when the file cannot be loaded or has no PluginMain.
    PluginLoader(Host &host, const std::string &path);
    // Unloads the build; shut it down first.
    ~PluginLoader();
    PluginLoader(const PluginLoader &) = delete;
    PluginLoader &operator=(const PluginLoader &) = delete;

    SPErr startup();
    SPErr shutdown();
    // Sends a notification of `type` when the plug-in asked for that type.
    SPErr notify(const char *type);

private:
    SPErr send(const char *caller, const char *selector, void *message);

    Host &m_host;
    void *m_library = nullptr;
    SPPluginMainFunction m_entry = nullptr;
    SPPluginRef m_ref;
    SPMessageData m_data {};
};

} // namespace fake_illustrator
