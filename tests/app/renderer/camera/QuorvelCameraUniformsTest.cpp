// The preview camera's global uniforms reach a program that declares them when it is bound.
#include "app/renderer/camera/QuorvelCamera.h"
#include "app/renderer/core/binder.h"

#include "tests/app/renderer/camera/CameraTestKit.h"
#include "tests/app/renderer/support/GLTestContext.h"

#include <gtest/gtest.h>

using namespace app::renderer;

namespace {

// Checks that the eye position and viewing direction of a prepared camera arrive in a shader
// program as its camera position and light direction. The pose goes from the fake document into
// the camera, the frame is prepared on a real backend, and only then is the program bound and its
// uniforms read back.
class QuorvelCameraUniformsTest : public qv::test::GLTest
{
};

TEST_F(QuorvelCameraUniformsTest, theEyeLightsTheSceneFromWhereItStands)
{
    const auto camera = std::make_shared<QuorvelCamera>();
    qv::test::FakeDocumentCamera document;
    document.pose = { 90.0f, 30.0f, glm::vec3(1, 2, 3), 20.0f };
    camera->followDocument(document);
    const RenderingParamsPtr frame = qv::test::frameOf(camera, QSize(64, 48));
    // The frame helper leaves the backend unset, so it has to be filled in before the camera
    // prepares the frame.
    frame->backend = backendPtr();
    camera->prepare(frame);

    const ShaderProgramPtr program = backend().loadUnifiedShader("surface-simple");
    const BindingPtr binding = makeBinding(&backend(), program);
    const std::vector<float> eye = uniformFloats(program, "uCameraPos", 3);
    const std::vector<float> light = uniformFloats(program, "uLightDir", 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(eye[std::size_t(i)], camera->position()[i]);
        EXPECT_FLOAT_EQ(light[std::size_t(i)], camera->direction()[i]);
    }
    // Pitch 30 from 20 away: the eye sits 10 above the centre.
    EXPECT_NEAR(eye[2], 13.0f, 1e-4f);
}

} // namespace
