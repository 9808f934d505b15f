/*
 * Checks the link client against a port where nobody listens: connect() asks the socket factory
 * for two sockets, then throws one fixed message. Afterwards the client counts as not connected,
 * and receive() returns an empty string.
 */
#include "plugin/toolbox/interop/client.h"
#include "plugin/toolbox/network/network.h"
#include "tests/plugin/toolbox/ScriptedApp.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ClientTest, withoutQuorvelBothLoopbackNamesAreTriedOnce)
{
    int attempts = 0;
    toolbox::interop::client link(qv::test::ScriptedApp::closedPort(), {}, [&] {
        ++attempts;
        return toolbox::network::create_socket();
    });
    try {
        link.connect();
        FAIL() << "connected";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Interprocess link failed.");
    }
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(link.isConnected());
    EXPECT_EQ(link.receive(), "");
}

} // namespace
