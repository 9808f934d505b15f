#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

namespace app::exporter::writers {

// Numbers distinct vectors from 0 in the order they are first seen, comparing components
// exactly (-0 and +0 are one value; NaN must be kept out by the caller). An open-addressing
// table of positions into the value list: no allocation per value, so meshes of millions of
// vertices are numbered at a steady cost per vertex.
template <typename Vec> class ValueIndex
{
public:
    // Room for `count` values without growing the table.
    void reserve(std::size_t count)
    {
        m_values.reserve(count);
        if (tableSizeFor(count) > m_slots.size())
            rehash(tableSizeFor(count));
    }

    std::uint32_t indexOf(const Vec &value)
    {
        if (tableSizeFor(m_values.size() + 1) > m_slots.size())
            rehash(tableSizeFor(m_values.size() + 1));
        for (std::size_t slot = hash(value) >> m_shift;; slot = (slot + 1) & (m_slots.size() - 1)) {
            const std::uint32_t entry = m_slots[slot];
            if (entry == 0) {
                m_values.push_back(value);
                m_slots[slot] = std::uint32_t(m_values.size());
                return std::uint32_t(m_values.size() - 1);
            }
            if (m_values[entry - 1] == value)
                return entry - 1;
        }
    }

    const std::vector<Vec> &values() const { return m_values; }

    // Forgets the values; keeps the memory for the next mesh.
    void clear()
    {
        m_values.clear();
        m_slots.clear();
    }

private:
    // At most half the tableSize in use keeps the probe sequences short.
    static std::size_t tableSizeFor(std::size_t count)
    {
        std::size_t tableSize = 16;
        while (tableSize < 2 * count)
            tableSize *= 2;
        return tableSize;
    }

    void rehash(std::size_t tableSize)
    {
        m_shift = 64;
        for (std::size_t s = tableSize; s > 1; s /= 2)
            --m_shift;
        m_slots.assign(tableSize, 0);
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            std::size_t slot = hash(m_values[i]) >> m_shift;
            while (m_slots[slot] != 0)
                slot = (slot + 1) & (tableSize - 1);
            m_slots[slot] = std::uint32_t(i + 1);
        }
    }

    // Adding +0 turns -0 into +0, so equal values hash alike.
    static std::uint64_t bitsOf(float component)
    {
        const float normal = component + 0.0f;
        std::uint32_t bits;
        std::memcpy(&bits, &normal, sizeof(bits));
        return bits;
    }

    // Multiplicative mixing; the table takes the top bits, which depend on every component.
    static std::uint64_t hash(const Vec &value)
    {
        std::uint64_t h = 0;
        for (int c = 0; c < value.length(); ++c)
            h = (h ^ bitsOf(value[c])) * 0x9e3779b97f4a7c15ull;
        return h;
    }

    std::vector<Vec> m_values;
    std::vector<std::uint32_t> m_slots; // position in m_values plus 1; 0 is free
    unsigned m_shift = 64;
};

} // namespace app::exporter::writers
