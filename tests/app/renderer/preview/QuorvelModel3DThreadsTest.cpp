// The folded element model's pending targets shared by two threads: one records changes while
// the other applies what is pending. Also run under ThreadSanitizer.
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "app/renderer/preview/QuorvelModel3D.h"
#include "app/renderer/preview/RendererFlat.h"
#include "app/renderer/preview/RendererProfile.h"
#include "app/renderer/preview/VisualProfile.h"
#include "tests/app/renderer/support/GLTestContext.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace app::renderer;

namespace {

using QuorvelModel3DThreadsTest = qv::test::GLTest;

TEST_F(QuorvelModel3DThreadsTest, requestsFromAnotherThreadAreNeverLostWhileTargetsAreApplied)
{
    app::model::registerModelTypes();
    app::model::QuorvelDocument document(toolbox::qt::model::UndoStackPtr(new QUndoStack));
    const auto element = app::model::createQuorvelElement(&document);
    document.model()->elementsList()->append(element);
    const auto pipeline = std::make_shared<RendererFlat>(
        RendererProfile::profileFallback(), VisualProfile::makeDefault());
    pipeline->setup(backendPtr());
    const auto model
        = std::make_shared<QuorvelModel3D>(element, pipeline->shaderProgram("Shaders::kSurface"));
    model->onBackendChanged(backendPtr(), false);
    ASSERT_TRUE(model->pendingUpdates().empty());

    std::atomic<bool> done { false };
    std::atomic<int> requests { 0 };
    std::thread recorder([&] {
        while (!done) {
            model->scheduleUpdate(
                requests % 2 ? QuorvelModel3D::Transform : QuorvelModel3D::SideMaterial);
            ++requests;
            std::this_thread::yield();
        }
    });
    for (int frame = 0; frame < 200 || requests < 50; ++frame)
        model->onBackendChanged(backendPtr(), false);
    done = true;
    recorder.join();

    // Whatever came after the last synchronisation is still pending, and the next one takes it.
    model->onBackendChanged(backendPtr(), false);
    EXPECT_TRUE(model->pendingUpdates().empty());
}

} // namespace
