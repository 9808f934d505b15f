/*
 * Puts Qt's framebuffer object behind the renderer's framebuffer interface. Calls go through
 * object(), which picks the owned or the wrapped one, so both kinds behave alike. A bind has to
 * come before drawing, since it also selects the draw buffers and sets the viewport.
 */
#include "app/renderer/gl/GLFramebuffer.h"
#include "app/renderer/gl/glErrors.h"

#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/gl/GLFramebufferFormat.h"

#include <QOpenGLExtraFunctions>

#include <stdexcept>
#include <vector>

namespace app::renderer::gl {

GLFramebuffer::GLFramebuffer(std::shared_ptr<QOpenGLFramebufferObject> owned)
    : m_owned(std::move(owned))
{ }

GLFramebuffer::GLFramebuffer(QOpenGLFramebufferObject *wrapped)
    : m_wrapped(wrapped)
{ }

QOpenGLFramebufferObject *GLFramebuffer::object() const
{
    return m_owned ? m_owned.get() : m_wrapped;
}

void GLFramebuffer::bind(IBackend *backend)
{
    auto *glBackend = dynamic_cast<GLBackend *>(backend);
    if (!glBackend)
        throw std::runtime_error("GLFramebuffer is being rendered with non-OpenGL backend.");
    QOpenGLFramebufferObject *fbo = object();
    fbo->bind();
    std::vector<GLenum> buffers;
    // One draw buffer per color attachment: three attachments give the list 0, 1, 2. The list is
    // rebuilt on each bind, so an attachment added later is picked up by the next bind.
    for (int i = 0; i < fbo->sizes().size(); ++i)
        buffers.push_back(GLenum(GL_COLOR_ATTACHMENT0 + i));
    glBackend->extraFunctions()->glDrawBuffers(GLsizei(buffers.size()), buffers.data());
    glBackend->functions()->glViewport(0, 0, fbo->width(), fbo->height());
    checkGlErrors("GLFramebuffer::bind");
}

void GLFramebuffer::unbind() { object()->release(); }

void GLFramebuffer::addColorAttachment(const QSize &size, ePixelFormat format)
{
    object()->addColorAttachment(size, pixelFormatToGL(format));
}

QSize GLFramebuffer::size(int index) const
{
    QOpenGLFramebufferObject *fbo = object();
    if (index <= 0)
        return fbo->size();
    const QVector<QSize> sizes = fbo->sizes();
    // An index past the last attachment gives an invalid QSize, not an error.
    return index < sizes.size() ? sizes.at(index) : QSize();
}

FramebufferFormatPtr GLFramebuffer::format() const
{
    return std::make_shared<GLFramebufferFormat>(object()->format());
}

bool GLFramebuffer::matchesFormat(const FramebufferFormatPtr &format) const
{
    // Null matches whatever the framebuffer has; otherwise the whole Qt formats are compared,
    // samples and depth attachment included.
    return !format || toGLFramebufferFormat(format) == object()->format();
}

} // namespace app::renderer::gl
