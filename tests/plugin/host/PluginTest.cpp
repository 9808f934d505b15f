/*
 * Drives a plug-in through start-up, a notification and shutdown against a fake host. The start-up
 * message carries the plug-in's reference and the basic suite, and the tests then compare the
 * host's counts of acquired suites and its recorded calls with what is expected at that point.
 * Suites taken at start-up are given back by the shutdown, or by the destructor when the start-up
 * failed.
 */
#include "plugin/host/Plugin.h"
#include "plugin/host/Suites.h"
#include "tools/fake_illustrator/Host.h"
#include "tools/fake_illustrator/Suites.h"

#include <gtest/gtest.h>

#include <algorithm>

using fake_illustrator::Host;

namespace {

class NotifiedPlugin : public Plugin
{
public:
    explicit NotifiedPlugin(SPPluginRef ref)
        : Plugin(ref)
    {
        SetPluginName("Quorvel");
    }
    SPErr Notify(AINotifierMessage *message) override
    {
        notifiedType = message->type;
        // The context is pushed only while the notification is handled, so its depth has to be
        // read here.
        depthInside = Host::current().contextDepth();
        return kNoErr;
    }

    std::string notifiedType;
    // Still -1 after a message when Notify() never ran.
    int depthInside = -1;
};

class PluginTest : public ::testing::Test
{
protected:
    SPInterfaceMessage startupMessage()
    {
        SPInterfaceMessage message {};
        message.d.self = ref;
        message.d.basic = const_cast<SPBasicSuite *>(host.basicSuite());
        return message;
    }
    int acquiredTotal() const
    {
        int total = 0;
        for (const auto &suite : fake_illustrator::offeredSuites())
            total += host.acquiredCount(suite.name);
        return total;
    }

    Host host;
    // Declared after `host`, which must exist before a plug-in can be added to it.
    SPPluginRef ref = host.addPlugin("quorvel-3-2026");
};

TEST_F(PluginTest, startUpAcquiresTheImportsAndNamesThePlugin)
{
    NotifiedPlugin plugin(ref);
    SPInterfaceMessage message = startupMessage();
    ASSERT_EQ(plugin.StartupPlugin(&message), kSPNoError);
    EXPECT_EQ(plugin::host::importedSuites().size(), 40u);
    // The imports and the base's own: plug-in registry, notifier and context.
    EXPECT_EQ(acquiredTotal(), 43);
    EXPECT_NE(sAIRuntime, nullptr);
    EXPECT_NE(sAIUndo, nullptr);
    EXPECT_EQ(host.plugin(ref)->name, "Quorvel");
    EXPECT_EQ(host.plugin(ref)->notifierTypes,
        std::vector<std::string> { kAIApplicationStartedNotifier });

    EXPECT_EQ(plugin.ShutdownPlugin(&message), kSPNoError);
    EXPECT_EQ(acquiredTotal(), 0);
    EXPECT_EQ(sAIRuntime, nullptr);
}

TEST_F(PluginTest, aMissingImportFailsTheStartUpAndReleasesTheRest)
{
    host.withholdSuite("AI Art Set Generator Suite");
    {
        NotifiedPlugin plugin(ref);
        SPInterfaceMessage message = startupMessage();
        EXPECT_EQ(plugin.StartupPlugin(&message), kSPSuiteNotFoundError);
        // The failed start-up still holds the suites it did acquire; leaving the block destroys
        // the plug-in, which releases them.
        EXPECT_GT(acquiredTotal(), 0);
    }
    EXPECT_EQ(acquiredTotal(), 0);
}

TEST_F(PluginTest, notificationsRunInsideASilentScope)
{
    NotifiedPlugin plugin(ref);
    SPInterfaceMessage message = startupMessage();
    ASSERT_EQ(plugin.StartupPlugin(&message), kSPNoError);
    // Forgets the calls of the start-up, so that the exact list below holds only those of the
    // notification.
    host.clearCalls();

    AINotifierMessage notification {};
    notification.d = message.d;
    notification.type = kAIApplicationStartedNotifier;
    EXPECT_EQ(plugin.Message(kCallerAINotify, kSelectorAINotify, &notification), kSPNoError);
    EXPECT_EQ(plugin.notifiedType, kAIApplicationStartedNotifier);
    // Depth 1 is the one context pushed around Notify(), which is popped again afterwards.
    EXPECT_EQ(plugin.depthInside, 1);
    EXPECT_EQ(host.calls(),
        (std::vector<std::string> { "AIUndoSuite::SetSilent", "AIContextSuite::PushAppContext",
            "AIContextSuite::PopAppContext" }));

    // A caller and selector the plug-in does not handle are answered with an error code.
    EXPECT_EQ(plugin.Message("AI Menu", "Go", &notification), kSPUnhandledMessageError);
    plugin.ShutdownPlugin(&message);
}

} // namespace
