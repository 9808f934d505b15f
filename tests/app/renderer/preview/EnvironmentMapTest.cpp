// The preview's environment map resource: a 512 x 256 latitude-longitude picture with +Z up
// that decodes to a float image, uploads as a texture and reaches the surface programs as the
// global uniform "uEnvironment".
#include "app/common/ImageLoader.h"
#include "app/renderer/core/Sampler.h"
#include "app/renderer/preview/QuorvelEnvironment.h"
#include "tests/app/renderer/support/GLTestContext.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace app::renderer;

namespace {

// Red, green, blue of a pixel (the loader keeps blue, green, red, alpha).
glm::vec3 rgbAt(const ImageLoader &image, int x, int y)
{
    const float *p = &image.pixels()[(size_t(y) * size_t(image.width()) + size_t(x)) * 4];
    return glm::vec3(p[2], p[1], p[0]);
}

using EnvironmentMapTest = qv::test::GLTest;

TEST_F(EnvironmentMapTest, theSkyMapDecodesAndReachesTheSurfaces)
{
    QFile file(QStringLiteral(":/textures/env.exr"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ImageLoader image;
    image.Load(file.readAll());
    ASSERT_EQ(image.width(), 512);
    ASSERT_EQ(image.height(), 256);
    // The zenith (top row) is a blue sky, the nadir (bottom row) a darker, warmer ground.
    const glm::vec3 zenith = rgbAt(image, 100, 0);
    const glm::vec3 nadir = rgbAt(image, 100, 255);
    EXPECT_GT(zenith.b, zenith.r);
    EXPECT_GT(nadir.r, nadir.b);
    EXPECT_GT(zenith.b, nadir.b);

    QuorvelEnvironment environment;
    environment.setTexture(backend().createTexture(image));
    ASSERT_TRUE(environment.texture());
    EXPECT_EQ(environment.texture()->size(), QSize(512, 256));
    environment.apply(backendPtr());
    const auto program = backend().loadUnifiedShader(QStringLiteral("surface-simple"));
    program->bind(&backend());
    EXPECT_NO_THROW(backend().applyGlobalUniforms(program.get()));
    program->unbind();
    EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
