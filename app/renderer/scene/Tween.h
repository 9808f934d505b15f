#pragma once

#include "app/common/Clock.h"
#include "app/renderer/scene/IAnimationCenter.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace app::renderer {

// The range and length of one animated value.
template <typename T> struct sAnimationParams
{
    T from {};
    T to {};
    std::chrono::milliseconds duration { 0 };
};

// One running animation of a value of a target object (a scene object: its id keys the
// animation): the value goes from `from` to `to` over the duration, measured on the clock from
// `start` on, whatever the tick's elapsed time says. The last value applied is exactly `to`.
// No lock of its own: the animation centre calls it under the centre's mutex, `update` on the
// update worker and `apply` on the GUI thread. Holds its target strongly, so the target lives
// at least as long as the animation runs.
template <typename Target, typename T> class Tween : public IAnimator
{
public:
    // The value at progress t (0 to 1).
    using Interpolator = std::function<T(const sAnimationParams<T> &, double)>;
    using Setter = std::function<void(const std::shared_ptr<Target> &, const T &)>;
    // Raw progress to eased progress; empty: linear.
    using Easing = std::function<double(double)>;
    // From the raw and the clamped progress; empty: finished once the raw progress reaches 1.
    using FinishedTest = std::function<bool(double, double)>;
    // From the current and the next value; empty: they differ.
    using ChangeTest = std::function<bool(const T &, const T &)>;

    Tween(std::shared_ptr<Target> target, std::string name, sAnimationParams<T> params,
        Interpolator interpolator, Setter setter, Easing easing, FinishedTest finishedTest,
        ChangeTest changeTest, aux::ClockPtr clock = aux::systemClock())
        : m_target(std::move(target))
        , m_key { m_target ? m_target->id() : 0, std::move(name) }
        , m_params(std::move(params))
        , m_interpolator(std::move(interpolator))
        , m_setter(std::move(setter))
        , m_easing(std::move(easing))
        , m_finishedTest(std::move(finishedTest))
        , m_changeTest(std::move(changeTest))
        , m_current(m_params.from)
        , m_clock(std::move(clock))
        , m_startTime(m_clock->now())
    { }

    const sAnimationKey &key() const override { return m_key; }
    bool isFinished() const override { return m_finished; }
    const T &current() const { return m_current; }

    void start() override
    {
        m_finished = false;
        m_startTime = m_clock->now();
    }

    void stop() override { m_finished = true; }

    // Throws std::bad_function_call without interpolator.
    bool update(std::int64_t) override
    {
        const auto ms
            = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock->now() - m_startTime)
                  .count();
        // A fade without length ends at once, rather than dividing by zero.
        const double raw
            = m_params.duration.count() > 0 ? double(ms) / double(m_params.duration.count()) : 1.0;
        const double eased = m_easing ? m_easing(raw) : raw;
        const double clamped = eased < 0.0 ? 0.0 : std::min(eased, 1.0);
        T next = m_interpolator(m_params, clamped);
        m_changed = m_changeTest ? m_changeTest(m_current, next) : !(m_current == next);
        m_current = std::move(next);
        m_finished = m_finishedTest ? m_finishedTest(raw, clamped) : raw >= 1.0;
        if (m_finished) {
            m_current = m_params.to;
            m_changed = true;
            return true;
        }
        return m_changed;
    }

    // Throws std::bad_function_call without setter when there is a value to write.
    void apply() override
    {
        if (m_changed)
            m_setter(m_target, m_current);
        m_changed = false;
    }

private:
    std::shared_ptr<Target> m_target;
    sAnimationKey m_key;
    sAnimationParams<T> m_params;
    Interpolator m_interpolator;
    Setter m_setter;
    Easing m_easing;
    FinishedTest m_finishedTest;
    ChangeTest m_changeTest;
    T m_current;
    bool m_changed = false;
    bool m_finished = false;
    aux::ClockPtr m_clock;
    aux::IClock::TimePoint m_startTime;
};

} // namespace app::renderer
