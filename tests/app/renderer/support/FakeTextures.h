/*
 * Gives tests textures that need no GPU. FakeTexture answers queries from its constructor
 * arguments and ignores uploads, while FakeTextureProvider creates one for each new colour, keeps
 * it, and returns the same object when that colour is asked for again.
 */
#pragma once

#include "app/renderer/core/IStandardTextureProvider.h"
#include "app/renderer/core/ITexture.h"

#include <QColor>
#include <QList>

#include <memory>

namespace qv::test {

// A texture without GPU storage: valid, sized and mipmapped as told.
class FakeTexture : public app::renderer::ITexture
{
public:
    explicit FakeTexture(bool valid = true, QSize size = QSize(4, 4), bool mipmaps = false)
        : m_valid(valid)
        , m_size(size)
        , m_mipmaps(mipmaps)
    { }

    bool isValid() const override { return m_valid; }
    bool hasMipmaps() const override { return m_mipmaps; }
    // An invalid texture reports QSize(), which is -1 x -1 and not 0 x 0.
    QSize size() const override { return m_valid ? m_size : QSize(); }
    void setImageNow(const QImage &) override { }
    void setPixelData(int, int, app::renderer::ePixelFormat, const void *) override { }
    void setImage(const QImage &, bool) override { }
    int uploadStep() override { return 0; }
    std::int64_t idleMilliseconds() const override { return 0; }
    double loadProgress() const override { return 1.0; }

    // Remains an invalid QColor on a texture that a test creates directly.
    QColor color; // set by FakeTextureProvider

private:
    bool m_valid;
    QSize m_size;
    bool m_mipmaps;
};

// Hands out one fake texture per colour and remembers the colours asked for.
class FakeTextureProvider : public app::renderer::IStandardTextureProvider
{
public:
    app::renderer::TexturePtr colorTexture(const QColor &color) override
    {
        // Recorded before the lookup, so repeats count: asking for white twice leaves two entries
        // here and one texture.
        requested.append(color);
        for (const auto &texture : m_textures) {
            // QColor equality includes alpha, so two colours that differ only in alpha get
            // separate textures.
            if (texture->color == color)
                return texture;
        }
        auto texture = std::make_shared<FakeTexture>();
        texture->color = color;
        m_textures.append(texture);
        return texture;
    }

    QList<QColor> requested;

private:
    QList<std::shared_ptr<FakeTexture>> m_textures;
};

} // namespace qv::test
