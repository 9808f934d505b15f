// The document's camera store as the preview camera reads and writes it: each write lands in
// its property in centimetres or degrees, within the store's bounds, and reads back as a pose.
#include "app/renderer/camera/QuorvelDocumentCamera.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/SceneParams.h"
#include "app/model/registerModelTypes.h"
#include "tests/support/TestHelpers.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

using app::renderer::QuorvelDocumentCamera;
using app::renderer::sOrbitState;

namespace {

// Runs one write per case against the camera store of a fresh document and compares the whole pose
// read back with the expected one. Because each case lists all parts of the pose, a write that
// also disturbs a neighbouring property fails too. The pose is read twice, through the camera
// adapter and from the model itself.
struct WriteCase
{
    const char *what;
    std::function<void(QuorvelDocumentCamera &)> write;
    sOrbitState expected; // the stored pose afterwards
};

void PrintTo(const WriteCase &c, std::ostream *out) { *out << c.what; }

class DocumentCameraWriteTest : public ::testing::TestWithParam<WriteCase>
{
protected:
    // The comma expression registers the model types before the document member is constructed
    // from the undo stack; a call in the constructor body would come too late, as members are
    // built first.
    DocumentCameraWriteTest()
        : document(
            (app::model::registerModelTypes(), toolbox::qt::model::UndoStackPtr(new QUndoStack)))
    { }

    app::model::QuorvelDocument document;
};

// Defaults: yaw 75, pitch 30, centre at the origin, distance 75 cm.
TEST_P(DocumentCameraWriteTest, writesLandInTheStoreWithinItsBounds)
{
    const auto sceneParams = document.model()->submodel<app::model::SceneParams>("sceneParams");
    QuorvelDocumentCamera camera(sceneParams->submodel<app::model::Camera>("camera"));
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 40.0f);
    GetParam().write(camera);

    const sOrbitState pose = camera.orbit();
    const sOrbitState &expected = GetParam().expected;
    EXPECT_FLOAT_EQ(pose.yaw, expected.yaw);
    EXPECT_FLOAT_EQ(pose.pitch, expected.pitch);
    EXPECT_NEAR(pose.center.x, expected.center.x, 1e-4f);
    EXPECT_NEAR(pose.center.y, expected.center.y, 1e-4f);
    EXPECT_NEAR(pose.center.z, expected.center.z, 1e-4f);
    EXPECT_NEAR(pose.distance, expected.distance, 1e-4f);
    // Reading the model directly shows that the write reached the document, and that the adapter
    // does not merely return a value it kept for itself.
    const auto info = sceneParams->camera()->cameraInfo();
    EXPECT_FLOAT_EQ(info->yaw, pose.yaw);
    EXPECT_FLOAT_EQ(info->distance, pose.distance);
}

// The first case writes nothing and so pins the defaults the other rows rely on. Two rows go out
// of bounds: pitch 120 is stored as 90 and distance 0 as 1, while yaw -120.5 is kept as given.
INSTANTIATE_TEST_SUITE_P(Writes, DocumentCameraWriteTest,
    ::testing::Values(WriteCase { "nothing", [](QuorvelDocumentCamera &) {},
                          { 75.0f, 30.0f, glm::vec3(0.0f), 75.0f } },
        WriteCase { "yaw", [](QuorvelDocumentCamera &c) { c.setYaw(-120.5); },
            { -120.5f, 30.0f, glm::vec3(0.0f), 75.0f } },
        WriteCase { "pitch", [](QuorvelDocumentCamera &c) { c.setPitch(-45.0); },
            { 75.0f, -45.0f, glm::vec3(0.0f), 75.0f } },
        WriteCase { "pitch past the pole", [](QuorvelDocumentCamera &c) { c.setPitch(120.0); },
            { 75.0f, 90.0f, glm::vec3(0.0f), 75.0f } },
        WriteCase { "centre",
            [](QuorvelDocumentCamera &c) { c.setCenter(glm::vec3(1.5f, -2.0f, 12.25f)); },
            { 75.0f, 30.0f, glm::vec3(1.5f, -2.0f, 12.25f), 75.0f } },
        WriteCase { "distance", [](QuorvelDocumentCamera &c) { c.setDistance(240.0f); },
            { 75.0f, 30.0f, glm::vec3(0.0f), 240.0f } },
        WriteCase { "distance zero", [](QuorvelDocumentCamera &c) { c.setDistance(0.0f); },
            { 75.0f, 30.0f, glm::vec3(0.0f), 1.0f } }),
    qv::test::NameFromWhat());

} // namespace
