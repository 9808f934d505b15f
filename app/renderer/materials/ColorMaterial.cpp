/*
 * Gives the colour materials their shared bind and the per-marker steps of creation, renderer
 * change and cloning, in which the marker supplies only the shader id.
 */
#include "app/renderer/materials/ColorMaterial.h"

namespace app::renderer {

namespace {

constexpr const char *kFailure = "Renderer can't construct color shader.";

} // namespace

void ColorMaterialBase::bind(IBackend *backend)
{
    ShaderMaterial::bind(backend);
    // Goes to the effective program, so an override receives this object's colour too.
    if (const ShaderProgramPtr program = effectiveProgram())
        program->setUniform("uColor", color, false);
}

template <typename Marker>
std::shared_ptr<ColorMaterialBase> ColorMaterial<Marker>::create(
    const std::shared_ptr<IRenderer> &renderer, const QColor &color)
{
    Q_ASSERT_X(renderer, "ColorMaterial::create", "make materials for a pipeline");
    auto material = std::make_shared<ColorMaterial<Marker>>(
        programFor(*renderer, Marker::kShaderId, kFailure));
    material->color = color;
    return material;
}

template <typename Marker>
void ColorMaterial<Marker>::onRendererChanged(const std::shared_ptr<IRenderer> &renderer)
{
    switchProgram(*renderer, Marker::kShaderId, kFailure);
}

template <typename Marker> std::shared_ptr<IClonable> ColorMaterial<Marker>::clone() const
{
    auto copy = std::make_shared<ColorMaterial<Marker>>(cloneProgram());
    copy->color = color;
    // The copy carries over the override as well as the colour.
    shareOverrideWith(*copy);
    return copy;
}

// The template bodies are visible only in this source, so a new marker needs its own instantiation
// here or its users fail to link.
template class ColorMaterial<SolidColorMarker>;
template class ColorMaterial<AlphaColorMarker>;
template class ColorMaterial<LineColorMarker>;

} // namespace app::renderer
