#pragma once

#include "app/renderer/core/IMeshData.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace qv::test {

// A mesh whose vertices are handed out only once the test lets them go, counting the reads. The
// picking pool builds ray casters one at a time in the order asked, so a background build of a
// held mesh keeps the builds asked after it back, and the first read of a mesh not held tells
// that every build asked before it is done. The count never waits: a test may read it on a
// thread whose waits it measures.
class HeldMeshData : public app::renderer::IMeshData
{
public:
    explicit HeldMeshData(app::renderer::MeshDataConstPtr mesh, bool held = true);

    int kind() const override { return m_mesh->kind(); }
    std::shared_ptr<app::renderer::IStandardGeometry> standardGeometry() const override
    {
        return nullptr;
    }
    std::shared_ptr<app::renderer::IAABB> bounds() const override { return m_mesh->bounds(); }
    const std::vector<quorvel::Vertex> &vertices() const override;
    const std::vector<std::uint32_t> &indices() const override { return m_mesh->indices(); }

    void release();
    int reads() const { return m_reads.load(); }

private:
    app::renderer::MeshDataConstPtr m_mesh;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_released;
    bool m_held;
    mutable std::atomic<int> m_reads { 0 };
};

} // namespace qv::test
