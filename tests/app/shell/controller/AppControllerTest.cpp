// The application controller as the preview's host: the selection with its message, the
// preview manager made once and announced, the quality profile restored from the settings and
// lowered to the backend, the view controllers' changes, and the camera fit of the visible
// elements, which moves the document camera without an undo step.
#include "app/shell/controller/AppController.h"

#include "app/common/MessageDispatcher.h"
#include "app/common/Settings.h"
#include "app/model/Camera.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/renderer/camera/QuorvelDocumentCamera.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/manager/PreviewManager.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/app/renderer/support/PreviewHarness.h"
#include "tests/support/TestHelpers.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using app::renderer::GizmoController;
using app::renderer::VisualsController;

namespace {

// Every message of the bus, by subject, in order.
struct MessageLog
{
    // The listener holds this object's address, so a log has to stay where it was built: a copy
    // would keep the subjects it had and receive no new ones.
    explicit MessageLog(QObject *context)
    {
        MessageDispatcher::instance()->registerListener(
            context, [this](const QString &subject, void *, const QVariant &) {
                // Only the subject is kept, not the payload, so tests compare which messages came
                // and in which order.
                subjects.push_back(subject.toStdString());
            });
    }
    std::vector<std::string> subjects;
};

// Common ground for the controller tests. The controller is one instance for the whole process, so
// each test gets a new one only because TearDown releases the last.
class AppControllerTest : public qv::test::GLTest
{
protected:
    void TearDown() override
    {
        // The controller goes before the base fixture is torn down, so that it and its preview
        // manager end while the GL test setup still stands.
        AppController::releaseInstance();
        // The environment outlives a test. A tier left at "0" would change the cases that expect
        // the backend's own tier, so it is unset whether or not the case set it.
        qunsetenv(app::renderer::gl::GLBackend::kTierVariable);
        GLTest::TearDown();
    }

    // Reads the index back from the settings rather than from the controller. The default of -9
    // lies outside 0 to 2, so a profile that was never saved cannot pass for a valid one.
    static int savedProfile()
    {
        return app::settings()
            ->get(QString::fromLatin1(VisualsController::kProfileKey), -9)
            .toInt();
    }

    QObject context;
};

TEST_F(AppControllerTest, aNewSelectionIsAnnouncedOnceThenBound)
{
    const auto controller = AppController::instance();
    const auto document = qv::test::documentWithSample(QStringLiteral("30x30 Pizza Box"));
    const auto element = qv::test::onlyElement(*document);
    // The log and the spy are attached once the sample is loaded, so that loading it cannot add to
    // what they count.
    MessageLog messages(&context);
    QSignalSpy changed(controller.get(), &AppController::selectedElementChanged);

    controller->setSelectedElement(element.get());
    // Selecting the same element again has to be silent; the single signal and single message
    // below cover both calls.
    controller->setSelectedElement(element.get());
    EXPECT_EQ(controller->selectedElement(), element.get());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(messages.subjects, std::vector<std::string> { Quorvel::kSelectionChanged });

    // Null is a valid selection that clears the old one. It counts as a change, so the signal
    // count goes from 1 to 2.
    controller->setSelectedElement(nullptr);
    EXPECT_EQ(controller->selectedElement(), nullptr);
    EXPECT_EQ(changed.count(), 2);
}

// A saved index and what is left of it once the backend has been asked. Index 0 is High and 2 is
// Low, so lowering a profile raises its number.
struct RestoreCase
{
    const char *what;
    const char *tier; // the hardware tier override, or null
    int saved;
    // Expected in three places: the visuals controller, the settings and the preview manager.
    int restored;
};

void PrintTo(const RestoreCase &c, std::ostream *out) { *out << c.what; }

class ProfileRestoreTest : public AppControllerTest,
                           public ::testing::WithParamInterface<RestoreCase>
{
};

// The first preview manager restores the saved profile, lowered to what the backend runs, saves
// and announces it; the manager builds it at its first synchronisation. A second manager does
// not touch it.
TEST_P(ProfileRestoreTest, theFirstPreviewManagerRestoresTheSavedProfile)
{
    const RestoreCase &c = GetParam();
    // The tier and the saved index are both in place before the controller is made, so the restore
    // finds them however early it reads them.
    if (c.tier)
        qputenv(app::renderer::gl::GLBackend::kTierVariable, c.tier);
    app::settings()->set(QString::fromLatin1(VisualsController::kProfileKey), c.saved);
    const auto controller = AppController::instance();
    // The visuals controller exists before there is a preview manager, which lets the spy catch
    // the restore itself.
    QSignalSpy changed(controller->visuals(), &VisualsController::profileChanged);
    MessageLog messages(&context);

    controller->createPreviewManager();
    const auto manager = controller->previewManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(controller->visuals()->profile(), c.restored);
    EXPECT_EQ(savedProfile(), c.restored);
    // One signal is expected in each case, also where the saved index is kept, such as 1 on tier
    // 0.
    EXPECT_EQ(changed.count(), 1);
    // The controller's own announcements are sent while "Quorvel::kPreviewReady" is delivered.
    EXPECT_THAT(messages.subjects,
        ::testing::UnorderedElementsAre(
            Quorvel::kPreviewReady, Quorvel::kProfileChanged, Quorvel::kPreviewUdate));
    manager->synchronize(
        controller->document()->model()->submodel<app::model::SceneParams>("sceneParams"), false);
    EXPECT_EQ(manager->profileIndex(), c.restored);

    // With a manager in place a second call must keep it; the pointer is compared with the first
    // one.
    controller->createPreviewManager();
    EXPECT_EQ(controller->previewManager(), manager) << "one manager";
    // After a release the next call makes a manager afresh, but the profile is not restored again,
    // so the signal count stays at 1.
    controller->releasePreviewManager();
    controller->createPreviewManager();
    EXPECT_EQ(changed.count(), 1) << "restored once per run";
}

// Without an override both 0 and 1 end at 2, while on tier "0" both are kept. The pairs show that
// the lowering depends on the backend and not on the saved index alone.
INSTANTIATE_TEST_SUITE_P(Backends, ProfileRestoreTest,
    ::testing::Values(RestoreCase { "high_on_llvmpipe", nullptr, 0, 2 },
        RestoreCase { "medium_on_llvmpipe", nullptr, 1, 2 },
        RestoreCase { "high_on_tier_0", "0", 0, 0 }, RestoreCase { "medium_on_tier_0", "0", 1, 1 }),
    qv::test::NameFromWhat());

struct ChoiceCase
{
    const char *what;
    int asked;
    int kept;
};

void PrintTo(const ChoiceCase &c, std::ostream *out) { *out << c.what; }

class ProfileChoiceTest : public AppControllerTest, public ::testing::WithParamInterface<ChoiceCase>
{
};

// Without a preview manager the asked index is kept within 0 to 2 and saved; asking for the
// same one again sends nothing.
TEST_P(ProfileChoiceTest, withoutAPreviewManagerTheIndexIsClampedAndSaved)
{
    VisualsController *visuals = AppController::instance()->visuals();
    // Support is a question to the backend, so without a manager index 2 is reported as
    // unsupported, yet setProfile below still accepts it.
    EXPECT_FALSE(visuals->isProfileSupported(2));
    visuals->setProfile(GetParam().asked);
    EXPECT_EQ(visuals->profile(), GetParam().kept);
    EXPECT_EQ(savedProfile(), GetParam().kept);

    // The log starts after the first call, so it sees only the repeat. For the asked index 7 the
    // repeat asks for 2, the value that was kept.
    MessageLog messages(&context);
    visuals->setProfile(GetParam().kept);
    EXPECT_TRUE(messages.subjects.empty());
    // The position in this list is the profile index, so the order of the names is part of what
    // the settings mean.
    EXPECT_EQ(visuals->profileNames(), (QStringList { "High", "Medium", "Low" }));
}

// One index inside the range and one beyond each end: 1 stays 1, 7 becomes 2 and -3 becomes 0.
INSTANTIATE_TEST_SUITE_P(Indices, ProfileChoiceTest,
    ::testing::Values(ChoiceCase { "medium", 1, 1 }, ChoiceCase { "too_high", 7, 2 },
        ChoiceCase { "negative", -3, 0 }),
    qv::test::NameFromWhat());

TEST_F(AppControllerTest, aGizmoChangeAsksForOneRedraw)
{
    GizmoController *gizmo = AppController::instance()->gizmo();
    QSignalSpy modes(gizmo, &GizmoController::modeChanged);
    QSignalSpy spaces(gizmo, &GizmoController::localSpaceChanged);
    MessageLog messages(&context);
    // Each setter is called twice with one value. Only the first call changes anything, so the two
    // messages below are one for the mode and one for the local space.
    gizmo->setMode(1);
    gizmo->setMode(1);
    gizmo->setLocalSpace(true);
    gizmo->setLocalSpace(true);
    EXPECT_EQ(gizmo->mode(), 1);
    EXPECT_TRUE(gizmo->localSpace());
    EXPECT_EQ(modes.count(), 1);
    EXPECT_EQ(spaces.count(), 1);
    EXPECT_EQ(messages.subjects,
        (std::vector<std::string> { Quorvel::kPreviewUdate, Quorvel::kPreviewUdate }));
}

struct ZoomCase
{
    const char *what;
    bool visible;
};

void PrintTo(const ZoomCase &c, std::ostream *out) { *out << c.what; }

class ZoomToSceneTest : public AppControllerTest, public ::testing::WithParamInterface<ZoomCase>
{
};

// The fit moves only the centre and distance, records no undo step, and leaves hidden
// elements out (with nothing visible it writes the empty fit: the origin, 50 cm).
TEST_P(ZoomToSceneTest, theCameraIsFittedToTheVisibleElements)
{
    const auto controller = AppController::instance();
    // The sample is pulled into the controller's own document, since that is the one whose camera
    // the zoom moves.
    const auto document = controller->document();
    qv::test::pullSample(document, QStringLiteral("30x30 Pizza Box"));
    const auto element = qv::test::onlyElement(*document);
    ASSERT_TRUE(qv::test::foldAfter(*document, element));
    // The visibility is set before the undo steps are counted, so a step it might record is not
    // blamed on the zoom.
    element->set_visible(GetParam().visible);
    const auto camera = document->model()
                            ->submodel<app::model::SceneParams>("sceneParams")
                            ->submodel<app::model::Camera>("camera");
    // A copy and not a reference, so the old numbers survive the zoom.
    const app::model::sCameraInfo before = *camera->cameraInfo();
    const int undoSteps = controller->undoStack()->count();

    controller->zoomCameraToScene(1.5f);

    const app::model::sCameraInfo after = *camera->cameraInfo();
    EXPECT_FLOAT_EQ(after.yaw, before.yaw);
    EXPECT_FLOAT_EQ(after.pitch, before.pitch);
    EXPECT_EQ(controller->undoStack()->count(), undoSteps);
    // With the only element hidden there is no box to compare with, so the case ends at the fixed
    // values of the empty fit.
    if (!GetParam().visible) {
        EXPECT_FLOAT_EQ(after.distance, 50.0f);
        EXPECT_FLOAT_EQ(after.centerX, 0.0f);
        return;
    }
    // The box holds the smallest x, y and z in 0 to 2 and the largest in 3 to 5. An x range from 0
    // to 30 gives a centre of 15.
    const auto box = document->geometryManager()->snapshot(element, false).first->boundingBox();
    const glm::vec3 centre(
        float(box[0] + box[3]) / 2, float(box[1] + box[4]) / 2, float(box[2] + box[5]) / 2);
    const float diagonal = glm::length(
        glm::vec3(float(box[3] - box[0]), float(box[4] - box[1]), float(box[5] - box[2])));
    // The bounds are loose on purpose of the check, which is about the fit and not its exact
    // formula. With a diagonal of 60 the centre may be off by less than 30 and the distance must
    // lie between 30 and 240.
    EXPECT_LT(
        glm::length(glm::vec3(after.centerX, after.centerY, after.centerZ) - centre), diagonal / 2);
    EXPECT_GT(after.distance, diagonal / 2);
    EXPECT_LT(after.distance, diagonal * 4);
}

INSTANTIATE_TEST_SUITE_P(Elements, ZoomToSceneTest,
    ::testing::Values(ZoomCase { "visible", true }, ZoomCase { "hidden", false }),
    qv::test::NameFromWhat());

} // namespace
