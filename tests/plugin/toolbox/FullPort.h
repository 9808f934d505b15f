#pragma once

namespace qv::test {

// A program that listens on a loopback port but takes no connection: its one place for a
// connection not yet taken is held by a connection of its own, so the system leaves a new
// connect to the port waiting, as it does for a busy or hostile program, until it gives up
// after a minute or more.
class FullPort
{
public:
    // On `port`, or on a free one for 0; throws std::runtime_error when it cannot listen.
    explicit FullPort(int port = 0);
    ~FullPort();
    FullPort(const FullPort &) = delete;
    FullPort &operator=(const FullPort &) = delete;

    int port() const { return m_port; }

    // Whether a connect to the port, other than its own, waits to be taken.
    bool connectWaits() const;

private:
    int m_listener = -1;
    int m_filler = -1;
    int m_port = 0;
};

} // namespace qv::test
