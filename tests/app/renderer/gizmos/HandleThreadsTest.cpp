// Hover fades and drags of a handle while another thread ticks the scene as the preview's
// update worker does: the fades advance there and are applied by the frames. Also run under
// ThreadSanitizer.
#include "app/renderer/scene/IAnimationCenter.h"

#include "tests/app/renderer/gizmos/GizmoTestKit.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/app/renderer/support/TestPipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace app::renderer;
using namespace std::chrono_literals;

namespace {

using HandleThreadsTest = qv::test::GLTest;

TEST_F(HandleThreadsTest, fadesAndDragsRunWhileTheUpdateWorkerTicks)
{
    qv::test::GizmoScene s(std::make_shared<qv::test::TestPipeline>(backend()));
    std::atomic<bool> done { false };
    std::atomic<int> ticks { 0 };
    std::thread worker([&] {
        while (!done) {
            s.scene->update(16);
            ++ticks;
            std::this_thread::yield();
        }
    });
    const QColor colors[] = { QColor(255, 255, 0), QColor(255, 0, 0, 128) };
    for (int frame = 0; frame < 200 || ticks < 50; ++frame) {
        s.handle->animateColorTo(colors[(frame / 5) % 2], 40ms);
        if (frame % 4 == 0)
            s.mouse(eMouseEvent::Press, glm::vec2(1.0f));
        s.mouse(eMouseEvent::Move, glm::vec2(float(frame % 7), 1.0f));
        if (frame % 4 == 3)
            s.mouse(eMouseEvent::Release, glm::vec2(1.0f));
        s.clock->advance(10ms);
        // What a frame does first.
        s.scene->animationCenter()->removeFinished();
    }
    done = true;
    worker.join();

    s.mouse(eMouseEvent::Release, glm::vec2(1.0f));
    s.clock->advance(100ms);
    s.scene->update(16);
    s.scene->animationCenter()->removeFinished();
    EXPECT_EQ(s.handle->material()->color, s.handle->color());
    EXPECT_FALSE(s.gizmo->isEditing());
}

} // namespace
