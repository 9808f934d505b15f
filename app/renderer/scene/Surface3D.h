#pragma once

#include "app/renderer/scene/ComponentRenderable.h"
#include "app/renderer/scene/ISceneStages.h"
#include "app/renderer/scene/ISurface3D.h"

namespace app::renderer {

// The mesh surface of a 3D node: it keeps the owner's mesh data until it is first drawn (or the
// scene hands it a backend), then builds the GPU mesh once and drops the data, which the GPU
// mesh keeps. Bounds come from the GPU mesh's data, so a surface with only CPU data has none.
// Render thread.
class Surface3D : public ComponentRenderable,
                  public virtual IBackendDependable,
                  public virtual ISurface3D
{
public:
    // Throws std::range_error when `owner` is null or not an IVisualInstance3D.
    explicit Surface3D(INode *owner);

    // A new surface owned by the node and added to it.
    static std::shared_ptr<Surface3D> attachTo(INode *node);

    // The GPU mesh's data when it exists, else the data waiting for it.
    MeshDataConstPtr meshData() override;
    // Releases the GPU mesh, so the next draw builds one from `data`; bounds are kept until
    // then.
    void setMeshData(MeshDataConstPtr data) override;
    Mesh3DPtr mesh() override { return m_mesh; }
    Mesh3DPtr mesh() const override { return m_mesh; }
    // Drops the waiting data and refreshes the bounds at once; null empties the surface.
    void setMesh(Mesh3DPtr mesh) override;

    std::shared_ptr<IAABB> localAABB() override;
    // Binds the effective material and draws the mesh with the owner's world matrix.
    void draw(std::shared_ptr<sRenderingParams> params,
        std::function<void(std::shared_ptr<IShaderProgram>)> programBound) override;
    // Passes the pipeline on to the material (not to the override).
    void onRendererChanged(const std::shared_ptr<IRenderer> &renderer) override;
    // Builds the GPU mesh; `reload` does not matter here.
    void onBackendChanged(std::shared_ptr<IBackend> backend, bool reload) override;

    // Builds the GPU mesh from waiting data and asks the scene for one more frame, so that it
    // is drawn with its new bounds.
    void ensureMesh(const std::shared_ptr<IBackend> &backend);

private:
    MeshDataConstPtr m_meshData;
    Mesh3DPtr m_mesh;
};

} // namespace app::renderer
