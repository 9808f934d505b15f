/*
 * Feeds two texture slots, artwork and foil mask, from a document material and passes them to the
 * surface program. An invalidation only sets a slot's dirty flag; the next setSource stores the
 * current images and lets loadPendingTextures queue the dirty ones. After that, bind hands
 * textures, tints and the u scale to whichever program is effective.
 */
#include "app/renderer/materials/SurfaceMaterial.h"

#include "app/model/Material.h"
#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/IRenderer.h"
#include "app/renderer/core/Sampler.h"

#include <stdexcept>

namespace app::renderer {

namespace {

// A null image and an empty one count alike as no image.
bool hasImage(const toolbox::qt::model::ImageObjectPtr &image)
{
    return image && !image->isEmpty();
}

} // namespace

SurfaceMaterial::SurfaceMaterial(ShaderProgramPtr program)
    : ShaderMaterial(std::move(program))
{ }

void SurfaceMaterial::setSource(const std::shared_ptr<IBackend> &backend,
    const std::shared_ptr<app::model::Material> &material, bool scaleU)
{
    const TextureLoaderPtr loader = backend->textureLoader();
    if (!loader)
        throw std::runtime_error("TextureLoader is not available.");
    // The order must match the values of eTextureType, since the loop below indexes this array by
    // type.
    const bool present[] = { material && hasImage(material->rgbImage()),
        material && hasImage(material->foilMask()) };
    for (int type : { RgbImage, FoilMask }) {
        sTextureSlot &slot = m_slots[size_t(type)];
        if (present[type] || !slot.texture)
            continue;
        // The requests are looked up by the texture, so they have to be dropped while the slot
        // still holds it.
        loader->dropTextureRequestsFor(slot.texture);
        slot.texture.reset();
    }
    if (material) {
        m_slots[RgbImage].image = material->rgbImage();
        m_slots[FoilMask].image = material->foilMask();
        m_slots[RgbImage].tint = material->get_rgbTint();
        m_slots[FoilMask].tint = material->get_foilTint();
        // This runs after the images are stored, because the load reads them from the slots. A
        // clean slot is skipped and keeps its texture, while its new tint still applies.
        loadPendingTextures(*loader);
    } else {
        // Without a material the loop above has already dropped both textures, so only the tints
        // need resetting.
        m_slots[RgbImage].tint = Qt::white;
        m_slots[FoilMask].tint = Qt::white;
    }
    for (sTextureSlot &slot : m_slots)
        slot.scaleU = scaleU;
}

void SurfaceMaterial::invalidateTexture(eTextureType type)
{
    const std::lock_guard lock(m_mutex);
    m_slots[size_t(type)].dirty = true;
}

void SurfaceMaterial::invalidateTextures()
{
    const std::lock_guard lock(m_mutex);
    for (sTextureSlot &slot : m_slots)
        slot.dirty = true;
}

bool SurfaceMaterial::isDirty(eTextureType type) const
{
    const std::lock_guard lock(m_mutex);
    return m_slots[size_t(type)].dirty;
}

void SurfaceMaterial::loadPendingTextures(IQuorvelTextureLoader &loader)
{
    const std::lock_guard lock(m_mutex);
    for (sTextureSlot &slot : m_slots) {
        if (!slot.dirty)
            continue;
        // A reload goes into the existing texture object, so those who share the pointer keep the
        // same texture.
        if (!slot.texture)
            slot.texture = loader.createTexture();
        loader.load(slot.texture, slot.image);
        // The slot gives up its reference once the loader has been handed the image; a later
        // reload depends on setSource storing it again.
        slot.image.reset();
        slot.dirty = false;
    }
}

void SurfaceMaterial::bind(IBackend *backend)
{
    ShaderMaterial::bind(backend);
    const ShaderProgramPtr program = effectiveProgram();
    // The base bind returns nothing, so the missing program has to be checked for again here.
    if (!program)
        return;
    const sTextureSlot &artwork = m_slots[RgbImage];
    const sTextureSlot &foil = m_slots[FoilMask];
    // An empty texture samples the program's default: white artwork, no foil.
    program->setSampler("uTexture", Sampler(artwork.texture));
    program->setUniform("uSurfaceTint", artwork.tint, true);
    program->setSampler("uFoilMask", Sampler(foil.texture));
    program->setUniform("uFoilTint", foil.tint, true);
    // A texture 200 wide and 50 high gives 50 / 200 = 0.25. The factor stays 1 when scaling is
    // off, the texture is missing or not yet valid, or its width is 0.
    double scaleU = 1.0;
    if (artwork.scaleU && artwork.texture && artwork.texture->isValid()) {
        const QSize size = artwork.texture->size();
        if (size.width() > 0)
            scaleU = double(size.height()) / double(size.width());
    }
    program->setUniform("uScaleU", scaleU);
}

void SurfaceMaterial::releaseTextures()
{
    const std::lock_guard lock(m_mutex);
    for (sTextureSlot &slot : m_slots) {
        slot.texture.reset();
        // Without the flag the next setSource would take the slot for loaded and leave it without
        // a texture.
        slot.dirty = true;
    }
}

void SurfaceMaterial::onRendererChanged(const std::shared_ptr<IRenderer> &renderer)
{
    switchProgram(*renderer, "Shaders::kSurface", "Renderer can't construct surface shader.");
}

std::shared_ptr<IClonable> SurfaceMaterial::clone() const
{
    throw std::runtime_error("Not implemented.");
}

} // namespace app::renderer
