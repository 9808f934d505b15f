#include "app/renderer/scene/RaycasterBuild.h"

#include <QThreadPool>

#include <deque>
#include <mutex>

namespace app::renderer {

namespace {

// The background builds waiting for their turn. They are handed to the pool's thread through
// this queue's mutex rather than inside the pool's tasks, so that race checkers see the order.
// Its thread is joined when the process ends, before the queue goes.
class BuildQueue
{
public:
    BuildQueue() { m_pool.setMaxThreadCount(1); }
    ~BuildQueue() { m_pool.waitForDone(); }

    void push(std::weak_ptr<RaycasterBuild> build, void (*buildNext)())
    {
        {
            const std::lock_guard lock(m_lock);
            m_waiting.push_back(std::move(build));
        }
        m_pool.start(buildNext);
    }

    // The oldest build that is still wanted, or empty when none is.
    std::shared_ptr<RaycasterBuild> take()
    {
        const std::lock_guard lock(m_lock);
        while (!m_waiting.empty()) {
            std::shared_ptr<RaycasterBuild> build = m_waiting.front().lock();
            m_waiting.pop_front();
            if (build)
                return build;
        }
        return nullptr;
    }

private:
    std::mutex m_lock;
    std::deque<std::weak_ptr<RaycasterBuild>> m_waiting;
    QThreadPool m_pool; // last: joined first
};

BuildQueue &buildQueue()
{
    static BuildQueue queue;
    return queue;
}

} // namespace

RaycasterBuild::RaycasterBuild(MeshDataConstPtr mesh)
    : m_mesh(std::move(mesh))
{ }

std::shared_ptr<RaycasterBuild> RaycasterBuild::now(MeshDataConstPtr mesh)
{
    auto build = std::make_shared<RaycasterBuild>(std::move(mesh));
    build->build();
    return build;
}

std::shared_ptr<RaycasterBuild> RaycasterBuild::inBackground(MeshDataConstPtr mesh)
{
    auto build = std::make_shared<RaycasterBuild>(std::move(mesh));
    buildQueue().push(build, &RaycasterBuild::buildNext);
    return build;
}

std::shared_ptr<const MeshRaycaster> RaycasterBuild::caster() const
{
    if (!m_built.load(std::memory_order_acquire))
        return nullptr;
    return m_caster;
}

void RaycasterBuild::build()
{
    m_caster = std::make_shared<const MeshRaycaster>(m_mesh->vertices(), m_mesh->indices());
    m_built.store(true, std::memory_order_release);
}

void RaycasterBuild::buildNext()
{
    const std::shared_ptr<RaycasterBuild> build = buildQueue().take();
    if (build)
        build->build();
}

} // namespace app::renderer
