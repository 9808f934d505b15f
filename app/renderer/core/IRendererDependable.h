#pragma once

#include <memory>

namespace app::renderer {

class IRenderer;

// Something that holds programs taken from the active render pipeline and takes them again
// from the new one when the preview switches pipelines. Render thread.
class IRendererDependable
{
public:
    virtual ~IRendererDependable() = default;

    virtual void onRendererChanged(const std::shared_ptr<IRenderer> &renderer) = 0;
};

} // namespace app::renderer
