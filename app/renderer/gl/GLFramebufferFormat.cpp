/*
 * Translates between the renderer's framebuffer format and Qt's. The Qt object holds the whole
 * state: setters write OpenGL values into it and getters map them back. A value without a
 * counterpart ends in an exception, not in a silent fallback. Callers such as
 * GLFramebuffer::matchesFormat get the Qt format back through toGLFramebufferFormat.
 */
#include "app/renderer/gl/GLFramebufferFormat.h"

#include <stdexcept>

namespace app::renderer::gl {

namespace {

[[noreturn]] void unsupportedPixelFormat()
{
    throw std::runtime_error("Unsupported Framebuffer pixel format.");
}

[[noreturn]] void unsupportedAttachment()
{
    throw std::runtime_error("Unsupported Framebuffer attachment.");
}

} // namespace

GLenum pixelFormatToGL(ePixelFormat format)
{
    switch (format) {
    case ePixelFormat::RGB:
        return GL_RGB;
    case ePixelFormat::RGBA:
        return GL_RGBA;
    case ePixelFormat::RGBFloat:
        return GL_RGB32F;
    case ePixelFormat::RGBAFloat:
        return GL_RGBA32F;
    case ePixelFormat::R8:
        return GL_R8;
    }
    // The switch has no default, so a value outside the enumeration arrives here. The helper never
    // returns, which is why no return statement follows.
    unsupportedPixelFormat();
}

GLFramebufferFormat::GLFramebufferFormat(const QOpenGLFramebufferObjectFormat &format)
    : m_format(format)
{ }

std::shared_ptr<IClonable> GLFramebufferFormat::clone() const
{
    // The clone holds its own copy of the Qt format, so changing one leaves the other as it was.
    return std::make_shared<GLFramebufferFormat>(m_format);
}

eFramebufferAttachment GLFramebufferFormat::attachment() const
{
    switch (m_format.attachment()) {
    case QOpenGLFramebufferObject::NoAttachment:
        return eFramebufferAttachment::None;
    case QOpenGLFramebufferObject::Depth:
        return eFramebufferAttachment::Depth;
    case QOpenGLFramebufferObject::CombinedDepthStencil:
        return eFramebufferAttachment::DepthStencil;
    }
    unsupportedAttachment();
}

void GLFramebufferFormat::setAttachment(eFramebufferAttachment attachment)
{
    switch (attachment) {
    case eFramebufferAttachment::None:
        m_format.setAttachment(QOpenGLFramebufferObject::NoAttachment);
        return;
    case eFramebufferAttachment::Depth:
        m_format.setAttachment(QOpenGLFramebufferObject::Depth);
        return;
    case eFramebufferAttachment::DepthStencil:
        m_format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        return;
    }
    unsupportedAttachment();
}

ePixelFormat GLFramebufferFormat::pixelFormat() const
{
    switch (m_format.internalTextureFormat()) {
    case GL_RGB:
        return ePixelFormat::RGB;
    case GL_RGBA:
        return ePixelFormat::RGBA;
    // Half and full floats read back as the same pixel format, but setPixelFormat writes only the
    // 32-bit one: reading RGBFloat from GL_RGB16F and setting it again leaves GL_RGB32F.
    case GL_RGB32F:
    case GL_RGB16F:
        return ePixelFormat::RGBFloat;
    case GL_RGBA32F:
    case GL_RGBA16F:
        return ePixelFormat::RGBAFloat;
    case GL_R8:
        return ePixelFormat::R8;
    default:
        unsupportedPixelFormat();
    }
}

void GLFramebufferFormat::setPixelFormat(ePixelFormat format)
{
    m_format.setInternalTextureFormat(pixelFormatToGL(format));
}

int GLFramebufferFormat::samples() const { return m_format.samples(); }

void GLFramebufferFormat::setSamples(int samples) { m_format.setSamples(samples); }

QOpenGLFramebufferObjectFormat toGLFramebufferFormat(const FramebufferFormatPtr &format)
{
    if (!format)
        return QOpenGLFramebufferObjectFormat();
    const auto *glFormat = dynamic_cast<const GLFramebufferFormat *>(format.get());
    if (!glFormat)
        throw std::runtime_error("GLBackend received non-OpenGL framebuffer format.");
    // Returned by value, so the caller's copy does not follow later changes to the format.
    return glFormat->qtFormat();
}

} // namespace app::renderer::gl
