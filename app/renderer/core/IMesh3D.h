#pragma once

#include "app/renderer/core/IMeshData.h"
#include "app/renderer/core/sDrawItem.h"
#include "app/renderer/core/sRenderingParams.h"

#include <memory>

namespace app::renderer {

// A triangle mesh on the GPU, made by `IBackend::createMesh` and never changed afterwards.
// The caller binds the item's material before `draw`. Render thread.
class IMesh3D
{
public:
    virtual ~IMesh3D() = default;

    virtual MeshDataConstPtr meshData() const = 0;
    virtual void draw(const RenderingParamsPtr &params, const sDrawItem &item) = 0;
};

using Mesh3DPtr = std::shared_ptr<IMesh3D>;

} // namespace app::renderer
