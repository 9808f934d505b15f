/*
 * Draws with a single shared texture on top of the base material's program handling. The texture
 * is only stored when set and reaches the effective program, override included, at each bind.
 */
#include "app/renderer/materials/TextureMaterial.h"

#include "app/renderer/core/Sampler.h"

namespace app::renderer {

namespace {

constexpr const char *kShaderId = "Shaders::kTexture";
constexpr const char *kFailure = "Renderer can't construct 'kTexture' shader.";

} // namespace

std::shared_ptr<TextureMaterial> TextureMaterial::create(
    const std::shared_ptr<IRenderer> &renderer, const TexturePtr &texture)
{
    // The renderer is dereferenced right below and this check exists only in builds with
    // assertions, so callers must pass a non-null one.
    Q_ASSERT_X(renderer, "TextureMaterial::create", "make materials for a pipeline");
    auto material = std::make_shared<TextureMaterial>(programFor(*renderer, kShaderId, kFailure));
    material->setTexture(texture);
    return material;
}

void TextureMaterial::setTexture(const TexturePtr &texture) { m_texture = texture; }

void TextureMaterial::bind(IBackend *backend)
{
    ShaderMaterial::bind(backend);
    if (const ShaderProgramPtr program = effectiveProgram())
        program->setSampler("uTexture", Sampler(m_texture));
}

// Only this material's reference goes; later binds pass an empty texture until setTexture supplies
// another.
void TextureMaterial::releaseTextures() { m_texture.reset(); }

void TextureMaterial::onRendererChanged(const std::shared_ptr<IRenderer> &renderer)
{
    switchProgram(*renderer, kShaderId, kFailure);
}

std::shared_ptr<IClonable> TextureMaterial::clone() const
{
    // The copy has its own program but points at the same texture.
    auto copy = std::make_shared<TextureMaterial>(cloneProgram());
    copy->setTexture(m_texture);
    shareOverrideWith(*copy);
    return copy;
}

} // namespace app::renderer
