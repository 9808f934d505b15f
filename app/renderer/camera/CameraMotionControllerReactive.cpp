/*
 * Gathers pointer travel and turns it into an angle offset, while the pace of sampling sets how
 * much the base smoothing time is shortened. `move` just accumulates; `angles` passes the
 * accumulated travel to the tracker, adds the result to the offset and clears the accumulators, so
 * several moves between two calls count as one sample. The tracker exists once `reset` has run,
 * which is why a drag has to begin there.
 */
#include "app/renderer/camera/CameraMotionControllerReactive.h"

#include "app/renderer/math/spring.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>

namespace app::renderer {

namespace {

std::int64_t wholeMilliseconds(aux::IClock::TimePoint::duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

} // namespace

CameraMotionControllerReactive::CameraMotionControllerReactive(aux::ClockPtr clock)
    : m_clock(std::move(clock))
    , m_lastSampleTime(m_clock->now())
{ }

void CameraMotionControllerReactive::setSmoothingTime(std::int64_t milliseconds)
{
    // The base keeps the resting value, from which the next sample derives the reported time
    // again.
    CameraMotionControllerBase::setSmoothingTime(milliseconds);
    m_reportedSmoothingTime = milliseconds;
}

void CameraMotionControllerReactive::reset(const glm::vec2 &angles, const glm::vec2 &pressPoint)
{
    CameraMotionControllerBase::reset(angles, pressPoint);
    m_lastPointer = pressPoint;
    // Restarting the interval at the press keeps the idle time before a drag out of its first
    // sample.
    m_lastSampleTime = m_clock->now();
    m_angleOffset = glm::vec2(0.0f);
    m_tracker = [this](const glm::vec2 &delta, const glm::vec2 &viewportSize,
                    std::uint64_t elapsed) { return sample(delta, viewportSize, elapsed); };
}

void CameraMotionControllerReactive::stop()
{
    m_accumulatedDelta = glm::vec2(0.0f);
    m_accumulatedPath = glm::vec2(0.0f);
    m_multiplier = 1.0f;
    m_multiplierVelocity = 0.0f;
    m_reportedSmoothingTime = CameraMotionControllerBase::smoothingTime();
}

void CameraMotionControllerReactive::move(const glm::vec2 &pointer, const glm::vec2 &viewportSize)
{
    m_viewportSize = viewportSize;
    const glm::vec2 delta = pointer - m_lastPointer;
    m_accumulatedDelta += delta;
    // The path adds absolute steps, so 5 pixels right and 5 back leave a delta of 0 but a path of
    // 10, and the motion is still sampled for its pace.
    m_accumulatedPath += glm::abs(delta);
    m_lastPointer = pointer;
}

glm::vec2 CameraMotionControllerReactive::angles()
{
    // Before the first press there is no drag to sample.
    if (m_tracker && (m_accumulatedPath.x > 0.0f || m_accumulatedPath.y > 0.0f)) {
        const aux::IClock::TimePoint now = m_clock->now();
        // A negative interval would become a huge number in the unsigned type, so it is raised to
        // 0 first.
        const auto elapsed
            = std::uint64_t(std::max<std::int64_t>(0, wholeMilliseconds(now - m_lastSampleTime)));
        m_angleOffset += m_tracker(m_accumulatedDelta, m_viewportSize, elapsed);
        // Left alone when nothing moved, so after a pause the next interval spans the whole pause
        // and counts as slow.
        m_lastSampleTime = now;
        m_accumulatedDelta = glm::vec2(0.0f);
        m_accumulatedPath = glm::vec2(0.0f);
    }
    return anglesWithOffset(m_angleOffset);
}

glm::vec2 CameraMotionControllerReactive::sample(
    const glm::vec2 &delta, const glm::vec2 &viewportSize, std::uint64_t elapsedMilliseconds)
{
    const aux::IClock::TimePoint now = m_clock->now();
    if (!m_samples.empty()) {
        // With the default values the window is 15 x 3 = 45 ms, and samples of that age or older
        // are dropped.
        const std::int64_t window = std::lround(float(m_referenceInterval) * m_windowFactor);
        while (!m_samples.empty() && wholeMilliseconds(now - m_samples.front().first) >= window)
            m_samples.pop_front();
    }

    // With the defaults, 5 ms gives 15 / 5 = 3, cut to the limit of 2, and 30 ms gives 0.5, raised
    // to 1. An interval of 0 counts as 1 ms, which avoids a division by zero.
    const float ratio = std::pow(
        float(m_referenceInterval) / float(std::max<std::uint64_t>(elapsedMilliseconds, 1)),
        m_accelerationPower);
    m_samples.emplace_back(now, ratio < 1.0f ? 1.0f : std::min(m_accelerationLimit, ratio));

    float peak = FLT_MIN;
    for (const auto &entry : m_samples)
        peak = std::max(peak, entry.second);
    m_multiplier = math::springStep(m_multiplier, peak, m_multiplierVelocity,
        float(m_referenceInterval), float(elapsedMilliseconds));
    // A multiplier of 2 turns a base time of 100 ms into 50 ms.
    m_reportedSmoothingTime
        = std::int64_t(float(CameraMotionControllerBase::smoothingTime()) / m_multiplier);

    return glm::vec2(delta.x / viewportSize.x * horizontalSensitivity(),
        delta.y / viewportSize.y * verticalSensitivity());
}

} // namespace app::renderer
