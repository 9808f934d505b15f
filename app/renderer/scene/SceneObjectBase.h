#pragma once

#include "app/renderer/scene/ISceneObject.h"

#include <atomic>

namespace app::renderer {

// The id and visibility every scene object shares. Ids come from one process-wide counter
// (the first object of a run gets 0) and are never reused, so objects may be made on any
// thread. The flag is atomic: the update worker reads it while the GUI thread writes it.
class SceneObjectBase : public virtual ISceneObject
{
public:
    SceneObjectBase();

    std::uint64_t id() const override { return m_id; }
    bool isVisible() const override { return m_visible.load(std::memory_order_relaxed); }
    void setVisible(bool visible) override { m_visible.store(visible, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_visible { true };
    const std::uint64_t m_id;
};

} // namespace app::renderer
