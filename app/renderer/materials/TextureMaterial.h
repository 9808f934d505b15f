#pragma once

#include "app/renderer/core/ITexture.h"
#include "app/renderer/materials/ShaderMaterial.h"

#include <memory>

namespace app::renderer {

class IRenderer;

// An unlit textured surface: the texture is the sampler "uTexture" (which also fills its size
// and texel-step uniforms where the program has them). The texture is shared, not owned.
// Render thread.
class TextureMaterial : public ShaderMaterial
{
public:
    using ShaderMaterial::ShaderMaterial;

    // Throws std::runtime_error "Renderer can't construct 'kTexture' shader." when the
    // pipeline serves no texture program.
    static std::shared_ptr<TextureMaterial> create(
        const std::shared_ptr<IRenderer> &renderer, const TexturePtr &texture);

    const TexturePtr &texture() const { return m_texture; }
    // Takes effect at the next bind.
    void setTexture(const TexturePtr &texture);

    void bind(IBackend *backend) override;
    void releaseTextures() override;
    void onRendererChanged(const std::shared_ptr<IRenderer> &renderer) override;
    std::shared_ptr<IClonable> clone() const override;

private:
    TexturePtr m_texture;
};

} // namespace app::renderer
