/*
 * Answers validity, size and mipmap questions for whichever source a sampler holds, and works out
 * the parameters of one binding. Texture questions share one resolution step, so when the fallback
 * texture stands in, the size and mipmaps are the fallback's too.
 */
#include "app/renderer/core/Sampler.h"

#include "app/renderer/core/IStandardTextureProvider.h"

#include <QColor>

#include <stdexcept>

namespace app::renderer {

Sampler::Sampler(TexturePtr texture)
    : m_kind(Texture)
    , m_texture(std::move(texture))
{ }

Sampler::Sampler(FramebufferPtr framebuffer, int attachment)
    : m_kind(Framebuffer)
    , m_framebuffer(std::move(framebuffer))
    , m_attachment(attachment)
{ }

TexturePtr Sampler::resolveTexture() const
{
    if (m_texture && m_texture->isValid())
        return m_texture;
    if (m_params && m_params->texture && m_params->texture->isValid())
        return m_params->texture;
    return nullptr;
}

bool Sampler::isValid() const
{
    switch (m_kind) {
    case Texture:
        return resolveTexture() != nullptr;
    case Framebuffer:
        return m_framebuffer != nullptr;
    default:
        return false;
    }
}

bool Sampler::hasMipmaps() const
{
    // Framebuffer attachments count as having no mipmaps, so resolveSamplerParams turns mipmap
    // selection off for them.
    if (m_kind != Texture)
        return false;
    const TexturePtr texture = resolveTexture();
    return texture && texture->hasMipmaps();
}

QSize Sampler::size() const
{
    switch (m_kind) {
    case Texture: {
        const TexturePtr texture = resolveTexture();
        if (!texture)
            throw std::runtime_error("Using Sampler null texture.");
        return texture->size();
    }
    case Framebuffer:
        if (!m_framebuffer)
            throw std::runtime_error("Using Sampler with null FBO.");
        return m_framebuffer->size(m_attachment);
    case Empty:
        throw std::runtime_error("Using Sampler in invalid state.");
    default:
        throw std::runtime_error("Sampler is in corrupted state.");
    }
}

SamplerParamsPtr resolveSamplerParams(
    const Sampler &sampler, IStandardTextureProvider &provider, const SamplerParamsPtr &hint)
{
    const SamplerParamsPtr &base = sampler.params() ? sampler.params() : hint;
    // Works on a copy because the base may be a record shared with other bindings, which would
    // otherwise see the texture and filter filled in below.
    auto result = base ? std::make_shared<sSamplerParams>(*base) : sSamplerParams::create();
    if (!result->texture)
        result->texture = provider.colorTexture(QColor(127, 0, 255));
    // With the default filters {Nearest, Linear, Linear}, a texture without mipmaps ends up with
    // None in the third slot; OpenGL treats a texture lacking its levels as incomplete under a
    // mipmap filter.
    if (result->filter[2] != TextureFilter::None && !sampler.hasMipmaps())
        result->filter[2] = TextureFilter::None;
    return result;
}

} // namespace app::renderer
