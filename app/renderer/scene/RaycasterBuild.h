#pragma once

#include "app/renderer/core/IMeshData.h"
#include "app/renderer/scene/MeshRaycaster.h"

#include <functional>
#include <memory>
#include <mutex>

namespace app::renderer {

// The ray caster of one mesh, built at once or in the background. Background builds run on a
// thread pool of their own one at a time, in the order asked: a fold animation hands over a
// new geometry every frame, and the builds of geometries replaced meanwhile are skipped when
// their turn comes (nobody holds their build any more), so they never pile up. `caster()`
// never waits. Made on any thread; any thread may read it.
class RaycasterBuild
{
public:
    explicit RaycasterBuild(MeshDataConstPtr mesh);

    // Built before it is returned.
    static std::shared_ptr<RaycasterBuild> now(MeshDataConstPtr mesh);
    // Built on the picking pool.
    static std::shared_ptr<RaycasterBuild> inBackground(MeshDataConstPtr mesh);

    // Tests only: `hold` runs on the picking pool as each background build starts, so a test can
    // keep builds back until what it measures is under way. Empty: builds start at once.
    static void holdBackgroundBuildsWith(std::function<void()> hold);

    const MeshDataConstPtr &mesh() const { return m_mesh; }
    // Empty until built.
    std::shared_ptr<const MeshRaycaster> caster() const;

private:
    void build();
    // Runs on the picking pool: builds the oldest background build still wanted.
    static void buildNext();

    const MeshDataConstPtr m_mesh;
    mutable std::mutex m_lock;
    std::shared_ptr<const MeshRaycaster> m_caster;
};

} // namespace app::renderer
