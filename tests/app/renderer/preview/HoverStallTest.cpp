// Hovering over a freshly folded model of about 100,000 triangles on llvmpipe: the model's
// picking hierarchy is built off the GUI thread, picks meet the model's bounds until it is
// there, and no pick holds the GUI thread up or waits on anything, before or after.
#include "app/dieline/DielineId.h"
#include "app/dieline/json/JSONDieline.h"
#include "app/dieline/json/JsonLayout.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/renderer/camera/QuorvelCamera.h"
#include "app/renderer/preview/QuorvelModel3D.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/renderer/scene/ColliderMesh.h"
#include "app/renderer/scene/IMouseEventProcessor.h"
#include "app/renderer/scene/MeshData.h"
#include "bench/common/Dielines.h"
#include "tests/app/renderer/support/HeldMeshData.h"
#include "tests/app/renderer/support/PreviewHarness.h"
#include "tests/support/Sanitizers.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>

using namespace app::renderer;

namespace {

constexpr QSize kView(320, 240);
constexpr int kPanels = 300; // about 100,000 triangles folded
// The longest a pick may take on the GUI thread in processor time. Under the sanitizer a pick's
// fresh memory costs page faults and shadow: still far below the seconds a hierarchy build takes
// there, which is what a pick must never wait for.
#if defined(QV_SANITIZED_HEAP)
constexpr double kLongestPickMs = 200.0;
#else
constexpr double kLongestPickMs = 50.0;
#endif
// The longest a pick may wait on anything (a lock, the build, a queue) in every build: its
// wall-clock time spent neither running nor waiting for a processor. A loaded machine stretches
// a pick's wall-clock time by the time its thread waits for a processor, by half a second for a
// low-priority test; it never makes the thread wait on anything. A pick that waited for 60 ms
// would be a freeze under the mouse.
constexpr double kLongestPickWaitMs = 30.0;
// The picking pool is held up until this many moves have come, so the moves always meet the
// model's build still to come, however fast the machine builds.
constexpr int kMovesWhileBuilding = 20;

// A mesh of one triangle, whose ray caster takes no time to build.
app::renderer::MeshDataConstPtr triangle()
{
    const auto at = [](const glm::vec3 &p) {
        return quorvel::Vertex { p, glm::vec3(0, 0, 1), glm::vec2(0) };
    };
    return MeshData::create({ at({ 0, 0, 0 }), at({ 1, 0, 0 }), at({ 0, 1, 0 }) }, { 0, 1, 2 });
}

// Processor time of the calling thread, in milliseconds: what a pick costs the GUI thread,
// whatever else runs on a loaded machine.
double threadMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// How long the calling thread has waited for a processor while it could run, in milliseconds:
// the second figure the kernel keeps in the thread's schedstat.
double queuedMilliseconds()
{
    std::ifstream schedstat("/proc/thread-self/schedstat");
    unsigned long long runningNs = 0, queuedNs = 0;
    schedstat >> runningNs >> queuedNs;
    EXPECT_TRUE(schedstat) << "the kernel keeps no scheduling figures for this thread";
    return double(queuedNs) / 1e6;
}

class HoverStallTest : public qv::test::FoldedPreviewTest
{
protected:
    void SetUp() override
    {
        FoldedPreviewTest::SetUp();
        if (HasFatalFailure())
            return;
        document = qv::test::emptyDocument();
        const QByteArray layout = app::dieline::json::layoutToJson(
            std::make_shared<const quorvel::DieDrawing>(bench::gridDieline(kPanels, true)));
        app::dieline::json::JSONDieline dieline(layout, app::dieline::DielineId());
        element = dieline.createElement(document.get(), nullptr).store;
        ASSERT_TRUE(qv::test::foldAfter(
            *document, element, [this] { document->model()->elementsList()->append(element); }));
        ASSERT_TRUE(qv::test::aimAtFoldedElement(*document, element));
        sceneParams = document->model()->submodel<app::model::SceneParams>("sceneParams");
        showInPreview(2);
        // Asked before the model's, this build holds the picking pool up until it is released.
        holdingPool = std::make_shared<ColliderMesh>(nullptr, ColliderMesh::MeshSet { held },
            ColliderMesh::MeshSet(), ColliderMesh::eBuild::InBackground);
    }

    void TearDown() override
    {
        held->release();
        FoldedPreviewTest::TearDown();
    }

    // Asks for a build after the model's: when it reads its mesh, the model's are done. The
    // moves learn so from the test's own mesh, never from the product, so that nothing they do
    // outside their timing can take a wait a pick would otherwise take.
    void markTheEndOfTheModelsBuild()
    {
        markingEnd = std::make_shared<ColliderMesh>(nullptr, ColliderMesh::MeshSet { builtAfter },
            ColliderMesh::MeshSet(), ColliderMesh::eBuild::InBackground);
    }

    bool modelsBuildIsDone() const { return builtAfter->reads() > 0; }

    sMouseInfo pointerAt(int step) const
    {
        // Back and forth over the middle of the view, where the model is.
        constexpr int kColumns = 24, kRows = 12;
        const int column = step % kColumns, row = (step / kColumns) % kRows;
        sMouseInfo info;
        info.pointer = glm::vec2(kView.width() * (0.2f + 0.6f * float(column) / kColumns),
            kView.height() * (0.2f + 0.6f * float(row) / kRows));
        info.viewport = QSizeF(kView);
        return info;
    }

    const std::shared_ptr<qv::test::HeldMeshData> held
        = std::make_shared<qv::test::HeldMeshData>(triangle());
    const std::shared_ptr<qv::test::HeldMeshData> builtAfter
        = std::make_shared<qv::test::HeldMeshData>(triangle(), false);
    std::shared_ptr<ColliderMesh> holdingPool;
    std::shared_ptr<ColliderMesh> markingEnd;
};

TEST_F(HoverStallTest, picksNeverHoldTheGuiThreadUpWhileTheHierarchyIsBuilt)
{
    // The first frame hands the fold to the scene: the model takes its meshes and collider.
    harness->synchronize(sceneParams, false);
    harness->render(makeFramebuffer(kView, true), sceneParams);
    const std::shared_ptr<QuorvelModel3D> model = harness->scene->modelOf(element.get());
    ASSERT_TRUE(model);
    const auto collider = std::dynamic_pointer_cast<ColliderMesh>(model->meshCollider());
    ASSERT_TRUE(collider);
    markTheEndOfTheModelsBuild();

    // Mouse moves arrive through the event loop, one a millisecond, until 200 of them came
    // after the hierarchy was there. Each move is answered by the hover pick and, once the
    // hierarchy is there, a pick that must meet the model's triangles. The answer's stall is the
    // processor time it takes on this thread and the wall-clock time it waits on something: an
    // answer that waited for the build would stop the moves while it runs.
    int step = 0, beforeReady = 0, afterReady = 0, hits = 0;
    double longest = 0.0, longestWall = 0.0, longestWait = 0.0;
    QTimer mover;
    mover.setInterval(1);
    QObject::connect(&mover, &QTimer::timeout, [&] {
        const bool ready = modelsBuildIsDone();
        const sMouseInfo info = pointerAt(step++);
        const double queuedBefore = queuedMilliseconds();
        QElapsedTimer wall;
        wall.start();
        const double start = threadMilliseconds();
        harness->scene->processMouseEvent(int(eMouseEvent::Move), info);
        const bool hit = ready && harness->scene->pickAt(info);
        const double running = threadMilliseconds() - start;
        const double wallMs = double(wall.nsecsElapsed()) / 1e6;
        const double queued = queuedMilliseconds() - queuedBefore;
        longest = std::max(longest, running);
        longestWall = std::max(longestWall, wallMs);
        longestWait = std::max(longestWait, wallMs - running - queued);
        (ready ? afterReady : beforeReady) += 1;
        if (beforeReady >= kMovesWhileBuilding)
            held->release();
        if (hit)
            ++hits;
    });
    mover.start();
    QElapsedTimer waited;
    waited.start();
    while (afterReady < 200 && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    mover.stop();

    RecordProperty("longestPickMs", std::to_string(longest));
    RecordProperty("longestPickWallMs", std::to_string(longestWall));
    RecordProperty("longestPickWaitMs", std::to_string(longestWait));
    RecordProperty("picksWhileBuilding", beforeReady);
    EXPECT_GE(beforeReady, kMovesWhileBuilding)
        << "the moves stopped while the hierarchy was built";
    ASSERT_GE(afterReady, 200) << "the hierarchy was not built in two minutes";
    EXPECT_GT(hits, 0) << "no pick met the model";
    EXPECT_LT(longest, kLongestPickMs) << "a pick held the GUI thread up";
    EXPECT_LT(longestWait, kLongestPickWaitMs)
        << "a pick waited on the GUI thread (" << longestWall << " ms in all at most)";
}

} // namespace
