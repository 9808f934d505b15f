/*
 * Keeps the order of the seeds in a deque and their validity in a map from directed edge to
 * ticket: push() and remove() decide by the map, and takeFirst() drops the entries it no longer
 * backs.
 */
#include "fold/quorvel4/SeedQueue.h"

namespace quorvel4 {

bool SeedQueue::contains(PointIndex from, PointIndex to) const
{
    return m_queued.count(EdgeKey { from, to }) != 0;
}

void SeedQueue::push(const Seed &seed)
{
    const auto inserted = m_queued.emplace(EdgeKey { seed.from, seed.to }, m_nextTicket);
    if (!inserted.second)
        return;
    m_entries.push_back(Entry { seed, m_nextTicket });
    ++m_nextTicket;
}

bool SeedQueue::remove(PointIndex from, PointIndex to)
{
    return m_queued.erase(EdgeKey { from, to }) != 0;
}

std::optional<Seed> SeedQueue::takeFirst()
{
    while (!m_entries.empty()) {
        const Entry entry = m_entries.front();
        m_entries.pop_front();
        const auto live = m_queued.find(EdgeKey { entry.seed.from, entry.seed.to });
        // An edge withdrawn and pushed again can have two entries: with tickets 0 and 4 the map
        // holds 4, so the older entry is skipped.
        if (live != m_queued.end() && live->second == entry.ticket) {
            m_queued.erase(live);
            return entry.seed;
        }
    }
    return std::nullopt;
}

} // namespace quorvel4
