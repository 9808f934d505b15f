#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace toolbox::qt::model {

class DataStore;

// The parents of a store: sorted by address, without repeats, iterated as one contiguous
// range. Nearly every store has exactly one parent, and a large drawing has hundreds of
// thousands of stores: a single parent is kept inline, only two or more take heap blocks, and
// the set is two pointers in size.
// Not thread-safe, like the store that holds it.
class ParentSet
{
public:
    using const_iterator = DataStore *const *;

    ParentSet() = default;
    ParentSet(const ParentSet &other)
        : m_one(other.m_one)
        , m_many(other.m_many ? std::make_unique<std::vector<DataStore *>>(*other.m_many) : nullptr)
    { }
    ParentSet &operator=(const ParentSet &other)
    {
        if (this != &other)
            *this = ParentSet(other);
        return *this;
    }
    ParentSet(ParentSet &&) noexcept = default;
    ParentSet &operator=(ParentSet &&) noexcept = default;

    bool empty() const { return begin() == end(); }
    std::size_t size() const { return std::size_t(end() - begin()); }
    const_iterator begin() const { return m_many ? m_many->data() : &m_one; }
    const_iterator end() const
    {
        return m_many ? m_many->data() + m_many->size() : &m_one + (m_one ? 1 : 0);
    }

    // False when `parent` is in already.
    bool insert(DataStore *parent)
    {
        if (!m_many) {
            if (!m_one) {
                m_one = parent;
                return true;
            }
            if (m_one == parent)
                return false;
            m_many = std::make_unique<std::vector<DataStore *>>(std::less<>()(m_one, parent)
                    ? std::vector<DataStore *> { m_one, parent }
                    : std::vector<DataStore *> { parent, m_one });
            m_one = nullptr;
            return true;
        }
        const auto place = std::lower_bound(m_many->begin(), m_many->end(), parent, std::less<>());
        if (place != m_many->end() && *place == parent)
            return false;
        m_many->insert(place, parent);
        return true;
    }

    // Compares addresses only: `parent` may be mid-destruction.
    void erase(const DataStore *parent)
    {
        if (!m_many) {
            if (m_one == parent)
                m_one = nullptr;
            return;
        }
        const auto it = std::find(m_many->begin(), m_many->end(), parent);
        if (it == m_many->end())
            return;
        m_many->erase(it);
        if (m_many->size() == 1) {
            m_one = m_many->front();
            m_many.reset();
        }
    }

private:
    DataStore *m_one = nullptr; // the only parent while there is no `m_many`
    std::unique_ptr<std::vector<DataStore *>> m_many; // two or more, sorted
};

} // namespace toolbox::qt::model
