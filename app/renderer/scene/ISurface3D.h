#pragma once

#include "app/renderer/core/IMesh3D.h"
#include "app/renderer/core/IMeshData.h"
#include "app/renderer/scene/IComponent.h"
#include "app/renderer/scene/IRenderable.h"

#include <memory>

namespace app::renderer {

// A component that shows one triangle mesh on its node, kept as CPU mesh data until its GPU
// mesh is made. Render thread.
class ISurface3D : public virtual IComponent, public virtual IRenderable
{
public:
    ~ISurface3D() override = default;

    virtual MeshDataConstPtr meshData() = 0;
    virtual void setMeshData(MeshDataConstPtr data) = 0;
    virtual Mesh3DPtr mesh() = 0;
    virtual Mesh3DPtr mesh() const = 0;
    virtual void setMesh(Mesh3DPtr mesh) = 0;
};

} // namespace app::renderer
