/*
 * Ties Illustrator's plug-in life cycle to the link with the Quorvel application. Start-up
 * prepares log and settings, checks the host's version and opens the client; from then on each
 * request arrives as bytes in processMessage, which parses it, picks a handler and returns the
 * packed reply. Handlers signal failure by throwing, and processMessage turns the whole chain of
 * nested causes into a text reply. The marker settings are shared state that the item data and
 * layout handlers assign before their helpers run. Shutdown stops the client first, then takes
 * down what its requests rely on.
 */
#include "plugin/QuorvelPlugin.h"

#include "plugin/BuildConstants.h"
#include "plugin/FetchDocumentHelper.h"
#include "plugin/Log.h"
#include "plugin/MakeLayoutHelper.h"
#include "plugin/api/rendering/testRenderParams.h"
#include "plugin/aux/MarkerSettings.h"
#include "plugin/host/Suites.h"
#include "plugin/toolbox/interop/communicator.h"
#include "plugin/toolbox/network/network.h"
#include "plugin/toolbox/settings.h"
#include "protocol/interop.h"
#include "protocol/messages.pb.h"
#include "toolbox/error/report.h"
#include "toolbox/logger/log.h"

#include <cctype>
#include <chrono>
#include <climits>
#include <new>
#include <stdexcept>
#include <thread>

namespace {

constexpr int kDefaultPort = 41998;
// The ports a plug-in accepts from the preference; Quorvel itself takes any number.
constexpr int kLowestPort = 1024;
constexpr int kHighestPort = 65534;

// Room for the Bottle and response around the answer: field tags and length varints.
constexpr std::size_t kBottleOverhead = 32;

std::string pluginVersion()
{
    return std::to_string(plugin::build::kVersionMajor) + "."
        + std::to_string(plugin::build::kVersionMinor) + "."
        + std::to_string(plugin::build::kVersionRevision);
}

std::string detailsHeader(const std::string &context)
{
    return context + "\n\nTechnical details to share with the support team:\n";
}

// Declared ahead because the two functions call each other: this one finds out what kind of
// exception it holds, appendLevels descends into what a standard exception carries.
void appendChain(std::string &text, const std::exception_ptr &failure);

// `e` and what it carries nested, one "- text" line per level, outermost first.
void appendLevels(std::string &text, const std::exception &e)
{
    text += "- " + std::string(e.what()) + "\n";
    try {
        // Does nothing when `e` carries no nested exception, which ends the recursion. What it
        // throws may be a PluginException, hence the catch of everything and the detour through
        // appendChain.
        std::rethrow_if_nested(e);
    } catch (...) {
        appendChain(text, std::current_exception());
    }
}

// An exception_ptr can only be examined by rethrowing it. A PluginException ends the chain, as it
// carries nothing further. An artboard failure during a push thus reads as three lines: makeScene,
// checkArtboard, then the host's error.
void appendChain(std::string &text, const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PluginException &e) {
        text += "- " + e.message() + "\n";
    } catch (const std::exception &e) {
        appendLevels(text, e);
    } catch (...) {
        text += "- Unknown exception type\n";
    }
}

} // namespace

// The largest reply in bytes that handleItemData lets through, shared by the whole class and
// changed by setMaxReplySize.
std::size_t QuorvelPlugin::s_maxReplySize = INT_MAX;

// Returns null when the memory for the object cannot be had; an exception from the constructor
// itself would still get out.
Plugin *AllocatePlugin(SPPluginRef pluginRef)
{
    return new (std::nothrow) QuorvelPlugin(pluginRef);
}

// Runs before initLogAndSettings, so nothing can be logged from here yet.
QuorvelPlugin::QuorvelPlugin(SPPluginRef pluginRef)
    : Plugin(pluginRef)
{
    aux::MarkerSettings::instance().setPluginRef(pluginRef);
    SetPluginName("Quorvel");
}

// Covers the case that ShutdownPlugin has not run; after it the pointer is already empty and the
// reset does nothing.
QuorvelPlugin::~QuorvelPlugin() { m_client.reset(); }

// Does its work once per process. The flag is set on the last line, so if a step throws, the next
// call starts again from the top.
void QuorvelPlugin::initLogAndSettings()
{
    static bool done = false;
    if (done)
        return;
    toolbox::logger::log::instance().initialize(
        std::string("Quorvel/quorvel-plugin-") + plugin::build::label() + "-Intel" + ".txt",
        toolbox::logger::log::Temporary);
    // Added after the log is initialised, because the handler writes to it.
    toolbox::error::dispatcher::instance().addHandler(&QuorvelPlugin::onErrorEvent);
    toolbox::network::initialize();
    toolbox::settings::instance().initialize("Quillbarrow", "Quorvel");
    plugin::log::info() << "Quorvel Plugin version " << pluginVersion()
                        << ", running on Illustrator " << plugin::build::label()
                        << " (Intel processor)";
    done = true;
}

void QuorvelPlugin::onErrorEvent(const toolbox::error::event &event)
{
    // Looks at the fatal flag alone, so a warning such as the one processMessage reports is logged
    // as non-fatal.
    plugin::log::error() << "Error dispatcher got "
                         << ((event.flags & toolbox::error::event::kFatal) ? "fatal" : "non-fatal")
                         << " event at location '" << event.location
                         << "' message = " << event.details;
}

QuorvelPlugin::sHostVersion QuorvelPlugin::hostVersion()
{
    // The suite pointer is checked on each call, so a missing suite becomes a readable error
    // instead of a null dereference.
    if (!sAIRuntime)
        throw PluginException("AI Runtime Suite is not available");
    return { sAIRuntime->GetAppMajorVersion(), sAIRuntime->GetAppMinorVersion(),
        sAIRuntime->GetAppRevisionVersion() };
}

SPErr QuorvelPlugin::StartupPlugin(SPInterfaceMessage *message)
{
    try {
        // Comes first so that failures in the steps below can be logged.
        initLogAndSettings();
        plugin::log::info() << "StartupPlugin() called";
        if (const SPErr error = Plugin::StartupPlugin(message))
            throw PluginException(error, "Plugin::StartupPlugin() failed");

        const sHostVersion host = hostVersion();
        plugin::log::info() << "Illustrator version " << host.major << "." << host.minor << "."
                            << host.revision;
        // Checked before startLink, so no connection is opened under a version the plug-in was not
        // built for. The code adds " (error code '!VER')" to the message and is also what the host
        // gets back.
        if (host.major != plugin::build::hostMajorVersion()) {
            throw PluginException(SPFourCharCode("!VER"),
                "Unsupported illustrator version: " + std::to_string(host.major)
                    + ", this plugin needs version "
                    + std::to_string(plugin::build::hostMajorVersion()));
        }
        startLink();
        plugin::log::info() << "StartupPlugin() is done without errors";
        return kSPNoError;
    } catch (const PluginException &e) {
        plugin::log::error() << "StartupPlugin() failed. Error code is: " << e.code()
                             << ". The reason is: " << e.message();
        return e.code();
    } catch (const std::exception &e) {
        plugin::log::error() << "StartupPlugin() failed with error: " << e.what();
        // A standard exception carries no host error code, so a general one is returned in its
        // place.
        return kCantHappenErr;
    }
}

void QuorvelPlugin::startLink()
{
    const int port = toolbox::settings::instance().readInt("NetworkPort3", kDefaultPort);
    // Both limits are accepted: 1024 and 65534 pass, 1023 and 65535 are refused.
    if (port < kLowestPort || port > kHighestPort)
        throw PluginException("Invalid 'NetworkPort' value: " + std::to_string(port));
    // The handler set below captures `this`, so the client must not outlive the plug-in;
    // ShutdownPlugin and the destructor both let go of it.
    m_client = std::make_shared<toolbox::interop::communicator>(port);
    // No request reaches the handler before it is set: the client hands every request to the
    // main thread, which is busy here until start-up returns.
    m_client->onMessage = [this](const std::string &request) { return processMessage(request); };
}

SPErr QuorvelPlugin::ShutdownPlugin(SPInterfaceMessage *message)
{
    plugin::log::info() << "ShutdownPlugin() is started";
    // The client goes first because it uses the network and its requests read the marker settings,
    // both of which are taken down right after. The pointer is empty when start-up failed before
    // the link was made.
    if (m_client) {
        plugin::log::info() << "Stopping network client";
        m_client.reset();
        plugin::log::info() << "Network client stopped";
    }
    toolbox::network::finalize();
    aux::MarkerSettings::release();
    plugin::log::info() << "Calling Plugin::ShutdownPlugin()";
    const SPErr result = Plugin::ShutdownPlugin(message);
    plugin::log::info() << "ShutdownPlugin() is done";
    return result;
}

// Works in two stages: the first try parses and dispatches, the second builds an error reply from
// whatever escaped the first.
std::string QuorvelPlugin::processMessage(const std::string &requestBytes)
{
    // Set just before each handler is called, so that a failure can be introduced by what was
    // being attempted.
    std::string context;
    std::exception_ptr failure;
    try {
        quorvelProtocol::Bottle bottle;
        // Whatever parsed is dispatched: only a Bottle without a request is refused.
        bottle.ParsePartialFromString(requestBytes);
        if (bottle.letter_case() != quorvelProtocol::Bottle::kRequest)
            throw std::runtime_error("Received Bottle has no request.");
        const quorvelProtocol::Bottle_Request &request = bottle.request();
        switch (request.data_case()) {
        case quorvelProtocol::Bottle_Request::kHandshake:
            context = "Failed to establish communication with the Illustrator plugin";
            return handleHandshake();
        case quorvelProtocol::Bottle_Request::kItemsList:
            context = "Failed to fetch items list from the Illustrator plugin";
            return handleItemsList();
        case quorvelProtocol::Bottle_Request::kItemData:
            context = "Failed to fetch dieline and/or art from the Illustrator plugin";
            return handleItemData(request.itemdata());
        case quorvelProtocol::Bottle_Request::kMakeLayout:
            context = "Failed to create layout with the Illustrator plugin";
            return handleMakeLayout(request.makelayout());
        case quorvelProtocol::Bottle_Request::kRenderParams:
            context = "Failed to set rendering parameter from the Illustrator plugin";
            return handleRenderParams();
        default:
            throw std::runtime_error("Unknown message received from 'Quorvel' app.");
        }
    } catch (...) {
        // Kept as a pointer so that the reply is built outside this catch block, under a try of
        // its own.
        failure = std::current_exception();
    }
    try {
        // The same text goes to the error report and, as an ordinary Text message, to the
        // application.
        std::string text = detailsHeader(context);
        appendChain(text, failure);
        toolbox::error::report(text, text,
            toolbox::error::location(
                "std::string QuorvelPlugin::processMessage(const std::string &)",
                std::this_thread::get_id()),
            toolbox::error::event::kWarning);
        quorvelProtocol::Text reply;
        reply.set_data(text);
        return interop::packMessage(reply);
    } catch (const std::exception &e) {
        // No reply at all: the client then closes the connection, and Quorvel learns that the
        // request failed.
        plugin::log::error() << "Cannot make an error reply: " << e.what();
        return std::string();
    }
}

// A PluginException holds nothing nested, so a single line is enough.
std::string QuorvelPlugin::makeErrorText(const std::string &context, const PluginException &e)
{
    return detailsHeader(context) + "- " + e.message() + "\n";
}

// Lists the exception and every cause nested in it, one line each.
std::string QuorvelPlugin::makeErrorText(const std::string &context, const std::exception &e)
{
    std::string text = detailsHeader(context);
    appendLevels(text, e);
    return text;
}

std::string QuorvelPlugin::handleHandshake()
{
    plugin::log::info() << "'Handshake' command received";
    std::string label = plugin::build::label();
    for (char &c : label)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const sHostVersion host = hostVersion();
    quorvelProtocol::ResponseHandshake reply;
    reply.set_app("Illustrator " + label);
    reply.set_version(pluginVersion());
    reply.set_details("Illustrator " + label + " " + std::to_string(64) + " bit\nVersion "
        + std::to_string(host.major) + "." + std::to_string(host.minor) + "."
        + std::to_string(host.revision) + "\nQuorvel Plugin version " + pluginVersion());
    return interop::packMessage(reply);
}

std::string QuorvelPlugin::handleItemsList()
{
    quorvelProtocol::Text reply;
    reply.set_data("Not supported.");
    return interop::packMessage(reply);
}

void QuorvelPlugin::setMaxReplySize(std::size_t bytes) { s_maxReplySize = bytes; }

std::string QuorvelPlugin::handleItemData(const quorvelProtocol::RequestItemData &request)
{
    aux::MarkerSettings::instance().assign(
        request.has_markers() ? request.markers() : quorvelProtocol::Markers());
    plugin::log::info() << "'ItemData' command received";
    quorvelProtocol::ResponseItemData response;
    response.set_status(quorvelProtocol::OK);
    const auto started = std::chrono::steady_clock::now();
    {
        FetchDocumentHelper helper(request.render(), request.needbackside());
        helper.fetchScene();
        helper.fillResponse(response);
    }
    plugin::log::silent() << "Fetching rasters took "
                          << std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - started)
                                 .count()
                          << "ms";
    // Protobuf cannot serialise a message beyond its limit and would give an empty frame: the
    // application learns the size instead.
    const std::size_t size = response.ByteSizeLong() + kBottleOverhead;
    if (size > s_maxReplySize) {
        throw std::runtime_error("The answer of " + std::to_string(size)
            + " bytes is too large to send: at most " + std::to_string(s_maxReplySize)
            + " bytes fit into one message. Lower the resolution or the maximum size of the "
              "artwork.");
    }
    return interop::packMessage(response);
}

std::string QuorvelPlugin::handleMakeLayout(const quorvelProtocol::RequestMakeLayout &request)
{
    aux::MarkerSettings::instance().assign(
        request.has_markers() ? request.markers() : quorvelProtocol::Markers());
    plugin::log::info() << "'Make layout' command received";
    MakeLayoutHelper helper(
        request.dieline(), request.name(), request.units(), request.makebackside());
    helper.makeScene();
    return interop::packMessage(quorvelProtocol::ResponseOK());
}

std::string QuorvelPlugin::handleRenderParams()
{
    return interop::packMessage(api::testRenderParams());
}
