/*
 * Manages one node's mesh as it moves from CPU data to a GPU mesh, and draws it. At most one of
 * m_meshData and m_mesh is set once a setter returns: each setter clears the other member. Both
 * draw and onBackendChanged go through ensureMesh, so whichever comes first does the upload.
 */
#include "app/renderer/scene/Surface3D.h"

#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/binder.h"
#include "app/renderer/materials/IMaterial.h"
#include "app/renderer/scene/INode.h"
#include "app/renderer/scene/IScene.h"
#include "app/renderer/scene/IVisualInstance3D.h"
#include "app/renderer/scene/ObjectMatrixTracker.h"

#include <stdexcept>

namespace app::renderer {

Surface3D::Surface3D(INode *owner)
    : ComponentRenderable(owner)
{
    // The cast also yields null for a null owner, so both cases throw here.
    if (!dynamic_cast<IVisualInstance3D *>(owner))
        throw std::range_error(
            "Surface3D component must belong to IVisualInstance3D node or it's subclass.");
}

std::shared_ptr<Surface3D> Surface3D::attachTo(INode *node)
{
    auto surface = std::make_shared<Surface3D>(node);
    node->addComponent(surface);
    return surface;
}

MeshDataConstPtr Surface3D::meshData() { return m_mesh ? m_mesh->meshData() : m_meshData; }

void Surface3D::setMeshData(MeshDataConstPtr data)
{
    m_meshData = std::move(data);
    m_mesh.reset();
}

void Surface3D::setMesh(Mesh3DPtr mesh)
{
    m_mesh = std::move(mesh);
    m_meshData.reset();
    // The new mesh is already in place, so bounds read during the refresh come from it.
    if (const auto tracker = matrixTracker())
        tracker->refresh();
}

std::shared_ptr<IAABB> Surface3D::localAABB()
{
    return m_mesh ? m_mesh->meshData()->bounds() : nullptr;
}

void Surface3D::ensureMesh(const std::shared_ptr<IBackend> &backend)
{
    // An existing mesh wins, which makes repeated calls do nothing.
    if (m_mesh || !m_meshData)
        return;
    setMesh(backend->createMesh(m_meshData));
    if (const auto scene = ownerScene())
        scene->requestUpdate();
}

void Surface3D::draw(std::shared_ptr<sRenderingParams> params,
    std::function<void(std::shared_ptr<IShaderProgram>)> programBound)
{
    ensureMesh(params->backend);
    // This reference keeps the mesh alive until the draw ends, even if m_mesh is replaced
    // meanwhile.
    const Mesh3DPtr drawn = m_mesh;
    if (!drawn)
        return;
    const MaterialPtr material = effectiveMaterial();
    if (!material)
        return; // every surface of the preview gets a material right after it is made
    // Held in a local so that it lasts through the draw call below.
    const BindingPtr binding = makeBinding(params->backend.get(), material);
    const sDrawItem item = drawItem(material, programBound);
    drawn->draw(params, item);
}

void Surface3D::onRendererChanged(const std::shared_ptr<IRenderer> &renderer)
{
    if (const MaterialPtr own = material())
        own->onRendererChanged(renderer);
}

void Surface3D::onBackendChanged(std::shared_ptr<IBackend> backend, bool) { ensureMesh(backend); }

} // namespace app::renderer
