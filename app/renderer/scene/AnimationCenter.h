#pragma once

#include "app/renderer/scene/IAnimationCenter.h"

#include <mutex>
#include <unordered_map>

namespace app::renderer {

// The scene's registry of running animations, one per owner and property, so a new fade of the
// same property replaces the running one instead of fighting it. Any thread adds, the update
// worker advances, the frame (GUI thread) applies and drops the finished ones; one mutex
// serialises them and is held while animators run, so an animator must never call back into
// its centre. Owns its animators; owned by the scene.
class AnimationCenter : public IAnimationCenter
{
public:
    explicit AnimationCenter(aux::ClockPtr clock = aux::systemClock());

    // Advances every unfinished animation; true when one of them changed.
    bool update(std::int64_t elapsed) override;
    // Stops an animation under an equal key without applying it, replaces it, starts the new
    // one.
    void addAnimation(const std::shared_ptr<IAnimator> &animator) override;
    // Applies every animation, then drops the finished ones (which so deliver their last value).
    void removeFinished() override;
    aux::ClockPtr clock() const override { return m_clock; }

private:
    const aux::ClockPtr m_clock;
    std::mutex m_mutex;
    std::unordered_map<sAnimationKey, std::shared_ptr<IAnimator>> m_animations;
};

} // namespace app::renderer
