#pragma once

#include "app/renderer/core/Frustum.h"

#include <glm/mat4x4.hpp>

#include <memory>

namespace app::renderer {

class IAABB;
class IRenderable;
class IVisualInstance3D;

// Turns a renderable's local box into world and view-space bounds, each computed at most once
// between two refreshes. Used only while its renderable and the renderable's owner exist (the
// renderable drops it with its owner). Thread that edits the scene.
class ObjectMatrixTracker
{
public:
    ObjectMatrixTracker(IRenderable *renderable, IVisualInstance3D *owner);

    // Re-reads the local box and the owner's world matrix and drops the caches.
    void refresh();
    // Empty when the renderable has no local box.
    std::shared_ptr<IAABB> worldAABB();
    // (true, 0, 0) for a missing or flat local box, and when no camera can judge it.
    const sViewSpaceAABB &viewSpaceAABB();

private:
    IRenderable *m_renderable;
    IVisualInstance3D *m_owner;
    std::shared_ptr<IAABB> m_localBounds;
    glm::mat4 m_world { 1.0f };
    std::shared_ptr<IAABB> m_worldBounds;
    std::shared_ptr<sViewSpaceAABB> m_viewBounds;
};

} // namespace app::renderer
