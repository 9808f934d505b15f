/*
 * Computes the boxes on demand: `refresh` takes a snapshot of the local box and the world matrix,
 * and the queries derive the world box from it, then the view bounds from the world box. Both
 * results stay cached, so a change of box, matrix or camera shows only after another `refresh`.
 */
#include "app/renderer/scene/ObjectMatrixTracker.h"

#include "app/renderer/core/AABB.h"
#include "app/renderer/core/ICamera3D.h"
#include "app/renderer/scene/IRenderable.h"
#include "app/renderer/scene/IScene.h"
#include "app/renderer/scene/IVisualInstance3D.h"

namespace app::renderer {

ObjectMatrixTracker::ObjectMatrixTracker(IRenderable *renderable, IVisualInstance3D *owner)
    : m_renderable(renderable)
    , m_owner(owner)
{
    refresh();
}

void ObjectMatrixTracker::refresh()
{
    m_localBounds = m_renderable->localAABB();
    m_world = m_owner ? m_owner->worldTransform() : glm::mat4(1.0f);
    m_worldBounds.reset();
    m_viewBounds.reset();
}

std::shared_ptr<IAABB> ObjectMatrixTracker::worldAABB()
{
    if (m_worldBounds || !m_localBounds)
        return m_worldBounds;
    // Works on a copy, because `transformed` changes the box and the local one must stay local.
    auto box = std::make_shared<AABB>(m_localBounds->min(), m_localBounds->max());
    box->transformed(m_world);
    m_worldBounds = box;
    return m_worldBounds;
}

const sViewSpaceAABB &ObjectMatrixTracker::viewSpaceAABB()
{
    if (m_viewBounds)
        return *m_viewBounds;
    // Counts as visible, yet its zero depths keep it out of the scene's clip plane fit.
    sViewSpaceAABB bounds { true, 0.0f, 0.0f };
    if (m_localBounds && !m_localBounds->isDegenerate() && m_owner) {
        const std::shared_ptr<IScene> scene = m_owner->scene();
        if (const std::shared_ptr<ICamera3D> camera = scene ? scene->camera() : nullptr)
            bounds = camera->viewSpaceAABB(worldAABB());
    }
    m_viewBounds = std::make_shared<sViewSpaceAABB>(bounds);
    return *m_viewBounds;
}

} // namespace app::renderer
