#pragma once

#include "app/renderer/IScene.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace app::renderer {

class IDebugRenderable;
class IGizmo;

// The registries every preview scene keeps: nodes by address (weakly) and the set of
// registered scene objects with its gizmo and debug subsets. The scene mutex guards all of
// them, for every insert, erase, find and snapshot, and nothing is called while it is held, so
// an object may register or unregister others from inside the calls. GUI thread; the update
// worker reads the object set through snapshots.
class SceneBase : public virtual IScene
{
public:
    SceneBase() = default;
    ~SceneBase() override;

    SceneBase(const SceneBase &) = delete;
    SceneBase &operator=(const SceneBase &) = delete;

    // Unregisters the old root, then registers the new one with its subtree.
    void setRoot(std::shared_ptr<INode> root);
    std::shared_ptr<INode> root() const { return m_root; }

    std::shared_ptr<ICamera3D> camera() override { return m_camera; }
    void setCamera(std::shared_ptr<ICamera3D> camera) override { m_camera = std::move(camera); }
    Selection &selection() override { return m_selection; }
    unsigned currentPass() const override { return m_currentPass; }
    std::shared_ptr<IRenderer> renderer() override { return m_renderer; }
    std::shared_ptr<IRenderer> renderer() const override { return m_renderer; }
    std::shared_ptr<INode> findNode(const INode *node) override;
    std::shared_ptr<INode> findNode(const INode *node) const override;
    void registerObject(std::shared_ptr<ISceneObject> object) override;
    void unregisterObject(std::shared_ptr<ISceneObject> object) override;
    void unregisterNode(const std::shared_ptr<INode> &node) override;
    ObjectSet registerNode(const std::shared_ptr<INode> &node) override;
    const sMouseInfo &lastMouseInfo() const override { return m_lastMouseInfo; }
    // Hands the pipeline to every visible registered object that depends on it.
    void onRendererChanged(const std::shared_ptr<IRenderer> &renderer) override;
    void onBackendChanged(std::shared_ptr<IBackend> backend, bool reload) override;
    // Forwards to the root.
    sEventResult processEvent(int type, const QVariantMap &args) override;

protected:
    // The registered objects that are visible and are a T, taken under the mutex.
    template <typename T> std::vector<std::shared_ptr<T>> visibleObjectsOf() const
    {
        std::vector<std::shared_ptr<T>> result;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto &object : m_objects) {
            if (!object->isVisible())
                continue;
            if (auto wanted = std::dynamic_pointer_cast<T>(object))
                result.push_back(std::move(wanted));
        }
        return result;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::uintptr_t, std::weak_ptr<INode>> m_nodes;
    std::unordered_set<std::shared_ptr<ISceneObject>> m_objects;
    std::unordered_set<std::shared_ptr<IGizmo>> m_gizmos;
    std::unordered_set<std::shared_ptr<IDebugRenderable>> m_debug;
    std::shared_ptr<IRenderer> m_renderer;
    std::shared_ptr<ICamera3D> m_camera;
    std::shared_ptr<INode> m_root;
    Selection m_selection;
    sMouseInfo m_lastMouseInfo;
    unsigned m_currentPass = 0;
};

} // namespace app::renderer
