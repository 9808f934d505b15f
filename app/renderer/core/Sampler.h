#pragma once

#include "app/renderer/core/IFramebuffer.h"
#include "app/renderer/core/ITexture.h"
#include "app/renderer/core/sSamplerParams.h"

#include <QMetaType>
#include <QSize>

namespace app::renderer {

class IStandardTextureProvider;

// What a sampler uniform is given: a texture, or one colour attachment of a framebuffer, with
// optional sampling parameters that replace the program's. A value type that travels in a
// QVariant (meta type "app::renderer::Sampler"). Render thread.
class Sampler
{
public:
    enum eKind : int { Empty = 0, Texture = 1, Framebuffer = 2 };

    Sampler() = default;
    explicit Sampler(TexturePtr texture);
    Sampler(FramebufferPtr framebuffer, int attachment);

    void setParams(SamplerParamsPtr params) { m_params = std::move(params); }
    const SamplerParamsPtr &params() const { return m_params; }
    int kind() const { return m_kind; }
    const TexturePtr &texture() const { return m_texture; }
    const FramebufferPtr &framebuffer() const { return m_framebuffer; }
    int attachment() const { return m_attachment; }
    bool isTexture() const { return m_kind == Texture; }
    bool isFramebuffer() const { return m_kind == Framebuffer; }

    // The texture when it is valid, else the params' default texture when that is valid, else
    // null.
    TexturePtr resolveTexture() const;
    bool isValid() const;
    bool hasMipmaps() const;
    // Size of the resolved texture or of the framebuffer attachment; throws std::runtime_error
    // when there is nothing to sample.
    QSize size() const;

private:
    int m_kind = Empty;
    TexturePtr m_texture;
    FramebufferPtr m_framebuffer;
    int m_attachment = 0;
    SamplerParamsPtr m_params;
};

// The parameters of one binding: the sampler's own, else the program's hint, else the
// defaults, copied; an unset default texture becomes violet (127, 0, 255) from `provider`, and
// mipmap selection is dropped for a sampler without mipmaps.
SamplerParamsPtr resolveSamplerParams(
    const Sampler &sampler, IStandardTextureProvider &provider, const SamplerParamsPtr &hint);

} // namespace app::renderer

Q_DECLARE_METATYPE(app::renderer::Sampler)
