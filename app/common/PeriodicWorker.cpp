#include "app/common/PeriodicWorker.h"

#include "toolbox/logger/logstream.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace aux {

namespace {

// Many steps on a short period must not turn the sleeps into a spin.
constexpr std::uint64_t kMinimumSlice = 100; // microseconds

} // namespace

PeriodicWorker::PeriodicWorker() = default;

PeriodicWorker::~PeriodicWorker()
{
    stop();
    m_callback = nullptr;
}

void PeriodicWorker::start(std::uint64_t period, Callback callback, int steps)
{
    stop();
    if (period < kMinimumPeriod) {
        toolbox::logger::warningLine() << "Periodic worker: period of " << period
                                       << " microseconds raised to " << kMinimumPeriod;
        period = kMinimumPeriod;
    }
    m_period = period;
    m_callback = std::move(callback);
    m_steps = steps;
    if (!m_callback) {
        toolbox::logger::warningLine() << "Periodic worker: started without a callback";
        return;
    }
    m_stop = false;
    m_thread = std::make_unique<std::thread>([this] { run(); });
}

void PeriodicWorker::stop()
{
    m_stop = true;
    if (m_thread) {
        m_thread->join();
        m_thread.reset();
    }
}

void PeriodicWorker::run()
{
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    if (m_stop)
        return;

    const std::uint64_t period = m_period;
    const std::uint64_t steps = static_cast<std::uint64_t>(std::max(m_steps, 1));
    const std::uint64_t sliceLength = std::clamp<std::uint64_t>(
        period / steps, kMinimumSlice, std::numeric_limits<std::chrono::microseconds::rep>::max());
    const std::chrono::microseconds slice(static_cast<std::chrono::microseconds::rep>(sliceLength));
    std::uint64_t accumulated = 0;
    do {
        std::this_thread::sleep_for(slice);
        const auto now = Clock::now();
        accumulated += static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(now - last).count());
        last = now;

        std::uint64_t due = accumulated / period;
        accumulated -= due * period;
        // Making up a long stall call by call would replay seconds of animation at once.
        due = std::min<std::uint64_t>(due, kMaxCatchUpCalls);
        for (std::uint64_t i = 0; i < due && !m_stop; ++i)
            m_callback(period);
    } while (!m_stop);
}

} // namespace aux
