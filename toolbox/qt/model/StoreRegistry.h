#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace toolbox::qt::model {

class DataStore;

// The live stores of a document by address, to turn a raw store pointer back into a shared
// one. A registered store holds the registry and leaves it from its destructor, on whichever
// thread releases it; the registry outlives the document while such stores remain. Any
// thread: one lock guards the table.
//
// A large drawing registers hundreds of thousands of stores: the entries sit in one open-
// addressed block (linear probing, at most half full) rather than a heap node each.
class StoreRegistry
{
public:
    // False when a live store of that address is in already.
    bool add(const std::shared_ptr<DataStore> &store);
    // Forgets the entry of a store being destroyed.
    void remove(const DataStore *store);
    std::shared_ptr<DataStore> find(const DataStore *store) const;
    void clear();

private:
    struct sEntry
    {
        const DataStore *store = nullptr; // null: a free slot
        std::weak_ptr<DataStore> weak;
    };

    // The slot holding `store`, else the free slot where it would go. The table is not empty.
    std::size_t slotOf(const DataStore *store) const;
    std::size_t home(const DataStore *store) const;
    void grow();

    mutable std::mutex m_mutex;
    std::vector<sEntry> m_slots; // a power of two in size, or empty
    std::size_t m_count = 0;
};

} // namespace toolbox::qt::model
