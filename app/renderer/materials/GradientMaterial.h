#pragma once

#include "app/renderer/materials/ShaderMaterial.h"

#include <QColor>

#include <memory>

namespace app::renderer {

class IRenderer;

// The full-screen background: `top` at the top edge, `bottom` at the bottom edge, linear in
// between ("uColorTop", "uColorBottom", sent as stored). Render thread.
class GradientMaterial : public ShaderMaterial
{
public:
    using ShaderMaterial::ShaderMaterial;

    // Throws std::runtime_error "Renderer can't construct 'kGradient' shader." when the
    // pipeline serves no gradient program.
    static std::shared_ptr<GradientMaterial> create(
        const std::shared_ptr<IRenderer> &renderer, const QColor &top, const QColor &bottom);

    // Take effect at the next bind.
    void setColors(const QColor &top, const QColor &bottom);
    const QColor &top() const { return m_top; }
    const QColor &bottom() const { return m_bottom; }

    void bind(IBackend *backend) override;
    void onRendererChanged(const std::shared_ptr<IRenderer> &renderer) override;
    std::shared_ptr<IClonable> clone() const override;

private:
    QColor m_top;
    QColor m_bottom;
};

} // namespace app::renderer
