#pragma once

#include "app/common/Clock.h"
#include "app/renderer/camera/CameraMotionControllerBase.h"

#include <functional>
#include <list>
#include <utility>

namespace app::renderer {

// The orbit controller of the preview. The angles follow the total pointer travel like the
// rigid controller, but the smoothing time it reports drops while pointer events come faster
// than the reference interval (a quick flick glides less than a slow drag): each sample's rate
// ratio, clamped to the acceleration limit, feeds the peak of a short window, and a critically
// damped multiplier follows that peak. Motion is sampled when the camera asks for the angles.
// GUI thread; times from the injected clock.
class CameraMotionControllerReactive : public CameraMotionControllerBase
{
public:
    explicit CameraMotionControllerReactive(aux::ClockPtr clock = aux::systemClock());

    std::int64_t smoothingTime() const override { return m_reportedSmoothingTime; }
    // Sets the smoothing time at rest and the one reported now.
    void setSmoothingTime(std::int64_t milliseconds) override;
    void reset(const glm::vec2 &angles, const glm::vec2 &pressPoint) override;
    // Drops the motion not yet sampled and returns the multiplier and the reported smoothing
    // time to rest; the recent samples stay.
    void stop() override;
    void move(const glm::vec2 &pointer, const glm::vec2 &viewportSize) override;
    // Samples the motion since the last sample, if there was any.
    glm::vec2 angles() override;

    // Upper clamp of one sample's multiplier.
    float accelerationLimit() const { return m_accelerationLimit; }
    void setAccelerationLimit(float limit) { m_accelerationLimit = limit; }
    // Exponent of the ratio of the reference interval to a sample's interval.
    float accelerationPower() const { return m_accelerationPower; }
    void setAccelerationPower(float power) { m_accelerationPower = power; }

private:
    using Tracker = std::function<glm::vec2(
        const glm::vec2 &delta, const glm::vec2 &viewportSize, std::uint64_t elapsedMilliseconds)>;

    // One sample: updates the multiplier and the reported smoothing time and returns the
    // angle change of the pointer motion `delta`.
    glm::vec2 sample(
        const glm::vec2 &delta, const glm::vec2 &viewportSize, std::uint64_t elapsedMilliseconds);

    aux::ClockPtr m_clock;
    float m_accelerationLimit = 2.0f;
    glm::vec2 m_lastPointer { 0.0f };
    glm::vec2 m_viewportSize { 1.0f };
    glm::vec2 m_accumulatedDelta { 0.0f };
    glm::vec2 m_accumulatedPath { 0.0f };
    aux::IClock::TimePoint m_lastSampleTime;
    glm::vec2 m_angleOffset { 0.0f };
    float m_multiplier = 0.0f;
    std::int64_t m_reportedSmoothingTime = 0;
    // Installed by `reset`. It is a member and holds the controller by a plain pointer: a shared
    // one would keep the controller alive through itself.
    Tracker m_tracker;
    std::list<std::pair<aux::IClock::TimePoint, float>> m_samples; // oldest first
    float m_multiplierVelocity = 0.0f;
    float m_accelerationPower = 1.0f;
    std::uint64_t m_referenceInterval = 15; // ms; also the multiplier spring's smoothing time
    float m_windowFactor = 3.0f;
};

} // namespace app::renderer
