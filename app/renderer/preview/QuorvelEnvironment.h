#pragma once

#include "app/renderer/core/ITexture.h"
#include "app/renderer/scene/IEnvironment.h"

namespace app::renderer {

// The preview's environment: a latitude-longitude environment map (+Z up) and the frame's
// switches, refreshed by the preview manager before every frame. Render thread.
class QuorvelEnvironment : public IEnvironment
{
public:
    bool isOffscreen() const override { return m_offscreen; }
    void setOffscreen(bool offscreen) override { m_offscreen = offscreen; }
    bool isTransparentBackground() const override { return m_transparentBackground; }
    void setTransparentBackground(bool transparent) override
    {
        m_transparentBackground = transparent;
    }
    bool drawGrid() const override { return m_drawGrid; }
    void setDrawGrid(bool draw) override { m_drawGrid = draw; }
    // A sampler of the texture as the global uniform "uEnvironment".
    void apply(std::shared_ptr<IBackend> backend) override;

    // The cut and crease lines are drawn on the folded models.
    bool showDieline3D() const { return m_showDieline3D; }
    void setShowDieline3D(bool show) { m_showDieline3D = show; }
    const TexturePtr &texture() const { return m_texture; }
    void setTexture(TexturePtr texture) { m_texture = std::move(texture); }

private:
    bool m_offscreen = false;
    bool m_transparentBackground = false;
    bool m_drawGrid = true;
    bool m_showDieline3D = false;
    TexturePtr m_texture;
};

} // namespace app::renderer
