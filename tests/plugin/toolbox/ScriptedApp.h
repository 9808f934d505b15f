#pragma once

#include <chrono>
#include <string>

namespace qv::test {

// Quorvel's end of the link, played by the test on a loopback port: accepts the plug-in's
// connection, sends frames or raw bytes and reads the answers. Every wait runs the main queue
// meanwhile, since the plug-in's requests are answered there, and gives up at its cap.
class ScriptedApp
{
public:
    enum eRead { Frame, Closed, Silent };

    ScriptedApp();
    ~ScriptedApp();
    ScriptedApp(const ScriptedApp &) = delete;
    ScriptedApp &operator=(const ScriptedApp &) = delete;

    int port() const { return m_port; }

    // Takes the next connection (the current one is closed first).
    bool accept(std::chrono::milliseconds cap = std::chrono::seconds(30));
    void send(const std::string &bytes);
    void sendFrame(const std::string &body);
    // The next frame's body; Closed when the plug-in closed the connection first (`body` then
    // holds what came of a frame), Silent when nothing whole came within the cap.
    eRead readFrame(std::string &body, std::chrono::milliseconds cap = std::chrono::seconds(30));
    void closeConnection();

    // The frame of `body`: its 8-byte little-endian length, then the bytes.
    static std::string frame(const std::string &body);
    static std::string header(std::int64_t length);
    // A loopback port on which nobody listens: where Quorvel is not running.
    static int closedPort();

private:
    int m_listener = -1;
    int m_connection = -1;
    int m_port = 0;
    std::string m_received;
};

} // namespace qv::test
