#pragma once

#include "app/renderer/core/IFramebuffer.h"

#include <QOpenGLFramebufferObject>

#include <memory>

namespace app::renderer::gl {

// A framebuffer over a QOpenGLFramebufferObject: either one this backend made and owns, or
// one that someone else owns (the Qt Quick item's or the final renderer's target), which must
// outlive the wrapper. Render thread; destroyed while its context is current.
class GLFramebuffer : public IFramebuffer
{
public:
    explicit GLFramebuffer(std::shared_ptr<QOpenGLFramebufferObject> owned);
    explicit GLFramebuffer(QOpenGLFramebufferObject *wrapped);

    // Throws std::runtime_error, before binding anything, when `backend` is not the OpenGL
    // backend.
    void bind(IBackend *backend) override;
    void unbind() override;
    void addColorAttachment(const QSize &size, ePixelFormat format) override;
    QSize size(int index) const override;
    FramebufferFormatPtr format() const override;
    bool matchesFormat(const FramebufferFormatPtr &format) const override;

    QOpenGLFramebufferObject *object() const;

private:
    std::shared_ptr<QOpenGLFramebufferObject> m_owned;
    QOpenGLFramebufferObject *m_wrapped = nullptr;
};

} // namespace app::renderer::gl
