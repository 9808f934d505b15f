#pragma once

#include "plugin/toolbox/network/network.h"

#include <memory>
#include <mutex>
#include <vector>

namespace qv::test {

// The platform socket, with every receive it was asked for and what it returned (-1 for a
// failure). The communicator thread receives; the test reads the record.
class RecordingSocket : public toolbox::network::ISocket
{
public:
    struct sReceive
    {
        int asked;
        int got;
    };

    void connect(const char *host, int port) override { m_socket->connect(host, port); }
    int receive(void *buffer, int size, int timeoutMs) override
    {
        int got = -1;
        try {
            got = m_socket->receive(buffer, size, timeoutMs);
        } catch (...) {
            record(size, -1);
            throw;
        }
        record(size, got);
        return got;
    }
    int send(const void *data, int size) override { return m_socket->send(data, size); }
    void shutdown() override { m_socket->shutdown(); }

    std::vector<sReceive> receives() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_receives;
    }

private:
    void record(int asked, int got)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_receives.push_back({ asked, got });
    }

    std::shared_ptr<toolbox::network::ISocket> m_socket = toolbox::network::create_socket();
    mutable std::mutex m_mutex;
    std::vector<sReceive> m_receives;
};

} // namespace qv::test
