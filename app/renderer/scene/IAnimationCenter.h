#pragma once

#include "app/common/Clock.h"
#include "app/renderer/scene/ISceneStages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace app::renderer {

// The identity an animation is registered under: the animated object's id and the property.
struct sAnimationKey
{
    std::uint64_t owner = 0;
    std::string name;

    bool operator==(const sAnimationKey &other) const
    {
        return owner == other.owner && name == other.name;
    }
};

// One running animation.
class IAnimator : public virtual IUpdatable
{
public:
    ~IAnimator() override = default;

    // Must not change while registered.
    virtual const sAnimationKey &key() const = 0;
    virtual bool isFinished() const = 0;
    // (Re)starts from the beginning and clears the finished state.
    virtual void start() = 0;
    // Marks the animation finished without applying anything.
    virtual void stop() = 0;
    // Writes the current value to the target when it changed since the last apply.
    virtual void apply() = 0;
};

// The scene's registry of running animations. Any thread may add; the update worker advances;
// the frame applies and drops finished ones.
class IAnimationCenter : public virtual IUpdatable
{
public:
    ~IAnimationCenter() override = default;

    // Replaces an animation under an equal key, then starts the new one.
    virtual void addAnimation(const std::shared_ptr<IAnimator> &animator) = 0;
    // Applies every animation's value, then drops the finished ones.
    virtual void removeFinished() = 0;
    // The time source the scene's animations measure their progress with.
    virtual aux::ClockPtr clock() const = 0;
};

} // namespace app::renderer

template <> struct std::hash<app::renderer::sAnimationKey>
{
    std::size_t operator()(const app::renderer::sAnimationKey &key) const
    {
        return std::size_t(key.owner) ^ std::hash<std::string>()(key.name);
    }
};
