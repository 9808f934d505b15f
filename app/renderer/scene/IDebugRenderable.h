#pragma once

#include <memory>

namespace app::renderer {

struct sRenderingParams;

// A registered object that draws debug geometry at the end of the overlay pass.
class IDebugRenderable
{
public:
    virtual ~IDebugRenderable() = default;

    virtual void draw(std::shared_ptr<sRenderingParams> params) = 0;
};

} // namespace app::renderer
