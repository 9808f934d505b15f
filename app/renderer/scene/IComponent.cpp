/*
 * The const form forwards to the other, so one override serves both.
 */
#include "app/renderer/scene/IComponent.h"

namespace app::renderer {

const INode *IComponent::owner() const { return const_cast<IComponent *>(this)->owner(); }

} // namespace app::renderer
