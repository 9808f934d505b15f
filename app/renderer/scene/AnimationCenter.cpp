/*
 * Keeps animators in a map by key: adding one starts it, updates advance it until it reports
 * finished, and the next removeFinished applies it once more and erases it.
 */
#include "app/renderer/scene/AnimationCenter.h"

#include <vector>

namespace app::renderer {

AnimationCenter::AnimationCenter(aux::ClockPtr clock)
    : m_clock(std::move(clock))
{
    m_animations.max_load_factor(1.0f);
}

bool AnimationCenter::update(std::int64_t elapsed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bool changed = false;
    for (const auto &entry : m_animations) {
        // The finished test comes first, so an animator waiting for removal is not advanced again.
        if (!entry.second->isFinished() && entry.second->update(elapsed))
            changed = true;
    }
    return changed;
}

void AnimationCenter::addAnimation(const std::shared_ptr<IAnimator> &animator)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A new key gets an empty slot here, so only a replaced animator is stopped.
    std::shared_ptr<IAnimator> &slot = m_animations[animator->key()];
    if (slot)
        slot->stop();
    slot = animator;
    slot->start();
}

void AnimationCenter::removeFinished()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Erasing inside the loop would invalidate the iterator it stands on, so keys are gathered
    // first.
    std::vector<sAnimationKey> finished;
    for (const auto &entry : m_animations) {
        entry.second->apply();
        if (entry.second->isFinished())
            finished.push_back(entry.first);
    }
    for (const sAnimationKey &key : finished)
        m_animations.erase(key);
}

} // namespace app::renderer
