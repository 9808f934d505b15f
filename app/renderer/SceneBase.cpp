/*
 * Keeps the scene's registries in step with its node tree and passes pipeline, backend and event
 * calls on to the registered objects or the root. Registering or unregistering a node walks its
 * subtree, updating the address map for each node and the object sets for its scene objects. The
 * mutex is not recursive, so it is taken in short scopes and let go before another method that
 * locks it is called.
 */
#include "app/renderer/SceneBase.h"

#include "app/renderer/IDebugRenderable.h"
#include "app/renderer/IGizmo.h"
#include "app/renderer/scene/traversal.h"

namespace app::renderer {

namespace {

// The pointer only becomes a number and is never dereferenced, so a lookup may use the address of
// a node that is already gone.
std::uintptr_t keyOf(const INode *node) { return reinterpret_cast<std::uintptr_t>(node); }

} // namespace

SceneBase::~SceneBase()
{
    // Nodes released here find their scene gone and hand nothing back to it.
    m_root.reset();
    // The entries are weak, so clearing them under the lock runs no node's destructor.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nodes.clear();
}

void SceneBase::setRoot(std::shared_ptr<INode> root)
{
    // The old root is unregistered while m_root still owns it, because the walk needs the living
    // subtree.
    if (m_root)
        unregisterNode(m_root);
    m_root = std::move(root);
    if (m_root)
        registerNode(m_root);
}

std::shared_ptr<INode> SceneBase::findNode(const INode *node)
{
    // Without as_const this call would pick the non-const overload and recurse for ever.
    return std::as_const(*this).findNode(node);
}

std::shared_ptr<INode> SceneBase::findNode(const INode *node) const
{
    std::weak_ptr<INode> entry;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_nodes.find(keyOf(node));
        if (found == m_nodes.end())
            return nullptr;
        entry = found->second;
    }
    return entry.lock();
}

void SceneBase::registerObject(std::shared_ptr<ISceneObject> object)
{
    auto gizmo = std::dynamic_pointer_cast<IGizmo>(object);
    auto debug = std::dynamic_pointer_cast<IDebugRenderable>(object);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Sets ignore duplicates, so registering an object twice leaves one entry. The object must not
    // be null: visibleObjectsOf dereferences each member.
    m_objects.insert(std::move(object));
    if (gizmo)
        m_gizmos.insert(std::move(gizmo));
    if (debug)
        m_debug.insert(std::move(debug));
}

void SceneBase::unregisterObject(std::shared_ptr<ISceneObject> object)
{
    // Taken out under the lock but released after it: the last owner's destructor may call
    // back into the scene.
    decltype(m_objects)::node_type heldObject;
    // Locals are destroyed in reverse order, so the three handles must stay declared above the
    // lock. Extracting an object that is not registered gives an empty handle, which makes a
    // second call harmless.
    decltype(m_gizmos)::node_type heldGizmo;
    decltype(m_debug)::node_type heldDebug;
    const auto gizmo = std::dynamic_pointer_cast<IGizmo>(object);
    const auto debug = std::dynamic_pointer_cast<IDebugRenderable>(object);
    std::lock_guard<std::mutex> lock(m_mutex);
    heldObject = m_objects.extract(object);
    if (gizmo)
        heldGizmo = m_gizmos.extract(gizmo);
    if (debug)
        heldDebug = m_debug.extract(debug);
}

IScene::ObjectSet SceneBase::registerNode(const std::shared_ptr<INode> &node)
{
    ObjectSet registered;
    for (const auto &member : scene::collectSubtree(node, nullptr)) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Assignment replaces a stale entry left by an expired node whose address is now in
            // use again.
            m_nodes[keyOf(member.get())] = member;
        }
        for (const auto &object : scene::toSceneObjectSet({ member })) {
            registerObject(object);
            registered.insert(object);
        }
    }
    return registered;
}

void SceneBase::unregisterNode(const std::shared_ptr<INode> &node)
{
    if (!node)
        return;
    for (const auto &member : scene::collectSubtree(node, nullptr)) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_nodes.erase(keyOf(member.get()));
        }
        for (const auto &object : scene::toSceneObjectSet({ member }))
            unregisterObject(object);
    }
}

void SceneBase::onRendererChanged(const std::shared_ptr<IRenderer> &renderer)
{
    if (renderer == m_renderer)
        return;
    // Stored before the calls go out, so an object that asks the scene for its pipeline meanwhile
    // gets the new one. The loop runs over a snapshot that shares ownership, so objects
    // unregistered on the way stay alive until it ends.
    m_renderer = renderer;
    for (const auto &dependable : visibleObjectsOf<IRendererDependable>())
        dependable->onRendererChanged(renderer);
}

void SceneBase::onBackendChanged(std::shared_ptr<IBackend> backend, bool reload)
{
    // The backend is not stored or compared, so a repeated call with the same one is passed on
    // again.
    for (const auto &dependable : visibleObjectsOf<IBackendDependable>())
        dependable->onBackendChanged(backend, reload);
}

sEventResult SceneBase::processEvent(int type, const QVariantMap &args)
{
    return m_root ? m_root->processEvent(type, args) : sEventResult();
}

} // namespace app::renderer
