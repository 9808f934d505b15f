// The preview manager on llvmpipe: nothing drawn before the first synchronisation, pipelines
// of the chosen profile lowered to what the backend runs, schematic mode on the X-ray pipeline,
// transparent offscreen frames, and the update worker ticking the scene once per screen
// refresh on an injected clock.
#include "app/renderer/manager/PreviewManager.h"

#include "app/common/Settings.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/SceneParams.h"
#include "app/model/registerModelTypes.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/manager/VisualsController.h"
#include "app/renderer/preview/QuorvelEnvironment.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/renderer/preview/RendererFlat.h"
#include "app/renderer/preview/RendererModern.h"
#include "app/renderer/preview/RendererProfile.h"
#include "app/renderer/preview/RendererXRay.h"
#include "app/renderer/scene/ISceneStages.h"
#include "app/renderer/scene/Node3DBase.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestHelpers.h"

#include <QOpenGLFramebufferObject>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

using namespace app::renderer;
using namespace std::chrono_literals;

namespace {

constexpr int kSide = 64;

// A scene member that records every tick of the update worker.
class TickRecorder : public Node3DBase, public IUpdatable
{
public:
    bool update(std::int64_t elapsed) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ticks.push_back(elapsed);
        }
        m_ticked.notify_all();
        return false;
    }

    // The first `count` ticks; fewer when they did not come within the cap.
    std::vector<std::int64_t> waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ticked.wait_for(lock, 30s, [&] { return m_ticks.size() >= count; });
        return m_ticks;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ticked;
    std::vector<std::int64_t> m_ticks;
};

class PreviewManagerTest : public qv::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure())
            return;
        app::model::registerModelTypes();
        document = std::make_shared<app::model::QuorvelDocument>(
            toolbox::qt::model::UndoStackPtr(new QUndoStack));
        sceneParams = document->model()->submodel<app::model::SceneParams>("sceneParams");
        app::settings()->set(QString::fromLatin1(VisualsController::kProfileKey), 2);
    }

    void TearDown() override
    {
        manager.reset();
        qunsetenv(gl::GLBackend::kTierVariable);
        GLTest::TearDown();
    }

    void makeManager(std::optional<PreviewManager::sScreen> screen = std::nullopt)
    {
        manager = std::make_unique<PreviewManager>([screen] { return screen; }, clock);
    }

    // A frame into `target`, cleared to red before.
    QImage frame(const FramebufferPtr &target)
    {
        target->bind(&backend());
        gl().glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        gl().glClear(GL_COLOR_BUFFER_BIT);
        manager->render(target, sceneParams);
        return glContext().readPixels(target);
    }

    std::shared_ptr<qv::test::ManualClock> clock = std::make_shared<qv::test::ManualClock>();
    std::shared_ptr<app::model::QuorvelDocument> document;
    std::shared_ptr<app::model::SceneParams> sceneParams;
    std::unique_ptr<PreviewManager> manager;
};

TEST_F(PreviewManagerTest, framesBeforeTheFirstSynchronisationDrawNothing)
{
    makeManager();
    const QImage pixels = frame(makeFramebuffer(QSize(kSide, kSide), true));
    EXPECT_EQ(pixels.pixelColor(kSide / 2, kSide / 2), QColor(Qt::red));
    EXPECT_FALSE(manager->environment());
    EXPECT_FALSE(manager->activePipeline());
    EXPECT_EQ(manager->updatePeriod(), 0);

    // Before any pipeline the framebuffer has no samples and the asked size.
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer(
        manager->createFramebuffer(QSize(80, 60)));
    EXPECT_EQ(framebuffer->format().samples(), 0);
    EXPECT_EQ(framebuffer->size(), QSize(80, 60));
}

struct ProfileCase
{
    const char *what;
    const char *tier; // the hardware tier override, or null
    int saved;
    bool modern; // the main pipeline
    int samples; // of the item's framebuffer
};

void PrintTo(const ProfileCase &c, std::ostream *out) { *out << c.what; }

class ManagerProfileTest : public PreviewManagerTest,
                           public ::testing::WithParamInterface<ProfileCase>
{
};

// Without a visuals controller the saved choice is built; the pipelines fall back to the "Low"
// preset where the backend cannot run it, while the index stays the one asked for.
TEST_P(ManagerProfileTest, thePipelinesFollowTheSavedChoiceAndTheBackend)
{
    const ProfileCase &c = GetParam();
    if (c.tier)
        qputenv(gl::GLBackend::kTierVariable, c.tier);
    app::settings()->set(QString::fromLatin1(VisualsController::kProfileKey), c.saved);
    makeManager();
    manager->synchronize(sceneParams, false);

    EXPECT_EQ(manager->profileIndex(), c.saved);
    EXPECT_EQ(bool(std::dynamic_pointer_cast<RendererModern>(manager->mainPipeline())), c.modern);
    EXPECT_TRUE(std::dynamic_pointer_cast<RendererXRay>(manager->xrayPipeline()));
    EXPECT_EQ(manager->activePipeline(), manager->mainPipeline());
    EXPECT_EQ(manager->scene()->renderer(), manager->activePipeline());
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer(
        manager->createFramebuffer(QSize(80, 60)));
    EXPECT_EQ(framebuffer->format().samples(), c.samples);

    // The same choice again builds nothing.
    const auto pipeline = manager->mainPipeline();
    manager->synchronize(sceneParams, false);
    EXPECT_EQ(manager->mainPipeline(), pipeline);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ManagerProfileTest,
    ::testing::Values(ProfileCase { "high_on_llvmpipe", nullptr, 0, false, 0 },
        ProfileCase { "low_on_llvmpipe", nullptr, 2, false, 0 },
        ProfileCase { "high_on_tier_0", "0", 0, true, 4 },
        ProfileCase { "medium_on_tier_0", "0", 1, true, 0 }),
    qv::test::NameFromWhat());

TEST_F(PreviewManagerTest, schematicModeDrawsWithTheXRayPipeline)
{
    makeManager();
    manager->synchronize(sceneParams, false);
    sceneParams->set_schematicMode(true);
    manager->synchronize(sceneParams, false);
    EXPECT_EQ(manager->activePipeline(), manager->xrayPipeline());
    EXPECT_EQ(manager->scene()->renderer(), manager->xrayPipeline());

    sceneParams->set_schematicMode(false);
    manager->synchronize(sceneParams, false);
    EXPECT_EQ(manager->activePipeline(), manager->mainPipeline());
}

// A transparent offscreen frame clears to alpha 0; the next interactive one is opaque.
TEST_F(PreviewManagerTest, aTransparentOffscreenFrameIsFollowedByAnOpaqueOne)
{
    makeManager();
    const FramebufferPtr target = makeFramebuffer(QSize(kSide, kSide), true);
    manager->prepareOffscreen(sceneParams, true);
    const QImage offscreen = frame(target);
    EXPECT_TRUE(manager->environment()->isOffscreen());
    EXPECT_EQ(offscreen.pixelColor(2, 2).alpha(), 0);

    manager->synchronize(sceneParams, false);
    const QImage interactive = frame(target);
    EXPECT_FALSE(manager->environment()->isOffscreen());
    EXPECT_EQ(interactive.pixelColor(2, 2).alpha(), 255);
    EXPECT_NE(interactive.pixelColor(2, 2), QColor(Qt::red)) << "the background is drawn";
}

struct TickCase
{
    const char *what;
    std::optional<PreviewManager::sScreen> screen;
    std::int64_t period; // milliseconds
};

void PrintTo(const TickCase &c, std::ostream *out) { *out << c.what; }

class ManagerTickTest : public PreviewManagerTest, public ::testing::WithParamInterface<TickCase>
{
};

// The scene ticks once per screen refresh with that period as the elapsed time; without a
// usable screen the preset's period ("Low": 22 ms) applies.
TEST_P(ManagerTickTest, theSceneTicksOncePerScreenRefresh)
{
    const TickCase &c = GetParam();
    makeManager(c.screen);
    auto recorder = std::make_shared<TickRecorder>();
    manager->scene()->root()->addChild(recorder);
    manager->synchronize(sceneParams, false);
    ASSERT_EQ(manager->updatePeriod(), c.period);

    // Each whole period ends the worker's sleep at once and makes one call.
    for (int tick = 1; tick <= 2; ++tick) {
        ASSERT_TRUE(clock->waitForSleeps(std::uint64_t(tick), qv::test::kPatience));
        clock->advance(std::chrono::milliseconds(c.period));
        EXPECT_EQ(recorder->waitFor(std::size_t(tick)),
            std::vector<std::int64_t>(std::size_t(tick), c.period));
    }
    manager.reset();
    EXPECT_EQ(recorder->waitFor(2).size(), 2u) << "no tick after the manager went";
}

INSTANTIATE_TEST_SUITE_P(Screens, ManagerTickTest,
    ::testing::Values(TickCase { "60_Hz", PreviewManager::sScreen { 60.0, 1.0 }, 17 },
        TickCase { "120_Hz", PreviewManager::sScreen { 120.0, 2.0 }, 8 },
        TickCase { "30_Hz", PreviewManager::sScreen { 30.0, 1.0 }, 33 },
        TickCase { "below_1_Hz", PreviewManager::sScreen { 0.0, 1.0 }, 22 },
        TickCase { "no_screen", std::nullopt, 22 }),
    qv::test::NameFromWhat());

} // namespace
