/*
 * Uploads an image as a texture while three unpack settings of the current context are held at
 * known values. The arrays of names, saved values and new values share one order, so an index
 * means the same setting in each.
 */
#include "app/renderer/gl/pixelUploads.h"

#include <QOpenGLContext>

namespace app::renderer::gl {

namespace {

constexpr std::array<GLenum, 3> kUnpackNames
    = { GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS };

} // namespace

// Needs a current context, and the same one current again at destruction, since the saved values
// go to whichever context is current then.
ScopedUnpackRows::ScopedUnpackRows(int alignment, int rowLength, int skipRows)
    : m_gl(QOpenGLContext::currentContext()->functions())
{
    for (size_t i = 0; i < kUnpackNames.size(); ++i)
        m_gl->glGetIntegerv(kUnpackNames[i], &m_before[i]);
    set({ alignment, rowLength, skipRows });
}

ScopedUnpackRows::~ScopedUnpackRows() { set(m_before); }

void ScopedUnpackRows::set(const std::array<GLint, 3> &values)
{
    for (size_t i = 0; i < kUnpackNames.size(); ++i)
        m_gl->glPixelStorei(kUnpackNames[i], values[i]);
}

std::shared_ptr<QOpenGLTexture> makeImageTexture(
    const QImage &image, QOpenGLTexture::MipMapGeneration mipmaps)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    auto texture = std::make_shared<QOpenGLTexture>(QOpenGLTexture::Target2D);
    texture->setFormat(QOpenGLTexture::RGBA8_UNorm);
    texture->setSize(rgba.width(), rgba.height());
    // Size and level count must be set before the storage is allocated, which fixes them. A 256 x
    // 64 image with mipmaps gets 9 levels, 256 down to 1.
    texture->setMipLevels(
        mipmaps == QOpenGLTexture::GenerateMipMaps ? texture->maximumMipLevels() : 1);
    texture->allocateStorage(QOpenGLTexture::RGBA, QOpenGLTexture::UInt8);
    // The rows of RGBA8888 are packed; the texture makes its mip chain from level 0 as the
    // data arrives.
    const ScopedUnpackRows rows(1);
    texture->setData(0, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8, rgba.constBits());
    return texture;
}

} // namespace app::renderer::gl
