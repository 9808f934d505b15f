/*
 * Holds the owner as a plain pointer without owning it, and answers events with a default result.
 */
#include "app/renderer/scene/ComponentBase.h"

namespace app::renderer {

ComponentBase::ComponentBase(INode *owner)
    : m_owner(owner)
{ }

sEventResult ComponentBase::processEvent(int, const QVariantMap &) { return {}; }

void ComponentBase::resetOwner() { m_owner = nullptr; }

} // namespace app::renderer
