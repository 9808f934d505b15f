/*
 * Runs the request loop on its own thread: connect, receive, answer, send, then again. Each step
 * reports failure by an exception or an empty string, and the loop turns both into a pause before
 * the next round. The destructor sets m_stop and then ends every wait the loop can be in.
 */
#include "plugin/toolbox/interop/communicator.h"

#include "plugin/Log.h"
#include "protocol/interop.h"
#include "protocol/messages.pb.h"

#include <memory>
#include <stdexcept>
#include <system_error>

namespace toolbox::interop {

communicator::communicator(int port, const sLinkTimings &timings, client::socket_factory factory)
    : m_client(port, timings, std::move(factory))
    , m_timings(timings)
{
    try {
        m_thread = std::thread(&communicator::threadLoop, this);
    } catch (const std::system_error &e) {
        throw std::system_error(e.code(), "thread constructor failed");
    }
}

communicator::~communicator()
{
    // The flag goes first: a wait ended before it was set would send the loop into another round.
    m_stop.exchange(true);
    m_queue.cancel();
    m_client.interrupt();
    {
        // Taken so that a pause cannot miss the flag between its test and its wait.
        std::lock_guard<std::mutex> lock(m_pauseMutex);
    }
    m_pauseWake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    plugin::log::silent() << "Communicator destroyed.";
}

void communicator::threadLoop()
{
    plugin::log::info() << "Client's background thread has started";
    while (!m_stop) {
        try {
            m_client.connect();
            const std::string payload = m_client.receive();
            if (payload.empty()) {
                pause();
                continue;
            }
            const std::string reply = answer(payload);
            if (reply.empty()) {
                // Quorvel waits for an answer to every request: closing tells it none comes.
                m_client.disconnect();
                pause();
                continue;
            }
            m_client.send(reply);
        } catch (const std::exception &e) {
            // An idle time-out lands here too. The link is then still up, so with the defaults the
            // loop waits 1000 ms for a frame, pauses 1000 ms and listens again.
            plugin::log::silent() << e.what();
            pause();
        }
    }
    m_client.disconnect();
    plugin::log::info() << "Client's background thread has safely finished";
}

std::string communicator::answer(const std::string &payload)
{
    try {
        return handleMessage(payload);
    } catch (const std::exception &e) {
        // A failure while stopping gets no reply; the empty string makes the loop disconnect.
        if (m_stop)
            return std::string();
        plugin::log::silent() << e.what();
        quorvelProtocol::Text failure;
        failure.set_data(e.what());
        return ::interop::packMessage(failure);
    }
}

std::string communicator::handleMessage(const std::string &payload)
{
    // The task owns copies of the payload and the reply pointer, so both outlive this call if it
    // gives up before the task has run.
    const auto reply = std::make_shared<std::string>();
    m_queue.call(
        [this, payload, reply] {
            if (!onMessage) {
                throw std::runtime_error(
                    "tolbox::interop::communicator->onMessage() processor can not be null.");
            }
            *reply = onMessage(payload);
        },
        true);
    return *reply;
}

void communicator::pause()
{
    const auto wait
        = m_client.isConnected() ? m_timings.pauseConnected : m_timings.pauseDisconnected;
    std::unique_lock<std::mutex> lock(m_pauseMutex);
    // The flag is tested before the first wait, so a pause begun while stopping returns at once.
    m_pauseWake.wait_for(lock, wait, [this] { return m_stop.load(); });
}

} // namespace toolbox::interop
