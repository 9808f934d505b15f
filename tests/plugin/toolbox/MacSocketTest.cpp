/*
 * Checks two rules of the plug-in's socket: it refuses to connect beyond loopback, and a peer that
 * has closed gives an exception instead of a signal that would end the process.
 */
#include "plugin/toolbox/network/network.h"
#include "tests/plugin/toolbox/ScriptedApp.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using qv::test::ScriptedApp;

namespace {

TEST(MacSocketTest, connectsOnlyToLoopbackAddresses)
{
    const auto socket = toolbox::network::create_socket();
    try {
        socket->connect("192.0.2.1", 41998);
        FAIL() << "connected";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Host '192.0.2.1' is not a loopback address");
    }
}

TEST(MacSocketTest, writingToAClosedConnectionFailsWithoutSigpipe)
{
    ScriptedApp app;
    const auto socket = toolbox::network::create_socket();
    socket->connect("127.0.0.1", app.port());
    ASSERT_TRUE(app.accept());
    app.closeConnection();
    const std::string chunk(4096, 'x');
    bool failed = false;
    // The first sends may still succeed, as the system buffers them until it learns that the peer
    // has gone. The loop therefore tries up to 1000 chunks of 4096 bytes.
    for (int i = 0; i < 1000 && !failed; ++i) {
        try {
            socket->send(chunk.data(), int(chunk.size()));
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "Error sending data");
            failed = true;
        }
    }
    EXPECT_TRUE(failed);
    char byte = 0;
    EXPECT_THROW(socket->receive(&byte, 1, 10), std::runtime_error);
}

} // namespace
