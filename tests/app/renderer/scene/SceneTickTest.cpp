// The update worker's tick against the frames of the GUI thread: while one thread ticks the
// scene (camera, animations, updatable objects), the other prepares frames, moves the document
// camera, starts animations, shows and hides objects and attaches and detaches nodes. Also run
// under ThreadSanitizer and AddressSanitizer.
#include "tests/app/renderer/camera/CameraTestKit.h"
#include "tests/app/renderer/scene/SceneTestKit.h"

#include "app/renderer/camera/CameraMotionControllerReactive.h"
#include "app/renderer/camera/QuorvelCamera.h"
#include "app/renderer/scene/IAnimationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace app::renderer;
using namespace qv::test;

namespace {

// A fade of a few ticks that records the last value the frame applied.
class StepAnimator : public IAnimator
{
public:
    explicit StepAnimator(std::uint64_t owner)
        : m_key { owner, "color" }
    { }

    bool update(std::int64_t) override
    {
        ++m_value;
        return true;
    }
    const sAnimationKey &key() const override { return m_key; }
    bool isFinished() const override { return m_value >= 3; }
    void start() override { m_value = 0; }
    void stop() override { m_value = 3; }
    void apply() override { applied = m_value; }

    int applied = -1;

private:
    sAnimationKey m_key;
    int m_value = 3;
};

// An updatable component that counts its ticks.
class TickCounter : public ComponentBase, public virtual IUpdatable
{
public:
    using ComponentBase::ComponentBase;
    bool update(std::int64_t) override
    {
        ++ticks;
        return false;
    }
    std::atomic<int> ticks { 0 };
};

TEST(SceneTick, theWorkerTicksWhileTheGuiThreadRendersAndEditsTheScene)
{
    SceneWithRoot world;
    const auto camera = std::make_shared<QuorvelCamera>();
    const auto controller = std::make_shared<CameraMotionControllerReactive>();
    controller->setSmoothingTime(62);
    camera->setMotionController(controller);
    FakeDocumentCamera document;
    camera->followDocument(document);
    const RenderingParamsPtr params = frameOf(camera, QSize(320, 240), world.scene);

    const auto model = makeNode();
    addBox(model);
    const auto counter = std::make_shared<TickCounter>(model.get());
    model->addComponent(counter);
    world.root->addChild(model);

    std::atomic<bool> done { false };
    std::atomic<int> tickRounds { 0 };
    std::thread worker([&] {
        while (!done) {
            world.scene->update(16);
            ++tickRounds;
        }
    });

    for (int frame = 0; frame < 300; ++frame) {
        if (frame % 50 == 0) {
            document.pose.yaw = float(frame % 360);
            document.pose.distance = 10.0f + float(frame % 7);
            camera->followDocument(document);
        }
        if (frame % 10 == 0)
            world.scene->animationCenter()->addAnimation(
                std::make_shared<StepAnimator>(std::uint64_t(frame % 3)));
        counter->setVisible(frame % 4 != 0);
        if (frame % 20 == 0) {
            const auto extra = makeNode();
            extra->addComponent(std::make_shared<TickCounter>(extra.get()));
            world.root->addChild(extra);
            world.root->removeChild(extra);
        }
        world.scene->prepare(params);
        std::this_thread::yield();
    }
    // Let the worker see the last frame's state at least once.
    const int seen = tickRounds;
    while (tickRounds < seen + 2)
        std::this_thread::yield();
    done = true;
    worker.join();

    EXPECT_GT(counter->ticks, 0);
    EXPECT_GT(world.scene->updateRequests, 0) << "the glides and fades asked for frames";
    EXPECT_EQ(world.scene->mainList().size(), 1u);
}

} // namespace
