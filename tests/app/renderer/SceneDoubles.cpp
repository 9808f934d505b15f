#include "tests/app/renderer/SceneDoubles.h"

#include "app/renderer/binder.h"

#include <algorithm>
#include <limits>

using namespace app::renderer;

namespace qv::test {

NodePtr TestScene::findNode(const INode *node) { return std::as_const(*this).findNode(node); }

NodePtr TestScene::findNode(const INode *node) const
{
    const auto entry = m_registry.find(node);
    return entry == m_registry.end() ? nullptr : entry->second.lock();
}

void TestScene::unregisterNode(const NodePtr &node)
{
    m_registry.erase(node.get());
    for (const auto &child : node->children())
        unregisterNode(child);
}

IScene::ObjectSet TestScene::registerNode(const NodePtr &node)
{
    ObjectSet registered { node };
    m_registry[node.get()] = node;
    registered.insert(node->components().begin(), node->components().end());
    for (const auto &child : node->children()) {
        const ObjectSet below = registerNode(child);
        registered.insert(below.begin(), below.end());
    }
    return registered;
}

bool TestScene::render(
    unsigned pass, const RenderingParamsPtr &params, const MaterialPtr &overrideMaterial)
{
    switch (pass) {
    case 0:
        for (const sMesh &mesh : meshes)
            draw(params, mesh, mesh.material, false);
        return true;
    case 1:
        for (const sMesh &mesh : meshes)
            draw(params, mesh, overrideMaterial, true);
        return true;
    case 3:
        for (const sMesh &mesh : meshes) {
            if (mesh.selected)
                draw(params, mesh, overrideMaterial, false);
        }
        return true;
    case 2:
    case 4:
        return true;
    default:
        return false;
    }
}

float TestScene::ssaoFactor(const sMesh &mesh)
{
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    for (const quorvel::Vertex &vertex : mesh.mesh->meshData()->vertices()) {
        const glm::vec3 world(mesh.model * glm::vec4(vertex.position, 1.0f));
        low = glm::min(low, world);
        high = glm::max(high, world);
    }
    const glm::vec3 size = high - low;
    const float smallest = std::min({ size.x, size.y, size.z });
    return std::clamp((smallest - 0.5f) / 25.0f, 0.0f, 1.0f);
}

void TestScene::draw(const RenderingParamsPtr &params, const sMesh &mesh,
    const MaterialPtr &material, bool withSSAOFactor)
{
    const BindingPtr binding = makeBinding(params->backend.get(), material);
    sDrawItem item;
    item.material = material;
    item.modelMatrix = mesh.model;
    if (withSSAOFactor) {
        const float factor = ssaoFactor(mesh);
        item.setupUniforms = [factor](const ShaderProgramPtr &program) {
            program->setUniform("uSSAOFactor", double(factor));
        };
    }
    mesh.mesh->draw(params, item);
}

sEventResult TestNode::processEvent(int type, const QVariantMap &)
{
    events.push_back(type);
    return {};
}

void TestNode::addChildren(const NodeSet &children)
{
    for (const auto &child : children) {
        if (const NodePtr holder = child->parent())
            holder->removeChild(child);
    }
    m_children.insert(children.begin(), children.end());
    if (const ScenePtr owner = scene()) {
        for (const auto &child : children)
            owner->attachNode(child, this);
    }
}

void TestNode::removeChildren(const NodeSet &children)
{
    for (const auto &child : children)
        m_children.erase(child);
    if (const ScenePtr owner = scene()) {
        for (const auto &child : children)
            owner->attachNode(child, nullptr);
    }
}

void TestNode::setParent(const NodePtr &parent)
{
    const ScenePtr before = scene();
    const ScenePtr after = parent ? parent->scene() : nullptr;
    m_parent = parent;
    m_scene = after;
    if (before == after)
        return;
    if (before) {
        for (const auto &child : m_children)
            before->attachNode(child, nullptr);
    }
    if (after) {
        for (const auto &child : m_children)
            after->attachNode(child, this);
    }
}

std::shared_ptr<const IVisualInstance3D> TestGizmo::target() const
{
    return std::dynamic_pointer_cast<const IVisualInstance3D>(
        const_cast<TestGizmo *>(this)->parent());
}

std::shared_ptr<IVisualInstance3D> TestGizmo::target()
{
    return std::dynamic_pointer_cast<IVisualInstance3D>(parent());
}

void TestGizmo::onAttached()
{
    const auto holder = target();
    parentWorld = holder ? holder->worldTransform() : glm::mat4(1.0f);
    ++attachments;
}

} // namespace qv::test
