#pragma once

#include "app/renderer/core/ITexture.h"

#include <QMetaType>

#include <array>
#include <cstdint>
#include <memory>

namespace app::renderer {

enum class TextureFilter : std::int32_t { None = 0, Nearest = 1, Linear = 2 };
enum class TextureWrap : std::int32_t { Clamp = 0, Repeat = 1 };

// How a sampler reads its texture. Declared per sampler uniform in a ".shader" file, or given
// with a Sampler, which then wins over the file.
struct sSamplerParams
{
    // Minification, magnification, mipmap selection.
    std::array<TextureFilter, 3> filter { TextureFilter::Nearest, TextureFilter::Linear,
        TextureFilter::Linear };
    // s, t, r.
    std::array<TextureWrap, 3> wrap { TextureWrap::Repeat, TextureWrap::Repeat,
        TextureWrap::Repeat };
    // Shown while the sampled texture is not valid; may be null.
    TexturePtr texture;

    // A new record with the defaults.
    static std::shared_ptr<sSamplerParams> create();
};

using SamplerParamsPtr = std::shared_ptr<sSamplerParams>;

} // namespace app::renderer

Q_DECLARE_METATYPE(app::renderer::SamplerParamsPtr)
