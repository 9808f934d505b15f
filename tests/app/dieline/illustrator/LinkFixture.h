#pragma once

#include "app/dieline/illustrator/IllustratorDataProvider.h"
#include "tests/app/dieline/illustrator/LinkTestSupport.h"
#include "tests/app/dieline/illustrator/ScriptedPeer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qv::test {

// A link server and the scripted plug-ins that connect to it. The server goes first at the
// end, so peers that hold their connection see it close and end.
class LinkFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        provider.reset();
        peers.clear();
    }

    void start(const app::dieline::illustrator::sLinkLimits &limits = testLimits())
    {
        provider = startProvider(limits);
    }

    ScriptedPeer &connectPeer(const QStringList &script)
    {
        peers.push_back(std::make_unique<ScriptedPeer>(provider->serverPort(), script));
        return *peers.back();
    }

    // Connects a plug-in that answers the handshake with `version`, plays `steps` and holds the
    // connection; returns once the server lists it.
    ScriptedPeer &connectListed(const QStringList &steps = {},
        const QString &version = QStringLiteral("3.4.4"),
        const QString &end = QStringLiteral("hold"))
    {
        const int before = int(listed().size());
        ScriptedPeer &peer
            = connectPeer(QStringList { QStringLiteral("expect"), handshakeReply(version) } + steps
                + QStringList { end });
        EXPECT_TRUE(
            waitUntil([&] { return int(listed().size()) == before + 1; }, qv::test::kPatienceMs));
        return peer;
    }

    QVariantList listed() const { return provider->connections(app::dieline::eDirection::Pull); }

    // The identifier of the connection listed at `index`.
    app::dieline::DielineId uriAt(int index) const
    {
        return listed().value(index).toMap().value(QStringLiteral("uri")).toUrl();
    }

    std::vector<std::unique_ptr<ScriptedPeer>> peers;
    std::unique_ptr<app::dieline::illustrator::IllustratorDataProvider> provider;
};

} // namespace qv::test
