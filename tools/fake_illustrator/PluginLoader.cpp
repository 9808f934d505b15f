/*
 * Opens a plug-in library, registers it with the host and sends it messages through one entry
 * point. Startup lets the plug-in set its globals, which are kept and handed back with each later
 * message. A notification is sent only for a type on the host's record of that plug-in.
 */
#include "tools/fake_illustrator/PluginLoader.h"

#include "plugin/sdk/AINotifier.h"

#include <algorithm>
#include <stdexcept>

#include <dlfcn.h>

namespace fake_illustrator {

PluginLoader::PluginLoader(Host &host, const std::string &path)
    : m_host(host)
    , m_ref(host.addPlugin(path))
{
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call.
    m_library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library)
        throw std::runtime_error(std::string("Cannot load the plug-in: ") + ::dlerror());
    m_entry = reinterpret_cast<SPPluginMainFunction>(::dlsym(m_library, "PluginMain"));
    // The destructor does not run when the constructor throws, so the library is closed here.
    if (!m_entry) {
        ::dlclose(m_library);
        throw std::runtime_error("The plug-in has no PluginMain: " + path);
    }
    m_data.self = m_ref;
    m_data.basic = const_cast<SPBasicSuite *>(host.basicSuite());
}

PluginLoader::~PluginLoader() { ::dlclose(m_library); }

SPErr PluginLoader::send(const char *caller, const char *selector, void *message)
{
    return m_entry(caller, selector, message);
}

SPErr PluginLoader::startup()
{
    SPInterfaceMessage message { m_data };
    const SPErr error = send(kSPInterfaceCaller, kSPInterfaceStartupSelector, &message);
    // The plug-in writes to the message's copy of the record, so its globals are copied back.
    m_data.globals = message.d.globals;
    return error;
}

SPErr PluginLoader::shutdown()
{
    SPInterfaceMessage message { m_data };
    const SPErr error = send(kSPInterfaceCaller, kSPInterfaceShutdownSelector, &message);
    m_data.globals = message.d.globals;
    return error;
}

SPErr PluginLoader::notify(const char *type)
{
    const Host::sPlugin *record = m_host.plugin(m_ref);
    const auto &types = record->notifierTypes;
    const auto found = std::find(types.begin(), types.end(), type);
    if (found == types.end())
        return kSPNoError;
    AINotifierMessage message {};
    message.d = m_data;
    // Position plus one, so the first type's handle is 1, not null.
    message.notifier = reinterpret_cast<AINotifierHandle>(found - types.begin() + 1);
    message.type = type;
    return send(kCallerAINotify, kSelectorAINotify, &message);
}

} // namespace fake_illustrator
