#pragma once

#include "app/renderer/core/IFramebufferFormat.h"

#include <QOpenGLFramebufferObjectFormat>

namespace app::renderer::gl {

// The OpenGL internal format of a pixel format; throws std::runtime_error for an unknown one.
GLenum pixelFormatToGL(ePixelFormat format);

// A framebuffer format over Qt's QOpenGLFramebufferObjectFormat, which it owns. Render thread.
class GLFramebufferFormat : public IFramebufferFormat
{
public:
    explicit GLFramebufferFormat(const QOpenGLFramebufferObjectFormat &format);

    std::shared_ptr<IClonable> clone() const override;
    eFramebufferAttachment attachment() const override;
    void setAttachment(eFramebufferAttachment attachment) override;
    // Throws std::runtime_error when the internal format is none of the pixel formats, such as
    // Qt's default GL_RGBA8.
    ePixelFormat pixelFormat() const override;
    void setPixelFormat(ePixelFormat format) override;
    int samples() const override;
    void setSamples(int samples) override;

    const QOpenGLFramebufferObjectFormat &qtFormat() const { return m_format; }

private:
    QOpenGLFramebufferObjectFormat m_format;
};

// The Qt format of a format; Qt's default for null. Throws std::runtime_error for a format of
// another backend.
QOpenGLFramebufferObjectFormat toGLFramebufferFormat(const FramebufferFormatPtr &format);

} // namespace app::renderer::gl
