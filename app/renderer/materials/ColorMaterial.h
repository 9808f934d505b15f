#pragma once

#include "app/renderer/materials/ShaderMaterial.h"

#include <QColor>

#include <memory>

namespace app::renderer {

class IRenderer;

// A material of one colour, set as "uColor" at every bind, its components sent as stored (no
// sRGB-to-linear conversion). Code that only needs the colour (the line renderer, gizmo
// handles) treats every colour material through this base.
class ColorMaterialBase : public ShaderMaterial
{
public:
    using ShaderMaterial::ShaderMaterial;

    void bind(IBackend *backend) override;

    // Read and written directly; takes effect at the next bind. An invalid colour draws
    // opaque black.
    QColor color;
};

// Markers that pick the shader id of a colour material.
struct SolidColorMarker // opaque
{
    static constexpr const char *kShaderId = "Shaders::kSolidColor";
};
struct AlphaColorMarker // blended by alpha; fragments below alpha 0.001 leave no trace
{
    static constexpr const char *kShaderId = "Shaders::kAlphaColor";
};
struct LineColorMarker // the program of the screen-space lines
{
    static constexpr const char *kShaderId = "Shaders::kLine3D";
};

template <typename Marker> class ColorMaterial : public ColorMaterialBase
{
public:
    using ColorMaterialBase::ColorMaterialBase;

    // Throws std::runtime_error "Renderer can't construct color shader." when the pipeline
    // serves no program for the marker's id.
    static std::shared_ptr<ColorMaterialBase> create(
        const std::shared_ptr<IRenderer> &renderer, const QColor &color);

    void onRendererChanged(const std::shared_ptr<IRenderer> &renderer) override;
    std::shared_ptr<IClonable> clone() const override;
};

extern template class ColorMaterial<SolidColorMarker>;
extern template class ColorMaterial<AlphaColorMarker>;
extern template class ColorMaterial<LineColorMarker>;

} // namespace app::renderer
