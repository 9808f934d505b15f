// The surface material's texture slots where the GUI thread invalidates them while the render
// thread sources, loads, binds and releases: every invalidation is either taken by a later
// sourcing or still pending. Also run under ThreadSanitizer.
#include "app/model/Material.h"
#include "app/renderer/core/binder.h"
#include "app/renderer/materials/SurfaceMaterial.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/app/renderer/support/TestPipeline.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/ImageObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace app::renderer;

namespace {

using SurfaceMaterialThreadsTest = qv::test::GLTest;

TEST_F(SurfaceMaterialThreadsTest, invalidationsFromAnotherThreadAreNeverLost)
{
    toolbox::qt::model::Document document { std::make_shared<toolbox::qt::model::detached::vh>(),
        {} };
    QImage picture(QSize(8, 8), QImage::Format_RGBA8888);
    picture.fill(Qt::gray);
    const auto source = std::make_shared<app::model::Material>(&document);
    source->set_rgbImage(std::make_shared<toolbox::qt::model::ImageObject>(&document, picture));
    const auto pipeline = std::make_shared<qv::test::TestPipeline>(backend());
    const auto material
        = std::make_shared<SurfaceMaterial>(pipeline->shaderProgram("Shaders::kSurface"));
    material->setSource(backendPtr(), source, false);

    std::atomic<bool> stop { false };
    std::thread gui([&] {
        while (!stop) {
            material->invalidateTexture(SurfaceMaterial::RgbImage);
            material->invalidateTextures();
            std::this_thread::yield();
        }
    });
    for (int frame = 0; frame < 200; ++frame) {
        material->setSource(backendPtr(), source, frame % 2 == 0);
        {
            const BindingPtr binding = makeBinding(&backend(), material);
        }
        if (frame % 50 == 49)
            material->releaseTextures();
    }
    stop = true;
    gui.join();

    // The last invalidation came after the last sourcing, or was taken by it.
    material->invalidateTexture(SurfaceMaterial::FoilMask);
    EXPECT_TRUE(material->isDirty(SurfaceMaterial::FoilMask));
    material->setSource(backendPtr(), source, false);
    EXPECT_FALSE(material->isDirty(SurfaceMaterial::RgbImage));
    EXPECT_FALSE(material->isDirty(SurfaceMaterial::FoilMask));
    backend().textureLoader()->finishAll();
    EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
