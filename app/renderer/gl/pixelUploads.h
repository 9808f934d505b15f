#pragma once

#include <QImage>
#include <QOpenGLFunctions>
#include <QOpenGLTexture>

#include <array>
#include <memory>

namespace app::renderer::gl {

// Uploads of client pixels that work alike on desktop OpenGL and OpenGL ES. Qt's pixel transfer
// options, which its uploads of a QImage use too, save and restore the desktop-only LSB-first
// and swap-bytes settings, which OpenGL ES rejects with GL_INVALID_ENUM. Thread of the current
// context.

// The row layout of client pixels for the uploads made while it lives, set on the current
// context and put back after.
class ScopedUnpackRows
{
public:
    explicit ScopedUnpackRows(int alignment, int rowLength = 0, int skipRows = 0);
    ~ScopedUnpackRows();
    ScopedUnpackRows(const ScopedUnpackRows &) = delete;
    ScopedUnpackRows &operator=(const ScopedUnpackRows &) = delete;

private:
    void set(const std::array<GLint, 3> &values);

    QOpenGLFunctions *m_gl;
    std::array<GLint, 3> m_before {};
};

// A texture of `image` in 8-bit RGBA, as QOpenGLTexture(image, mipmaps) makes it: with the whole
// mip chain, made from the image, for GenerateMipMaps, else with one level.
std::shared_ptr<QOpenGLTexture> makeImageTexture(
    const QImage &image, QOpenGLTexture::MipMapGeneration mipmaps);

} // namespace app::renderer::gl
