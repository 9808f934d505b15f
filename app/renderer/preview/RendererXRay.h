#pragma once

#include "app/renderer/preview/RendererQuorvelBase.h"

namespace app::renderer {

// The see-through pipeline of the schematic mode: every surface half transparent and drawn
// regardless of depth ("surface-xray"), over no background, so an opaque frame is black behind
// the models. Render thread.
class RendererXRay : public RendererQuorvelBase
{
public:
    using RendererQuorvelBase::RendererQuorvelBase;

    void setup(std::shared_ptr<IBackend> backend) override;

protected:
    std::shared_ptr<IShaderProgram> createShaderProgram(const QString &shaderId) override;
    void renderBackground(std::shared_ptr<sRenderingParams> params) override;

private:
    std::shared_ptr<IShaderProgram> m_surfaceProgram;
};

} // namespace app::renderer
