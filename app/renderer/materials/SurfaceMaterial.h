#pragma once

#include "app/renderer/core/ITexture.h"
#include "app/renderer/core/ITextureLoader.h"
#include "app/renderer/materials/ShaderMaterial.h"

#include <QColor>

#include <array>
#include <memory>
#include <mutex>

namespace app::model {
class Material;
} // namespace app::model

namespace toolbox::qt::model {
class ImageObject;
} // namespace toolbox::qt::model

namespace app::renderer {

// The material of one surface of a folded element: the artwork with its tint, and a foil mask
// through which the environment shows, tinted by the foil colour. Images come from a document
// material and become textures through the backend's loader, which decodes them on its own
// threads; a slot's texture is reloaded only after it was invalidated, so a tint change costs
// no texture work. Invalidation runs on the GUI thread, everything else on the render thread;
// the mutex guards the slots' dirty flags, textures and images where both threads meet.
class SurfaceMaterial : public ShaderMaterial
{
public:
    enum eTextureType : int { RgbImage = 0, FoilMask = 1 };

    explicit SurfaceMaterial(ShaderProgramPtr program);

    // Takes the images and tints of `material` (white tints and no images without one) and
    // queues the loads of the dirty slots. `scaleU` scales the artwork's u by its texture's
    // height / width (the edge band). Throws std::runtime_error "TextureLoader is not
    // available." when the backend has no loader; nothing changes then.
    void setSource(const std::shared_ptr<IBackend> &backend,
        const std::shared_ptr<app::model::Material> &material, bool scaleU);
    // The slot's texture is reloaded at the next sourcing. GUI thread.
    void invalidateTexture(eTextureType type);
    void invalidateTextures();
    // Queues a load into every dirty slot's texture (made when missing) and marks it clean.
    void loadPendingTextures(IQuorvelTextureLoader &loader);

    // Sets "uTexture", "uSurfaceTint", "uFoilMask", "uFoilTint" (tints made linear) and
    // "uScaleU" on the effective program.
    void bind(IBackend *backend) override;
    // Drops both textures and marks the slots dirty; the images stay.
    void releaseTextures() override;
    // Takes the new pipeline's "Shaders::kSurface" program with this material's render state.
    void onRendererChanged(const std::shared_ptr<IRenderer> &renderer) override;
    // Throws std::runtime_error "Not implemented.".
    std::shared_ptr<IClonable> clone() const override;

    QColor tint(eTextureType type) const { return m_slots[type].tint; }
    TexturePtr texture(eTextureType type) const { return m_slots[type].texture; }
    bool isDirty(eTextureType type) const;

private:
    struct sTextureSlot
    {
        QColor tint { Qt::white };
        TexturePtr texture;
        std::shared_ptr<toolbox::qt::model::ImageObject> image; // waiting to be loaded
        bool scaleU = false; // only the artwork slot's is used
        bool dirty = true;
    };

    std::array<sTextureSlot, 2> m_slots;
    mutable std::mutex m_mutex;
};

} // namespace app::renderer
