/*
 * Creates an offscreen OpenGL context with a backend on it for each test, and supplies the helpers
 * that draw, query and read back results. The context is made current before the backend is built
 * and stays current until the backend reference is dropped, because GL objects need it on creation
 * and deletion. Both pixel readers share one bind, read and release routine and turn GL's
 * bottom-up rows into top-down order. The fixture wraps the context's lifetime and, in debug
 * builds, compares the GL error count before and after the test.
 */
#include "tests/app/renderer/support/GLTestContext.h"

#include "app/renderer/gl/GLFramebuffer.h"
#include "app/renderer/gl/glErrors.h"
#include "tests/app/renderer/support/FixedCamera.h"

#include <QDir>

#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <glm/gtc/matrix_transform.hpp>

#include <stdexcept>

namespace qv::test {

namespace {

// The framebuffer must be a GLFramebuffer: the result of the cast is dereferenced without a check.
QOpenGLFramebufferObject &objectOf(const app::renderer::FramebufferPtr &framebuffer)
{
    return *std::dynamic_pointer_cast<app::renderer::gl::GLFramebuffer>(framebuffer)->object();
}

// Binds the attachment for reading, calls `read`, and restores the default framebuffer.
template <typename Read>
void readAttachment(QOpenGLContext &context, const app::renderer::FramebufferPtr &framebuffer,
    int attachment, Read read)
{
    QOpenGLFramebufferObject &fbo = objectOf(framebuffer);
    fbo.bind();
    // Attachment 2 selects GL_COLOR_ATTACHMENT0 + 2; a negative number falls back to the first
    // attachment.
    context.extraFunctions()->glReadBuffer(GLenum(GL_COLOR_ATTACHMENT0 + std::max(attachment, 0)));
    // Rows are packed without padding, as the buffers of both readers expect. The setting stays in
    // the context afterwards.
    context.functions()->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    read(framebuffer->size(attachment));
    fbo.release();
}

} // namespace

GLTestContext::GLTestContext(
    app::renderer::gl::GLBackend::eTextureUploads uploads, const QSurfaceFormat &format)
{
    // The format has to be set before create(), which reads it.
    m_context.setFormat(format);
    if (!m_context.create())
        throw std::runtime_error("no OpenGL context: run the GL tests under xvfb-run on xcb");
    // A driver may answer a request for OpenGL ES with a desktop context, so the created context
    // is asked what it is.
    if (format.renderableType() == QSurfaceFormat::OpenGLES && !m_context.isOpenGLES())
        throw std::runtime_error("no OpenGL ES context");
    // The surface takes the format the context really got, which can differ from the one
    // requested, so that the two are compatible in makeCurrent.
    m_surface.setFormat(m_context.format());
    m_surface.create();
    if (!m_context.makeCurrent(&m_surface))
        throw std::runtime_error("the OpenGL context can't be made current");
    m_backend = std::make_shared<app::renderer::gl::GLBackend>(&m_context, uploads);
}

GLTestContext::~GLTestContext()
{
    // Dropped while the context is still current, so GL objects freed with the backend can be
    // deleted in it.
    m_backend.reset();
    m_context.doneCurrent();
}

QImage GLTestContext::readPixels(const app::renderer::FramebufferPtr &framebuffer, int attachment)
{
    QImage image;
    readAttachment(m_context, framebuffer, attachment, [&](const QSize &size) {
        image = QImage(size, QImage::Format_RGBA8888);
        gl().glReadPixels(
            0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    });
    // glReadPixels delivers the bottom row first; mirroring vertically puts the top row first.
    return image.mirrored();
}

sFloatPixels GLTestContext::readFloatPixels(
    const app::renderer::FramebufferPtr &framebuffer, int attachment)
{
    sFloatPixels pixels;
    readAttachment(m_context, framebuffer, attachment, [&](const QSize &size) {
        pixels.width = size.width();
        pixels.height = size.height();
        std::vector<glm::vec4> bottomUp(size_t(size.width()) * size_t(size.height()));
        gl().glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_FLOAT, bottomUp.data());
        pixels.values.reserve(bottomUp.size());
        for (int y = size.height() - 1; y >= 0; --y) {
            // With width 4 and height 3 the copy starts at y = 2, index 8, and ends with the row
            // at index 0.
            const auto row = bottomUp.cbegin() + std::ptrdiff_t(y) * size.width();
            pixels.values.insert(pixels.values.end(), row, row + size.width());
        }
    });
    return pixels;
}

void GLTest::SetUp()
{
#ifndef QT_NO_DEBUG
    // Read before the context exists, so errors raised while the backend is being made count
    // against this test too.
    m_glErrorsAtStart = app::renderer::gl::glErrorsRead();
#endif
    try {
        m_gl = std::make_unique<GLTestContext>(textureUploads(), surfaceFormat());
    } catch (const std::exception &error) {
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // therefore has to cope with a null m_gl.
        FAIL() << error.what();
    }
}

void GLTest::TearDown()
{
#ifndef QT_NO_DEBUG
    EXPECT_EQ(app::renderer::gl::glErrorsRead(), m_glErrorsAtStart)
        << "OpenGL errors were raised; the log names the backend calls after which they were read";
#endif
    m_gl.reset();
}

void GLTest::setUpAtTier(const char *tier)
{
    // The variable is set just around the making of the backend. A failed context is reported by
    // FAIL, which returns from SetUp, so the removal below is still reached and the override
    // doesn't leak into later tests.
    if (tier)
        qputenv(app::renderer::gl::GLBackend::kTierVariable, tier);
    GLTest::SetUp();
    qunsetenv(app::renderer::gl::GLBackend::kTierVariable);
}

void HardwareTierGLTest::SetUp() { setUpAtTier("0"); }

app::renderer::FramebufferPtr GLTest::makeFramebuffer(const QSize &size, bool depth)
{
    auto format = backend().createFramebufferFormat();
    format->setPixelFormat(app::renderer::ePixelFormat::RGBA);
    format->setAttachment(depth ? app::renderer::eFramebufferAttachment::Depth
                                : app::renderer::eFramebufferAttachment::None);
    return backend().createFramebuffer(size, nullptr, format);
}

app::renderer::RenderingParamsPtr GLTest::orthoFrame(
    const std::shared_ptr<app::renderer::IRenderer> &pipeline)
{
    auto params = std::make_shared<app::renderer::sRenderingParams>();
    params->renderer = pipeline;
    params->backend = backendPtr();
    // The target is not set here, so a test that draws into a framebuffer of its own adds it to
    // the returned parameters.
    params->camera = std::make_shared<FixedCamera>(
        glm::mat4(1.0f), glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f));
    return params;
}

std::vector<float> GLTest::uniformFloats(
    const app::renderer::ShaderProgramPtr &program, const char *name, int count)
{
    // The filler makes it visible when GL wrote nothing, for example for an unknown uniform name,
    // where zeros could pass for a real value. `count` must cover the whole uniform: a vec4 writes
    // four floats.
    std::vector<float> values(size_t(count), -12345.f);
    const auto glProgram = app::renderer::gl::GLBackend::toGLProgram(program);
    glContext().context().extraFunctions()->glGetUniformfv(
        glProgram->programId(), glProgram->uniformLocation(name), values.data());
    return values;
}

void GLTest::drawTriangles(const app::renderer::ShaderProgramPtr &program,
    const std::vector<glm::vec3> &positions, const std::vector<glm::vec2> &texCoords)
{
    const auto glProgram = app::renderer::gl::GLBackend::toGLProgram(program);
    // With a buffer bound, the pointers passed below would be taken as offsets into it instead of
    // client memory addresses.
    gl().glBindBuffer(GL_ARRAY_BUFFER, 0);
    const int position = glProgram->attributeLocation("in_Position");
    // -1 stands for no texture coordinates, whether none were given or the program has no such
    // attribute; the steps for them are then skipped.
    const int texCoord = texCoords.empty() ? -1 : glProgram->attributeLocation("in_TexCoord");
    glProgram->enableAttributeArray(position);
    glProgram->setAttributeArray(position, GL_FLOAT, positions.data(), 3);
    if (texCoord >= 0) {
        glProgram->enableAttributeArray(texCoord);
        glProgram->setAttributeArray(texCoord, GL_FLOAT, texCoords.data(), 2);
    }
    // Each three positions make one triangle, so six draw two. GL reads the vectors during this
    // call, so they must still be alive here.
    gl().glDrawArrays(GL_TRIANGLES, 0, GLsizei(positions.size()));
    glProgram->disableAttributeArray(position);
    if (texCoord >= 0)
        glProgram->disableAttributeArray(texCoord);
}

void GLTest::saveArtifact(const QImage &image, const QString &suffix)
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Typed and parameterised tests have slashes in their names, which would create extra folders:
    // "Suite/0" becomes "Suite-0".
    const QString folder = QStringLiteral(QV_TEST_ARTIFACTS "/")
        + QString::fromUtf8(info->test_suite_name()).replace(QLatin1Char('/'), QLatin1Char('-'));
    QDir().mkpath(folder);
    QString name = QString::fromUtf8(info->name()).replace(QLatin1Char('/'), QLatin1Char('-'));
    if (!suffix.isEmpty())
        name += QLatin1Char('-') + suffix;
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QImage makeImage(const QSize &size, const std::function<QColor(int, int)> &color)
{
    QImage image(size, QImage::Format_RGBA8888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, color(x, y));
    return image;
}

} // namespace qv::test
