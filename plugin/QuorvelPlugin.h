#pragma once

#include "plugin/PluginException.h"
#include "plugin/host/Plugin.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <string>

namespace quorvelProtocol {
class RequestItemData;
class RequestMakeLayout;
} // namespace quorvelProtocol

namespace toolbox::error {
struct event;
} // namespace toolbox::error

namespace toolbox::interop {
class communicator;
} // namespace toolbox::interop

// The plug-in object: opens the log, reads the preferences, refuses hosts of another major
// version, starts the link client and answers each request that comes through it. Main thread.
class QuorvelPlugin : public Plugin
{
public:
    explicit QuorvelPlugin(SPPluginRef pluginRef);
    ~QuorvelPlugin() override;

    // 0 when started; "!VER" for a host of another major version, "CANT" for any other
    // failure. A bad port preference is logged and returns 0: the plug-in stays loaded without
    // a link.
    SPErr StartupPlugin(SPInterfaceMessage *message) override;
    SPErr ShutdownPlugin(SPInterfaceMessage *message) override;

    // A serialised request Bottle to a serialised response Bottle; a failure becomes a Text
    // reply and a warning event. Never throws.
    std::string processMessage(const std::string &requestBytes);

    // The context, an empty line, a header and the exception's chain, outermost first, one
    // "- " line per level.
    static std::string makeErrorText(const std::string &context, const PluginException &e);
    static std::string makeErrorText(const std::string &context, const std::exception &e);

    // The largest serialised reply: protobuf's limit of 2 GiB less one byte unless set lower.
    static void setMaxReplySize(std::size_t bytes);

private:
    struct sHostVersion
    {
        int major;
        int minor;
        int revision;
    };

    static void initLogAndSettings();
    static void onErrorEvent(const toolbox::error::event &event);
    static sHostVersion hostVersion();
    void startLink();

    std::string handleHandshake();
    std::string handleItemsList();
    std::string handleItemData(const quorvelProtocol::RequestItemData &request);
    std::string handleMakeLayout(const quorvelProtocol::RequestMakeLayout &request);
    std::string handleRenderParams();

    static std::size_t s_maxReplySize;

    std::shared_ptr<toolbox::interop::communicator> m_client;
};
