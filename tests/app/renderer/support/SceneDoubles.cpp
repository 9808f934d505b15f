/*
 * Carries out the mesh-list drawing and the recording done by the scene and node doubles. A frame
 * enters at renderPass(), which picks the lists and the material for the pass; draw() then binds
 * that material and hands the mesh a draw item, with the factor from ssaoFactor() when the pass
 * needs it. The node doubles note what reached them, and a gizmo finds its target through its
 * parent.
 */
#include "tests/app/renderer/support/SceneDoubles.h"

#include "app/renderer/core/binder.h"

#include <algorithm>
#include <limits>

using namespace app::renderer;

namespace qv::test {

NodePtr TestScene::findNode(const INode *node) const
{
    // A forgotten node reads as missing even while the base still has it registered;
    // isRegistered() goes through here too.
    return m_forgotten.count(node) ? nullptr : SceneBase::findNode(node);
}

bool MeshList::renderPass(unsigned pass, const std::shared_ptr<sRenderingParams> &params,
    const std::shared_ptr<IMaterial> &overrideMaterial)
{
    switch (pass) {
    case 0:
        for (const sMesh &mesh : meshes)
            draw(params, mesh, mesh.material, false);
        for (const RenderablePtr &surface : surfaces)
            surface->draw(params, nullptr);
        return true;
    case 1:
        for (const sMesh &mesh : meshes)
            draw(params, mesh, overrideMaterial, true);
        for (const RenderablePtr &surface : surfaces) {
            surface->setOverrideMaterial(overrideMaterial, pass);
            surface->draw(params,
                [](const ShaderProgramPtr &program) { program->setUniform("uSSAOFactor", 1.0); });
            // Cleared straight after the draw, so the surface does not carry the override into a
            // later pass.
            surface->setOverrideMaterial(nullptr, pass);
        }
        return true;
    case 3:
        for (const sMesh &mesh : meshes) {
            if (mesh.selected)
                draw(params, mesh, overrideMaterial, false);
        }
        return true;
    case 2:
        for (const RenderablePtr &line : lines)
            line->draw(params, nullptr);
        return true;
    case 4:
        return true;
    default:
        return false;
    }
}

float MeshList::ssaoFactor(const sMesh &mesh)
{
    // The bounds start inside out, so the first vertex sets both. A mesh without vertices keeps
    // them so, and the clamp below turns its negative size into 0.
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    for (const quorvel::Vertex &vertex : mesh.mesh->meshData()->vertices()) {
        const glm::vec3 world(mesh.model * glm::vec4(vertex.position, 1.0f));
        low = glm::min(low, world);
        high = glm::max(high, world);
    }
    const glm::vec3 size = high - low;
    const float smallest = std::min({ size.x, size.y, size.z });
    // A smallest side of 0.5 or less gives 0, 13 gives (13 - 0.5) / 25 = 0.5, and 25.5 or more
    // gives 1.
    return std::clamp((smallest - 0.5f) / 25.0f, 0.0f, 1.0f);
}

void MeshList::draw(const RenderingParamsPtr &params, const sMesh &mesh,
    const MaterialPtr &material, bool withSSAOFactor)
{
    const BindingPtr binding = makeBinding(params->backend.get(), material);
    sDrawItem item;
    item.material = material;
    item.modelMatrix = mesh.model;
    if (withSSAOFactor) {
        const float factor = ssaoFactor(mesh);
        // Captured by value: the local is gone by the time the mesh draws and calls this.
        item.setupUniforms = [factor](const ShaderProgramPtr &program) {
            program->setUniform("uSSAOFactor", double(factor));
        };
    }
    mesh.mesh->draw(params, item);
}

sEventResult TestNode::processEvent(int type, const QVariantMap &args)
{
    events.push_back(type);
    return NodeBase::processEvent(type, args);
}

std::shared_ptr<const IVisualInstance3D> TestGizmo::target() const
{
    return std::dynamic_pointer_cast<const IVisualInstance3D>(parent());
}

std::shared_ptr<IVisualInstance3D> TestGizmo::target()
{
    return std::dynamic_pointer_cast<IVisualInstance3D>(parent());
}

void TestGizmo::onAttached()
{
    const auto holder = target();
    // A copy taken at this moment: moving the parent later does not change it. Without a 3D parent
    // it is the identity.
    parentWorld = holder ? holder->worldTransform() : glm::mat4(1.0f);
    ++attachments;
}

} // namespace qv::test
