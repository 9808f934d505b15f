/*
 * Readers of the vertices sleep on a condition variable until release() clears the held flag under
 * the same mutex; one release frees those waiting and those that come later.
 */
#include "tests/app/renderer/support/HeldMeshData.h"

namespace qv::test {

HeldMeshData::HeldMeshData(app::renderer::MeshDataConstPtr mesh, bool held)
    : m_mesh(std::move(mesh))
    , m_held(held)
{ }

const std::vector<quorvel::Vertex> &HeldMeshData::vertices() const
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_released.wait(lock, [this] { return !m_held; });
    // Counted after the wait, so a reader still being held back doesn't show in reads().
    ++m_reads;
    return m_mesh->vertices();
}

void HeldMeshData::release()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_held = false;
    m_released.notify_all();
}

} // namespace qv::test
