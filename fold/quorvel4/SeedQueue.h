#pragma once

#include "fold/quorvel4/EdgesList.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>

namespace quorvel4 {

// A directed edge from which a face of an outline still has to be traced; `reversed` marks the
// other side of an inner edge of a face already found.
struct Seed
{
    PointIndex from = 0;
    PointIndex to = 0;
    bool reversed = false;
};

// The first-in first-out queue of an outline's seeds, holding at most one seed per directed edge.
// A queued seed can be withdrawn from anywhere in the queue in logarithmic time: withdrawn
// entries stay in the deque and are skipped when they reach its front. Generation thread only.
class SeedQueue
{
public:
    bool empty() const { return m_queued.empty(); }
    std::size_t size() const { return m_queued.size(); }
    bool contains(PointIndex from, PointIndex to) const;
    // Appends the seed unless a seed for (from, to) is already queued.
    void push(const Seed &seed);
    // Withdraws the seed queued for (from, to); false when there is none.
    bool remove(PointIndex from, PointIndex to);
    // Takes the first queued seed; nothing when the queue is empty.
    std::optional<Seed> takeFirst();

private:
    struct Entry
    {
        Seed seed;
        std::uint64_t ticket = 0;
    };

    std::deque<Entry> m_entries;
    // Directed edge -> ticket of its live entry.
    std::map<EdgeKey, std::uint64_t> m_queued;
    std::uint64_t m_nextTicket = 0;
};

} // namespace quorvel4
