#pragma once

#include "app/renderer/core/ITexture.h"

#include <QColor>

namespace app::renderer {

// Hands out small opaque single-colour textures, the same texture for equal colours.
class IStandardTextureProvider
{
public:
    virtual ~IStandardTextureProvider() = default;

    virtual TexturePtr colorTexture(const QColor &color) = 0;
};

} // namespace app::renderer
