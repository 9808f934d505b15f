#pragma once

#include "app/renderer/core/IFramebuffer.h"
#include "app/renderer/core/IRenderer.h"
#include "app/renderer/core/IShaderProgram.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/gl/GLBackend.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace qv::test {

// The blend header of the "blender" shader program that adds the colours, clamped to 1.
inline constexpr const char *kAddHeader
    = "vec4 blendFunc(vec4 a, vec4 b) { return clamp(a + b, vec4(0.0), vec4(1.0)); }";

// Pixels of a float colour attachment, top row first.
struct sFloatPixels
{
    int width = 0;
    int height = 0;
    std::vector<glm::vec4> values;

    const glm::vec4 &at(int x, int y) const
    {
        return values[size_t(y) * size_t(width) + size_t(x)];
    }
};

// An OpenGL context in `format` (by default Qt's default format, for which Mesa gives its 4.5
// compatibility profile, which the shader library's attribute/varying dialect needs), current on
// an offscreen surface, with the OpenGL backend made on it. Throws std::runtime_error when there
// is no OpenGL, or no OpenGL ES where the format asks for it.
class GLTestContext
{
public:
    explicit GLTestContext(app::renderer::gl::GLBackend::eTextureUploads uploads
        = app::renderer::gl::GLBackend::eTextureUploads::OnUploadThread,
        const QSurfaceFormat &format = QSurfaceFormat::defaultFormat());
    ~GLTestContext();
    GLTestContext(const GLTestContext &) = delete;
    GLTestContext &operator=(const GLTestContext &) = delete;

    QOpenGLContext &context() { return m_context; }
    QOpenGLFunctions &gl() { return *m_context.functions(); }
    const std::shared_ptr<app::renderer::gl::GLBackend> &backend() const { return m_backend; }

    // Colour attachment `attachment` as 8-bit RGBA (QImage::Format_RGBA8888), top row first.
    QImage readPixels(const app::renderer::FramebufferPtr &framebuffer, int attachment = 0);
    sFloatPixels readFloatPixels(
        const app::renderer::FramebufferPtr &framebuffer, int attachment = 0);

private:
    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    std::shared_ptr<app::renderer::gl::GLBackend> m_backend;
};

// Base of GL test cases: a fresh context and backend per test, which fails when OpenGL is
// missing, and drawing helpers.
class GLTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // SetUp with the test-only hardware tier override `tier` while the backend is made; no
    // override when `tier` is null.
    void setUpAtTier(const char *tier);

    // Where the backend of the next context makes staged textures.
    virtual app::renderer::gl::GLBackend::eTextureUploads textureUploads() const
    {
        return app::renderer::gl::GLBackend::eTextureUploads::OnUploadThread;
    }
    // The format the next context asks for.
    virtual QSurfaceFormat surfaceFormat() const { return QSurfaceFormat::defaultFormat(); }

    app::renderer::gl::GLBackend &backend() { return *m_gl->backend(); }
    const std::shared_ptr<app::renderer::gl::GLBackend> &backendPtr() { return m_gl->backend(); }
    QOpenGLFunctions &gl() { return m_gl->gl(); }
    GLTestContext &glContext() { return *m_gl; }

    // A framebuffer of `size` with 8-bit RGBA colour and, when asked, a depth buffer.
    app::renderer::FramebufferPtr makeFramebuffer(const QSize &size, bool depth = false);
    // A frame of this backend drawn with `pipeline` through a camera looking down -z at the
    // square from -1 to 1 (x to the right, y up), orthographic, z from 1 (near) to -1 (far).
    app::renderer::RenderingParamsPtr orthoFrame(
        const std::shared_ptr<app::renderer::IRenderer> &pipeline);
    // The current values of a float uniform (`count` components) of the program.
    std::vector<float> uniformFloats(
        const app::renderer::ShaderProgramPtr &program, const char *name, int count);
    // Draws triangles from client memory with the bound program: "in_Position" (vec3) and,
    // when given, "in_TexCoord".
    void drawTriangles(const app::renderer::ShaderProgramPtr &program,
        const std::vector<glm::vec3> &positions, const std::vector<glm::vec2> &texCoords = {});
    // Leaves the picture in build/test-artifacts/<suite>/<test>[-suffix].png.
    void saveArtifact(const QImage &image, const QString &suffix = QString());

    std::unique_ptr<GLTestContext> m_gl;
    // The backend's debug checks take OpenGL errors off the context and count them: a test that
    // leaves the count where SetUp found it raised none.
    int m_glErrorsAtStart = 0;
};

// GL tests of the paths of the `Hardware` tier on any driver (llvmpipe is the Software tier):
// the backend is made with the tier override set to 0.
class HardwareTierGLTest : public GLTest
{
protected:
    void SetUp() override;
};

// An image of `size` filled by `color(x, y)` (top row first) in Format_RGBA8888.
QImage makeImage(const QSize &size, const std::function<QColor(int, int)> &color);

} // namespace qv::test
