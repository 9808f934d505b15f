/*
 * Keeps a scene's registries and turns the node tree into frames, picks and mouse reactions.
 * `prepare` takes the frame's camera, runs the preparation stages and has the tree culled and
 * sorted into lists; `render` only draws those lists, so it depends on the `prepare` before it.
 * Ray casts walk the visible tree instead of the lists and serve both hovering and background
 * clicks. The mutex covers short copies and changes of the shared sets, while updating, preparing
 * and drawing happen after it is released.
 */
#include "app/renderer/scene/SceneBase.h"

#include "app/common/MessageDispatcher.h"
#include "app/renderer/core/IAABB.h"
#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/ICamera3D.h"
#include "app/renderer/core/IShaderProgram.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/math/rays.h"
#include "app/renderer/scene/AnimationCenter.h"
#include "app/renderer/scene/ICollider.h"
#include "app/renderer/scene/IDebugRenderable.h"
#include "app/renderer/scene/IEnvironment.h"
#include "app/renderer/scene/IGizmo.h"
#include "app/renderer/scene/ILineSet.h"
#include "app/renderer/scene/IRenderable.h"
#include "app/renderer/scene/traversal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>

namespace app::renderer {

namespace {

// The address serves only as a key: `findNode` hands out the node from the weak entry, never from
// the raw pointer.
std::uintptr_t keyOf(const INode *node) { return reinterpret_cast<std::uintptr_t>(node); }

// Draw order: opaque depth-tested renderables first, then the blended ones, then those drawn
// without depth test.
int orderKey(const IRenderable &renderable)
{
    const bool depthTested = renderable.usesDepthTest();
    const bool opaque = renderable.isOpaque();
    // Gives 0, 10, 100 or 110. The depth test outweighs opacity: a blended renderable with depth
    // test (10) still comes before an opaque one without it (100).
    return (depthTested ? 0 : 100) + (opaque ? 0 : 10);
}

bool isOffscreen(const sRenderingParams &params)
{
    // A frame without an environment counts as onscreen.
    return params.environment && params.environment->isOffscreen();
}

// The colliders of the visible part of the subtree: visible nodes that are colliders and
// their visible collider components, breadth first.
std::vector<std::shared_ptr<ICollider>> visibleColliders(const std::shared_ptr<INode> &start)
{
    std::vector<std::shared_ptr<ICollider>> colliders;
    std::deque<std::shared_ptr<INode>> queue;
    if (start)
        queue.push_back(start);
    while (!queue.empty()) {
        const std::shared_ptr<INode> node = queue.front();
        queue.pop_front();
        // Skipped before its children are queued, so a hidden node hides its whole subtree,
        // whatever the children's own flags say.
        if (!node->isVisible())
            continue;
        if (auto collider = std::dynamic_pointer_cast<ICollider>(node))
            colliders.push_back(std::move(collider));
        for (const auto &component : node->components()) {
            if (!component->isVisible())
                continue;
            if (auto collider = std::dynamic_pointer_cast<ICollider>(component))
                colliders.push_back(std::move(collider));
        }
        for (const auto &child : node->children())
            queue.push_back(child);
    }
    return colliders;
}

} // namespace

SceneBase::SceneBase(aux::ClockPtr clock)
    : m_animationCenter(std::make_shared<AnimationCenter>(std::move(clock)))
{
    m_objects.max_load_factor(1.0f);
}

SceneBase::~SceneBase()
{
    // Nodes released here find their scene gone and hand nothing back to it.
    m_root.reset();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The entries are weak, so clearing them under the lock runs no node destructor.
    m_nodes.clear();
}

void SceneBase::setRoot(std::shared_ptr<INode> root)
{
    // Setting the current root again is not a shortcut: its subtree is unregistered and registered
    // anew. A null root just leaves the old tree unregistered.
    if (m_root)
        unregisterNode(m_root);
    m_root = std::move(root);
    if (m_root)
        registerNode(m_root);
}

void SceneBase::setControlGizmo(std::shared_ptr<IGizmo> gizmo)
{
    // Without this check, passing the current gizmo would detach it from its node until the next
    // `setSelection`.
    if (gizmo == m_controlGizmo)
        return;
    if (m_controlGizmo) {
        if (const std::shared_ptr<INode> holder = m_controlGizmo->parent())
            holder->removeChild(m_controlGizmo);
    }
    m_controlGizmo = std::move(gizmo);
}

std::shared_ptr<ICamera3D> SceneBase::camera()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_camera;
}

void SceneBase::setCamera(std::shared_ptr<ICamera3D> camera)
{
    // After the swap the parameter holds the old camera, and parameters outlive the local lock
    // guard.
    std::lock_guard<std::mutex> lock(m_mutex);
    // The old camera goes after the lock: nothing may run under it.
    m_camera.swap(camera);
}

std::shared_ptr<IAnimationCenter> SceneBase::animationCenter() { return m_animationCenter; }

std::shared_ptr<INode> SceneBase::findNode(const INode *node)
{
    // The const view selects the other overload; a plain call would recurse into this one forever.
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
    // An expired entry gives null, just like an unknown address, so callers have one case to
    // check.
    return entry.lock();
}

void SceneBase::registerObject(std::shared_ptr<ISceneObject> object)
{
    // Both casts must come before `object` is moved into the set below.
    auto gizmo = std::dynamic_pointer_cast<IGizmo>(object);
    auto debug = std::dynamic_pointer_cast<IDebugRenderable>(object);
    std::lock_guard<std::mutex> lock(m_mutex);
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
    decltype(m_gizmos)::node_type heldGizmo;
    decltype(m_debug)::node_type heldDebug;
    const auto gizmo = std::dynamic_pointer_cast<IGizmo>(object);
    const auto debug = std::dynamic_pointer_cast<IDebugRenderable>(object);
    // Declared after the three handles on purpose: locals are destroyed in reverse order, so the
    // mutex is unlocked before the handles release what they hold.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Extracting an object that is not in the set gives an empty handle, so unregistering twice
    // does no harm.
    heldObject = m_objects.extract(object);
    if (gizmo)
        heldGizmo = m_gizmos.extract(gizmo);
    if (debug)
        heldDebug = m_debug.extract(debug);
}

IScene::ObjectSet SceneBase::registerNode(const std::shared_ptr<INode> &node)
{
    ObjectSet registered;
    // The mutex is taken anew for each step instead of around the loop, because `registerObject`
    // locks it too and it is not recursive.
    for (const auto &member : scene::collectSubtree(node, nullptr)) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Assigns rather than inserts: a stale entry left at a reused address is replaced by
            // the new node.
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
    // Covers the subtree as it stands now, so children must still be attached here for their
    // entries to be removed with it.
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
    // Stored before the calls, so an object that asks the scene for its renderer meanwhile already
    // gets the new one.
    m_renderer = renderer;
    for (const auto &dependable : visibleObjectsOf<IRendererDependable>())
        dependable->onRendererChanged(renderer);
}

void SceneBase::onBackendChanged(std::shared_ptr<IBackend> backend, bool reload)
{
    for (const auto &dependable : visibleObjectsOf<IBackendDependable>())
        dependable->onBackendChanged(backend, reload);
}

sEventResult SceneBase::processEvent(int type, const QVariantMap &args)
{
    return m_root ? m_root->processEvent(type, args) : sEventResult();
}

bool SceneBase::update(std::int64_t elapsed)
{
    bool changed = false;
    if (const auto updatable = std::dynamic_pointer_cast<IUpdatable>(camera()))
        changed = updatable->update(elapsed);
    // The call stands left of `||` here and in the loop below; the other way round, one change
    // would short-circuit the remaining updates and freeze those objects for the tick.
    changed = m_animationCenter->update(elapsed) || changed;
    for (const auto &updatable : visibleObjectsOf<IUpdatable>())
        changed = updatable->update(elapsed) || changed;
    // One request for the whole tick, however many objects changed.
    if (changed)
        requestUpdate();
    return false;
}

void SceneBase::prepare(std::shared_ptr<sRenderingParams> params)
{
    m_animationCenter->removeFinished();
    // Comes before the stages and the lists, since both the stage call below and the depth fit
    // read the camera back from the scene.
    setCamera(params->camera);
    if (const auto stage = std::dynamic_pointer_cast<IRenderPreparationStage>(camera()))
        stage->prepare(params);
    for (const auto &stage : visibleObjectsOf<IRenderPreparationStage>())
        stage->prepare(params);
    // Last, so that culling and sorting read the bounds after the camera and the stages have been
    // prepared.
    buildRenderLists();
}

void SceneBase::buildRenderLists()
{
    m_frameSet.clear();
    m_gizmoRenderables.clear();
    // Collects what the visible gizmos draw, only to tell it apart in the walk below. That walk
    // starts at the root, so a gizmo outside the tree gets into no list.
    scene::RenderSet gizmoParts;
    {
        std::vector<std::shared_ptr<IGizmo>> gizmos;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            gizmos.assign(m_gizmos.begin(), m_gizmos.end());
        }
        for (const auto &gizmo : gizmos)
            gizmoParts.merge(scene::unwrapVisibleRenderSet(gizmo, nullptr));
    }

    // Starts as an inverted range, so the first judged box sets both ends. Boxes with depths 2 to
    // 5 and 4 to 9 give 2 and 9.
    float nearest = FLT_MAX;
    float farthest = -FLT_MAX;
    bool fitted = false;
    for (const auto &renderable : scene::unwrapVisibleRenderSet(m_root, nullptr)) {
        const sViewSpaceAABB &bounds = renderable->viewSpaceAABB();
        if (!bounds.visible)
            continue;
        m_frameSet.insert(renderable);
        if (gizmoParts.count(renderable))
            m_gizmoRenderables.insert(renderable);
        // Depths of exactly zero mean "not judged": boxes that cannot be placed.
        if (bounds.nearDepth != 0.0f || bounds.farDepth != 0.0f) {
            nearest = std::min(nearest, bounds.nearDepth);
            farthest = std::max(farthest, bounds.farDepth);
            fitted = true;
        }
    }
    // Only renderables with depths can place the clip planes; without any, the camera keeps
    // them where they are.
    const std::shared_ptr<ICamera3D> frameCamera = camera();
    if (frameCamera && fitted)
        frameCamera->setDepthRange(nearest, farthest);

    std::vector<std::shared_ptr<IRenderable>> sorted(m_frameSet.begin(), m_frameSet.end());
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const std::shared_ptr<IRenderable> &a, const std::shared_ptr<IRenderable> &b) {
            // The key decides first and depth only within one key. Near depths 1 and 4 are drawn
            // in the order 1, 4 for key 0, where near surfaces then hide far ones from shading,
            // and 4, 1 for blended ones, which need what lies behind them drawn already.
            const int keyA = orderKey(*a);
            const int keyB = orderKey(*b);
            if (keyA != keyB)
                return keyA < keyB;
            const float nearA = a->viewSpaceAABB().nearDepth;
            const float nearB = b->viewSpaceAABB().nearDepth;
            // Opaque depth-tested objects front to back, everything else back to front.
            return keyA == 0 ? nearA < nearB : nearA > nearB;
        });
    m_mainList.clear();
    m_lineList.clear();
    m_gizmoList.clear();
    for (const auto &renderable : sorted) {
        // Tested before the line set check, so that lines belonging to a gizmo are drawn with the
        // gizmo in pass 4 and not with the scene's lines in pass 2.
        if (m_gizmoRenderables.count(renderable))
            m_gizmoList.push_back(renderable);
        else if (std::dynamic_pointer_cast<ILineSet>(renderable))
            m_lineList.push_back(renderable);
        else
            m_mainList.push_back(renderable);
    }
}

bool SceneBase::render(unsigned pass, std::shared_ptr<sRenderingParams> params,
    std::shared_ptr<IMaterial> overrideMaterial)
{
    m_currentPass = pass;
    // Passes 0 to 4 return true even when they draw nothing; any other number returns false.
    switch (pass) {
    case 0:
        for (const auto &renderable : m_mainList)
            renderable->draw(params, nullptr);
        return true;
    case 1:
        renderGBuffer(params, overrideMaterial);
        return true;
    case 2:
        for (const auto &renderable : m_lineList)
            renderable->draw(params, nullptr);
        return true;
    case 3: {
        if (isOffscreen(*params))
            return true;
        scene::RenderSet selected;
        for (const auto &entry : m_selection) {
            // The selection holds its nodes weakly, so a node deleted since it was selected is
            // passed over.
            const std::shared_ptr<INode> node = entry.lock();
            if (!node)
                continue;
            if (auto renderable = std::dynamic_pointer_cast<IRenderable>(node))
                selected.insert(std::move(renderable));
            for (const auto &component : node->components()) {
                if (auto renderable = std::dynamic_pointer_cast<IRenderable>(component))
                    selected.insert(std::move(renderable));
            }
        }
        RenderList list;
        // Walks the main list instead of the set: this keeps the draw order and leaves out
        // selected renderables that were culled or that belong to the line or gizmo list.
        for (const auto &renderable : m_mainList) {
            if (selected.count(renderable))
                list.push_back(renderable);
        }
        renderOrderWithOverride(list, params, overrideMaterial, nullptr);
        return true;
    }
    case 4: {
        if (isOffscreen(*params))
            return true;
        // The fitted range covers only the frame set, which debug drawings need not be part of, so
        // the planes are moved out to the camera's limits. They stay there until a later fit.
        if (const std::shared_ptr<ICamera3D> frameCamera = camera())
            frameCamera->setDepthRange(frameCamera->nearLimit(), frameCamera->farLimit());
        // Gizmos show through the models, debug drawings through everything.
        params->backend->clear(QColor(Qt::transparent), eClearFlags::Depth);
        for (const auto &renderable : m_gizmoList)
            renderable->draw(params, nullptr);
        params->backend->clear(QColor(Qt::transparent), eClearFlags::Depth);
        std::vector<std::shared_ptr<IDebugRenderable>> debug;
        {
            // Drawn from a copy, so that a drawing may register or unregister objects without
            // meeting the held mutex.
            std::lock_guard<std::mutex> lock(m_mutex);
            debug.assign(m_debug.begin(), m_debug.end());
        }
        for (const auto &drawing : debug)
            drawing->draw(params);
        return true;
    }
    default:
        return false;
    }
}

void SceneBase::renderGBuffer(
    std::shared_ptr<sRenderingParams> params, std::shared_ptr<IMaterial> overrideMaterial)
{
    // Unshaded renderables of the main list are left out of this pass, although pass 0 draws them.
    renderOrderWithOverride(m_mainList, std::move(params), std::move(overrideMaterial),
        [](const std::shared_ptr<IRenderable> &renderable) { return renderable->isShaded(); });
}

void SceneBase::renderOrderWithOverride(const RenderList &list,
    std::shared_ptr<sRenderingParams> params, std::shared_ptr<IMaterial> overrideMaterial,
    std::function<bool(std::shared_ptr<IRenderable>)> filter)
{
    // For each renderable the override is set, the draw runs and the override is removed again. An
    // empty filter lets the whole list through.
    for (const auto &renderable : list) {
        if (filter && !filter(renderable))
            continue;
        // The renderable's own state, before the override material replaces it.
        const RenderStatePtr own = renderable->renderState();
        const bool depthTested = renderable->usesDepthTest();
        const bool shaded = renderable->isShaded();
        renderable->setOverrideMaterial(overrideMaterial, m_currentPass);
        // The callback captures locals by reference, so it may run only during this `draw` call.
        renderable->draw(params, [&](const std::shared_ptr<IShaderProgram> &program) {
            float ssaoFactor = 0.0f;
            if (shaded) {
                const std::shared_ptr<IAABB> box = renderable->worldAABB();
                const glm::vec3 size = box ? box->size() : glm::vec3(0.0f);
                const float thinnest = std::min({ size.x, size.y, size.z });
                // Scales with the thinnest side of the world box: 0.5 or less gives 0, 13 gives
                // 0.5, and 25.5 or more gives 1. A missing box has size 0 and is clamped to 0.
                ssaoFactor = std::clamp((thinnest - 0.5f) / 25.0f, 0.0f, 1.0f);
            }
            // Set for unshaded renderables as well, since a uniform keeps its value and the
            // previous renderable's factor would otherwise carry over.
            program->setUniform("uSSAOFactor", double(ssaoFactor));
            if (!depthTested) {
                // Cloned because the program's state, or the default one, is shared with other
                // draws. Only the three depth fields are replaced; the rest stays as the program
                // wants it.
                const RenderStatePtr state
                    = cloneRenderState(program->renderState() ? program->renderState()
                                                              : sShaderRenderState::defaultState());
                const RenderStatePtr &from = own ? own : sShaderRenderState::defaultState();
                state->depthTest = from->depthTest;
                state->writeDepth = from->writeDepth;
                state->depthFunc = from->depthFunc;
                params->backend->applyRenderState(state);
            }
        });
        // Removed at once, so that later draws of the same renderable in this pass use its own
        // material again.
        renderable->setOverrideMaterial(nullptr, m_currentPass);
    }
}

std::vector<sRayCastHit> SceneBase::rayCast(const glm::vec3 &from, const glm::vec3 &to)
{
    const glm::vec3 direction = glm::normalize(to - from);
    const float length = glm::length(to - from);

    // Gathered first, so that each hit below can be marked as gizmo or model by a lookup.
    std::unordered_set<std::shared_ptr<ICollider>> gizmoColliders;
    {
        std::vector<std::shared_ptr<IGizmo>> gizmos;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            gizmos.assign(m_gizmos.begin(), m_gizmos.end());
        }
        for (const auto &gizmo : gizmos) {
            for (auto &collider : visibleColliders(gizmo))
                gizmoColliders.insert(std::move(collider));
        }
    }

    std::vector<sRayCastHit> hits;
    for (const auto &collider : visibleColliders(m_root)) {
        // Colliders get only a direction and may report points beyond `to`; the distance check
        // drops these. With `to` 10 units away, a hit at 10 counts and one at 12 does not.
        const std::optional<glm::vec3> point = collider->rayCast(from, direction);
        if (!point)
            continue;
        const float distance = glm::length(*point - from);
        if (distance > length)
            continue;
        // A collider that is itself a node stands for itself, while a component is traced to its
        // owner. Either way the node comes from the registry, so it is null for an unregistered
        // one.
        const auto *ownerNode = dynamic_cast<const INode *>(collider.get());
        sRayCastHit hit;
        hit.gizmo = gizmoColliders.count(collider) ? 1 : 0;
        hit.node = findNode(ownerNode ? ownerNode : collider->owner());
        hit.collider = collider;
        hit.point = *point;
        hit.distance = distance;
        hits.push_back(std::move(hit));
    }
    // Gizmo hits come first even when they lie behind a model: a gizmo at distance 8 precedes a
    // model at 3, so handles inside an object can still be grabbed.
    std::stable_sort(hits.begin(), hits.end(), [](const sRayCastHit &a, const sRayCastHit &b) {
        if (a.gizmo != b.gizmo)
            return a.gizmo > b.gizmo;
        return a.distance < b.distance;
    });
    return hits;
}

std::optional<sRayCastHit> SceneBase::pickAt(const sMouseInfo &info)
{
    const std::shared_ptr<ICamera3D> eye = camera();
    if (!eye)
        return std::nullopt;
    const auto [nearPoint, farPoint] = math::viewportPointToRay(
        info.position(), info.viewportSize(), eye->viewProjectionMatrix());
    // Distances in the hits are measured from `nearPoint`, not from the camera's position, and
    // nothing past `farPoint` is reported.
    std::vector<sRayCastHit> hits = rayCast(nearPoint, farPoint);
    if (hits.empty())
        return std::nullopt;
    return std::move(hits.front());
}

bool SceneBase::processMouseEvent(int kind, const sMouseInfo &info)
{
    m_lastMouseInfo = info;
    // A background drag keeps the mouse until its release, even over objects, and the hovered
    // object does not change meanwhile.
    if (isCaptured()) {
        processBackgroundMouse(kind, info);
        return false;
    }
    // Read before the event is delivered, because handling a release may end the capture. During a
    // capture the hover is left alone, so the object keeps receiving moves made outside it.
    const bool hoveredCaptured = m_hovered && m_hovered->isCaptured();
    if (!hoveredCaptured)
        updateHover(info);
    // An event the object declines falls through, so a press on it can still start a background
    // drag.
    if (!m_hovered || !m_hovered->processMouseEvent(kind, info))
        processBackgroundMouse(kind, info);
    // The pointer may have left the object during its drag.
    if (hoveredCaptured && kind == int(eMouseEvent::Release))
        updateHover(info);
    return false;
}

void SceneBase::updateHover(const sMouseInfo &info)
{
    std::shared_ptr<IMouseEventProcessor> candidate;
    if (const std::optional<sRayCastHit> hit = pickAt(info)) {
        // The collider itself takes precedence over its node. With neither able to handle the
        // mouse, the candidate stays empty, as for a miss.
        candidate = std::dynamic_pointer_cast<IMouseEventProcessor>(hit->collider);
        if (!candidate)
            candidate = std::dynamic_pointer_cast<IMouseEventProcessor>(hit->node);
    }
    if (candidate == m_hovered)
        return;
    // The old object hears "leave" while it is still the hovered one, before the new one hears
    // "enter". Over empty space only the "leave" is sent.
    if (m_hovered)
        m_hovered->processMouseEvent(int(eMouseEvent::Leave), info);
    m_hovered = std::move(candidate);
    if (m_hovered)
        m_hovered->processMouseEvent(int(eMouseEvent::Enter), info);
}

void SceneBase::processBackgroundMouse(int kind, const sMouseInfo &info)
{
    switch (eMouseEvent(kind)) {
    case eMouseEvent::Press:
        // The anchor doubles as the drag flag: `isCaptured` is true from here until the release
        // resets it.
        m_pressAnchor = std::make_shared<sMouseAnchor>(info);
        m_dragDistance = 0.0f;
        m_lastDragPosition = info.position();
        backgroundPressed(m_pressAnchor);
        break;
    case eMouseEvent::Move:
        if (!m_pressAnchor)
            break;
        // Sums the path, not the offset from the press: 3 pixels right and 3 back add up to 6, so
        // this is no click although the pointer ends where it began.
        m_dragDistance += std::fabs(info.position().x - m_lastDragPosition.x)
            + std::fabs(info.position().y - m_lastDragPosition.y);
        m_lastDragPosition = info.position();
        backgroundDragged(info.position(), info.viewportSize(), (info.buttons & 1) != 0);
        break;
    case eMouseEvent::Release:
        if (!m_pressAnchor)
            break;
        // The click is reported while the anchor still exists, the release only after it is gone,
        // so `isCaptured` answers true in the first call and false in the second. A path of
        // exactly 2 is no longer a click.
        if (m_dragDistance < 2.0f)
            backgroundClicked(pickAt(info));
        m_pressAnchor.reset();
        backgroundReleased();
        break;
    default:
        break;
    }
}

void SceneBase::setSelection(const Selection &nodes)
{
    // The old nodes are cleared before the new ones are set, so a node in both selections ends up
    // selected.
    for (const auto &entry : m_selection) {
        if (const std::shared_ptr<INode> node = entry.lock())
            node->setSelected(false);
    }
    // `selection()` hands out this very list, so a caller may pass it straight back; copying is
    // then needless.
    if (&nodes != &m_selection)
        m_selection = nodes;
    std::shared_ptr<IVisualInstance3D> first;
    for (const auto &entry : m_selection) {
        const std::shared_ptr<INode> node = entry.lock();
        if (!node)
            continue;
        node->setSelected(true);
        // The gizmo goes to the first living node of the selection that is a visual instance, not
        // simply to the first entry.
        if (!first)
            first = std::dynamic_pointer_cast<IVisualInstance3D>(node);
    }
    if (m_controlGizmo) {
        if (first) {
            first->attachGizmo(m_controlGizmo);
        } else if (const std::shared_ptr<INode> holder = m_controlGizmo->parent()) {
            // With nothing to hang on, the gizmo is detached and then hidden below, so it does not
            // linger on a node that is no longer selected.
            holder->removeChild(m_controlGizmo);
        }
        m_controlGizmo->setVisible(bool(first));
    }
    // Sent last, when the node flags and the gizmo are settled, and also when the selection is the
    // same as before.
    MessageDispatcher::instance()->send(QString::fromLatin1(Quorvel::kPreviewUdate), this);
}

} // namespace app::renderer
