#include "toolbox/qt/model/StoreRegistry.h"

#include "toolbox/qt/model/DataStore.h"

#include <cstdint>

namespace toolbox::qt::model {

namespace {

constexpr std::size_t kFirstSize = 64;
constexpr std::uint64_t kSlotsPerPage = 64;

} // namespace

std::size_t StoreRegistry::home(const DataStore *store) const
{
    // Stores made one after another lie side by side in memory, and are registered and left in
    // that order. Each 4 KiB page of addresses gets its own run of slots, one per 64 bytes (no
    // two stores are closer), so neighbouring stores share cache lines of the table; the pages
    // are spread over the table by Fibonacci hashing.
    const auto address = std::uint64_t(reinterpret_cast<std::uintptr_t>(store));
    const std::uint64_t page = address >> 12;
    const std::uint64_t inPage = (address >> 6) & (kSlotsPerPage - 1);
    const std::uint64_t run = (page * 0x9E3779B97F4A7C15ull) >> 32;
    return std::size_t(run * kSlotsPerPage + inPage) & (m_slots.size() - 1);
}

std::size_t StoreRegistry::slotOf(const DataStore *store) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = home(store);
    while (m_slots[slot].store && m_slots[slot].store != store)
        slot = (slot + 1) & mask;
    return slot;
}

void StoreRegistry::grow()
{
    std::vector<sEntry> old = std::move(m_slots);
    m_slots = std::vector<sEntry>(old.empty() ? kFirstSize : old.size() * 2);
    for (sEntry &entry : old) {
        if (entry.store)
            m_slots[slotOf(entry.store)] = std::move(entry);
    }
}

bool StoreRegistry::add(const std::shared_ptr<DataStore> &store)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if ((m_count + 1) * 2 > m_slots.size())
        grow();
    sEntry &entry = m_slots[slotOf(store.get())];
    if (entry.store) {
        // An expired entry belonged to a freed store whose address this new store now has.
        if (!entry.weak.expired())
            return false;
        entry.weak = store;
        return true;
    }
    entry.store = store.get();
    entry.weak = store;
    ++m_count;
    return true;
}

void StoreRegistry::remove(const DataStore *store)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_slots.empty())
        return;
    std::size_t hole = slotOf(store);
    if (!m_slots[hole].store || !m_slots[hole].weak.expired())
        return;
    // Backward-shift deletion: move up every later entry of the run that may fill the hole,
    // so that each entry stays reachable from its home slot without tombstones.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t next = (hole + 1) & mask; m_slots[next].store; next = (next + 1) & mask) {
        const std::size_t wanted = home(m_slots[next].store);
        // The entry at `next` may move into the hole unless its home lies after the hole
        // (cyclically) up to `next` itself.
        const bool homeBetween
            = hole <= next ? (hole < wanted && wanted <= next) : (hole < wanted || wanted <= next);
        if (!homeBetween) {
            m_slots[hole] = std::move(m_slots[next]);
            hole = next;
        }
    }
    m_slots[hole] = sEntry();
    --m_count;
}

std::shared_ptr<DataStore> StoreRegistry::find(const DataStore *store) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_slots.empty())
        return nullptr;
    const sEntry &entry = m_slots[slotOf(store)];
    return entry.store ? entry.weak.lock() : nullptr;
}

void StoreRegistry::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_count = 0;
}

} // namespace toolbox::qt::model
