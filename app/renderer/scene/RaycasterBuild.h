#pragma once

#include "app/renderer/core/IMeshData.h"
#include "app/renderer/scene/MeshRaycaster.h"

#include <atomic>
#include <memory>

namespace app::renderer {

// The ray caster of one mesh, built at once or in the background. Background builds run on a
// thread pool of their own one at a time, in the order asked: a fold animation hands over a
// new geometry every frame, and the builds of geometries replaced meanwhile are skipped when
// their turn comes (nobody holds their build any more), so they never pile up. `caster()`
// never waits: it shares no lock with the build, whose result it reads once published. Made on
// any thread; any thread may read it.
class RaycasterBuild
{
public:
    explicit RaycasterBuild(MeshDataConstPtr mesh);

    // Built before it is returned.
    static std::shared_ptr<RaycasterBuild> now(MeshDataConstPtr mesh);
    // Built on the picking pool.
    static std::shared_ptr<RaycasterBuild> inBackground(MeshDataConstPtr mesh);

    const MeshDataConstPtr &mesh() const { return m_mesh; }
    // Empty until built.
    std::shared_ptr<const MeshRaycaster> caster() const;

private:
    void build();
    // Runs on the picking pool: builds the oldest background build still wanted.
    static void buildNext();

    const MeshDataConstPtr m_mesh;
    // Written once, by the build, before `m_built` says so; read only after that.
    std::shared_ptr<const MeshRaycaster> m_caster;
    std::atomic<bool> m_built { false };
};

} // namespace app::renderer
