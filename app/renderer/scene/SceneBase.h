#pragma once

#include "app/common/Clock.h"
#include "app/renderer/scene/IScene.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace app::renderer {

class AnimationCenter;
class IDebugRenderable;
class IGizmo;
class IRenderable;
class IShaderProgram;

// What every preview scene does: the registries of nodes (weakly, by address) and of scene
// objects with their gizmo and debug subsets; the frame's render lists (culling, depth fit,
// draw order) and the five passes; ray casts for picking; mouse routing to the object under the
// pointer or to the background; the tick of the camera, the animations and the updatable
// objects; renderer and backend changes. A concrete scene adds the redraw request and the
// reactions to background gestures.
//
// Threads: the scene mutex guards the object, gizmo and debug sets, the node registry and the
// camera pointer, and
// nothing is called while it is held, so an object may register or unregister others from
// inside the calls; the update worker (`update`) takes only snapshots under it. Everything else,
// the render lists, the hover and drag state and the selection, belongs to the GUI thread, which
// renders the preview and delivers the mouse.
class SceneBase : public virtual IScene
{
public:
    using RenderList = std::list<std::shared_ptr<IRenderable>>;

    // The clock is the time source of the scene's animations.
    explicit SceneBase(aux::ClockPtr clock = aux::systemClock());
    ~SceneBase() override;

    SceneBase(const SceneBase &) = delete;
    SceneBase &operator=(const SceneBase &) = delete;

    // Unregisters the old root, then registers the new one with its subtree.
    void setRoot(std::shared_ptr<INode> root);
    std::shared_ptr<INode> root() const { return m_root; }
    std::shared_ptr<IGizmo> controlGizmo() const { return m_controlGizmo; }
    // Detaches the old gizmo; the new one hangs under the selection from the next
    // `setSelection` on.
    void setControlGizmo(std::shared_ptr<IGizmo> gizmo);
    // The first hit along the pointer ray; nothing without a camera.
    std::optional<sRayCastHit> pickAt(const sMouseInfo &info);

    // Also read by the update worker.
    std::shared_ptr<ICamera3D> camera() override;
    void setCamera(std::shared_ptr<ICamera3D> camera) override;
    std::shared_ptr<IAnimationCenter> animationCenter() override;
    Selection &selection() override { return m_selection; }
    void setSelection(const Selection &nodes) override;
    bool render(unsigned pass, std::shared_ptr<sRenderingParams> params,
        std::shared_ptr<IMaterial> overrideMaterial) override;
    unsigned currentPass() const override { return m_currentPass; }
    std::shared_ptr<IRenderer> renderer() override { return m_renderer; }
    std::shared_ptr<IRenderer> renderer() const override { return m_renderer; }
    std::shared_ptr<INode> findNode(const INode *node) override;
    std::shared_ptr<INode> findNode(const INode *node) const override;
    void registerObject(std::shared_ptr<ISceneObject> object) override;
    void unregisterObject(std::shared_ptr<ISceneObject> object) override;
    std::vector<sRayCastHit> rayCast(const glm::vec3 &from, const glm::vec3 &to) override;
    void unregisterNode(const std::shared_ptr<INode> &node) override;
    ObjectSet registerNode(const std::shared_ptr<INode> &node) override;
    const sMouseInfo &lastMouseInfo() const override { return m_lastMouseInfo; }
    // Hands the pipeline to every visible registered object that depends on it.
    void onRendererChanged(const std::shared_ptr<IRenderer> &renderer) override;
    void onBackendChanged(std::shared_ptr<IBackend> backend, bool reload) override;
    // Forwards to the root.
    sEventResult processEvent(int type, const QVariantMap &args) override;
    // Applies the animations, takes the frame's camera, prepares it and the registered
    // preparation stages, then builds the render lists and fits the camera's depth range.
    void prepare(std::shared_ptr<sRenderingParams> params) override;
    // Update worker: ticks the camera, the animations and the visible updatables; asks for a
    // redraw when any of them changed. Returns false.
    bool update(std::int64_t elapsed) override;
    // Routes the event to the object under the pointer (or to the one that captured the
    // mouse) and otherwise to the background. Returns false.
    bool processMouseEvent(int kind, const sMouseInfo &info) override;
    // A background drag is in progress.
    bool isCaptured() const override { return bool(m_pressAnchor); }

    // Pass 1: the shaded renderables of the main list through the override material.
    void renderGBuffer(
        std::shared_ptr<sRenderingParams> params, std::shared_ptr<IMaterial> overrideMaterial);
    // Draws the list through the override material, each renderable with "uSSAOFactor" and,
    // when it draws without depth test, its own depth state.
    void renderOrderWithOverride(const RenderList &list, std::shared_ptr<sRenderingParams> params,
        std::shared_ptr<IMaterial> overrideMaterial,
        std::function<bool(std::shared_ptr<IRenderable>)> filter);

    // The frame's lists in draw order, for the pipelines' own passes and for tests.
    const RenderList &mainList() const { return m_mainList; }
    const RenderList &lineList() const { return m_lineList; }
    const RenderList &gizmoList() const { return m_gizmoList; }

protected:
    // A mouse event no object consumed: press, drag and release of the background; a press
    // and release less than 2 pixels apart (summed over the moves) is also a click.
    virtual void processBackgroundMouse(int kind, const sMouseInfo &info);
    virtual void backgroundPressed(std::shared_ptr<sMouseAnchor> anchor) = 0;
    // `leftButton`: bit 0 of the event's buttons.
    virtual void backgroundDragged(
        const glm::vec2 &position, const glm::vec2 &viewportSize, bool leftButton)
        = 0;
    virtual void backgroundReleased() = 0;
    // The hit under the pointer at the release, if any.
    virtual void backgroundClicked(std::optional<sRayCastHit> hit) = 0;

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
    // The frame set, culled by the camera, sorted and split into the three lists.
    void buildRenderLists();
    // The object under the pointer that takes mouse events gets "enter", the one before it
    // "leave".
    void updateHover(const sMouseInfo &info);

    mutable std::mutex m_mutex;
    std::map<std::uintptr_t, std::weak_ptr<INode>> m_nodes;
    std::shared_ptr<IRenderer> m_renderer;
    std::shared_ptr<ICamera3D> m_camera;
    std::shared_ptr<INode> m_root;
    std::shared_ptr<AnimationCenter> m_animationCenter;
    std::unordered_set<std::shared_ptr<ISceneObject>> m_objects;
    std::unordered_set<std::shared_ptr<IGizmo>> m_gizmos;
    std::unordered_set<std::shared_ptr<IDebugRenderable>> m_debug;
    std::unordered_set<std::shared_ptr<IRenderable>> m_frameSet;
    std::unordered_set<std::shared_ptr<IRenderable>> m_gizmoRenderables;
    RenderList m_mainList;
    RenderList m_lineList;
    RenderList m_gizmoList;
    Selection m_selection;
    sMouseInfo m_lastMouseInfo;
    std::shared_ptr<IMouseEventProcessor> m_hovered;
    std::shared_ptr<sMouseAnchor> m_pressAnchor;
    glm::vec2 m_lastDragPosition { 0.0f };
    float m_dragDistance = 0.0f;
    std::shared_ptr<IGizmo> m_controlGizmo;
    unsigned m_currentPass = 0;
};

} // namespace app::renderer
