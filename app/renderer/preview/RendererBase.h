#pragma once

#include "app/renderer/core/IRenderer.h"

#include <QMap>
#include <QString>

#include <memory>

namespace app::renderer {

// What every preview pipeline shares: the table of prototype programs, one per shader id,
// filled on first request and kept for the pipeline's life, and the fixed order of a frame:
// environment, scene preparation, the pipeline's passes, the line pass (scene pass 2), the
// overlays, the gizmo pass (scene pass 4); and one utility drawer for auxiliary shapes. The
// frame clears nothing itself. Always owned through a shared pointer, which its own materials
// are made with. Render thread.
class RendererBase : public IRenderer, public std::enable_shared_from_this<RendererBase>
{
public:
    RendererBase();

    // Makes the prototype on the first request for the id (a failure stores nothing, so the
    // next request tries again) and returns a clone of it, so callers may set uniforms on
    // their copy without disturbing anyone else.
    std::shared_ptr<IShaderProgram> shaderProgram(const char *shaderId) override;
    void setup(std::shared_ptr<IBackend> backend) override;
    // Exceptions of any step end the frame there and reach the caller.
    void render(std::shared_ptr<sRenderingParams> params) override;
    std::shared_ptr<IUtilityDrawer> utilityDrawer() override { return m_utilityDrawer; }

protected:
    void renderPipeline(std::shared_ptr<sRenderingParams> params) override;
    void renderOverlays(std::shared_ptr<sRenderingParams> params) override;

private:
    std::shared_ptr<IUtilityDrawer> m_utilityDrawer;
    QMap<QString, std::shared_ptr<IShaderProgram>> m_programs;
};

} // namespace app::renderer
