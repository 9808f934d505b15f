#pragma once

#include "app/renderer/scene/MouseEventProcessor.h"
#include "app/renderer/scene/Node3DBase.h"

namespace app::renderer {

// The clickable part of a gizmo handle: a node with a collider whose mouse callbacks the
// handle installs (`HandleBase::setupControlUnit`). The handle's child set is its only owner,
// and its callbacks refer to the unit and the handle by plain pointers, so dropping the handle
// frees the unit. Thread that delivers the mouse to the scene.
class ControlUnit : public virtual Node3DBase, public virtual MouseEventProcessor
{
};

} // namespace app::renderer
