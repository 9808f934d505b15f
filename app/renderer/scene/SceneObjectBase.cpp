/*
 * Numbers scene objects at construction from one atomic counter that all constructors share.
 */
#include "app/renderer/scene/SceneObjectBase.h"

namespace app::renderer {

namespace {

std::atomic<std::uint64_t> nextId { 0 };

} // namespace

SceneObjectBase::SceneObjectBase()
    : m_id(nextId.fetch_add(1))
{ }

} // namespace app::renderer
