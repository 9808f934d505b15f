// The animation centre: one animation per owner and property, advanced by the tick, applied
// and dropped by the frame.
#include "app/renderer/scene/AnimationCenter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace app::renderer;

namespace {

// An animation that changes on each of its first `steps` updates and then finishes; it counts
// every call.
class CountingAnimator : public IAnimator
{
public:
    // Takes the key by parts; `finished` begins true, so a fresh animator counts as finished until
    // start() clears it, and update() moves it only after the centre has started it.
    CountingAnimator(std::uint64_t owner, std::string name, int steps)
        : m_key { owner, std::move(name) }
        , m_steps(steps)
    { }

    bool update(std::int64_t) override
    {
        ++updates;
        // The count drops before the test: with 2 steps the first update leaves 1, the second
        // leaves 0 and finishes.
        if (--m_steps <= 0)
            finished = true;
        // True on the finishing update as well, so the last change is still reported to the
        // centre.
        return true;
    }
    const sAnimationKey &key() const override { return m_key; }
    bool isFinished() const override { return finished; }
    void start() override
    {
        ++starts;
        // The step count is not refilled, so a restarted animator goes on from the steps it has
        // left.
        finished = false;
    }
    void stop() override
    {
        ++stops;
        finished = true;
    }
    void apply() override { ++applies; }

    int updates = 0;
    int starts = 0;
    int stops = 0;
    int applies = 0;
    bool finished = true;

private:
    sAnimationKey m_key;
    int m_steps;
};

std::shared_ptr<CountingAnimator> animator(std::uint64_t owner, const char *name, int steps = 3)
{
    return std::make_shared<CountingAnimator>(owner, name, steps);
}

TEST(AnimationCenter, anAnimationOfTheSameOwnerAndPropertyReplacesTheRunningOne)
{
    AnimationCenter center;
    const auto first = animator(1, "color");
    const auto second = animator(1, "color");
    const auto otherProperty = animator(1, "size");
    const auto otherOwner = animator(2, "color");
    center.addAnimation(first);
    EXPECT_EQ(first->starts, 1);
    center.addAnimation(second);
    center.addAnimation(otherProperty);
    center.addAnimation(otherOwner);
    // The centre itself stops the animation it displaces; the other two keys differ in one part
    // each and stay beside it.
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(first->applies, 0) << "a replaced animation is not applied";
    EXPECT_EQ(second->starts, 1);

    EXPECT_TRUE(center.update(16));
    EXPECT_EQ(first->updates, 0) << "the first one is gone";
    EXPECT_EQ(second->updates, 1);
    EXPECT_EQ(otherProperty->updates, 1);
    EXPECT_EQ(otherOwner->updates, 1);
    // One reference is left, the local pointer, so the centre has let the replaced animation go.
    EXPECT_EQ(first.use_count(), 1);
}

TEST(AnimationCenter, updateAdvancesOnlyUnfinishedAnimations)
{
    AnimationCenter center;
    EXPECT_FALSE(center.update(16)) << "nothing registered";

    const auto running = animator(1, "color", 5);
    center.addAnimation(running);
    const auto stopped = animator(2, "color");
    center.addAnimation(stopped);
    // Stopped behind the centre's back while still registered: update() has to ask isFinished()
    // itself, because no removeFinished() has run.
    stopped->stop();
    EXPECT_TRUE(center.update(16));
    EXPECT_EQ(running->updates, 1);
    EXPECT_EQ(stopped->updates, 0);

    running->stop();
    EXPECT_FALSE(center.update(16)) << "every animation is finished";
    EXPECT_EQ(running->updates, 1);
}

TEST(AnimationCenter, aFinishedAnimationDeliversItsLastValueBeforeItIsDropped)
{
    AnimationCenter center;
    // Two steps: the first update leaves it running, the second ends it, so both kinds of frame
    // are seen.
    const auto fade = animator(7, "color", 2);
    center.addAnimation(fade);
    center.update(16);
    center.removeFinished();
    EXPECT_EQ(fade->applies, 1);
    center.update(16); // finishes here
    EXPECT_TRUE(fade->isFinished());
    center.removeFinished();
    EXPECT_EQ(fade->applies, 2) << "applied once more, then removed";
    // The count of 1 shows that the drop happened in the same call that applied the last value.
    EXPECT_EQ(fade.use_count(), 1);
    center.removeFinished();
    EXPECT_EQ(fade->applies, 2);
}

} // namespace
