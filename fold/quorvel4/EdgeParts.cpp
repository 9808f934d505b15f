#include "fold/quorvel4/EdgeParts.h"

#include <algorithm>

namespace quorvel4 {

EdgeParts::EdgeParts(PointIndex a, PointIndex b, double length)
    : m_edge { a, b, 0.0, length }
{ }

void EdgeParts::near(double low, double high, double margin, std::vector<Part> &found) const
{
    found.clear();
    if (m_whole) {
        found.push_back(m_edge);
        return;
    }
    // The part starting last at or before the stretch may reach into it; parts do not overlap.
    auto part = m_parts.upper_bound(Key { low - margin, ~PointIndex(0) });
    if (part != m_parts.begin())
        --part;
    for (; part != m_parts.end() && part->second.fromAlong <= high + margin; ++part) {
        if (part->second.toAlong >= low - margin)
            found.push_back(part->second);
    }
}

void EdgeParts::replace(const Part &part, const std::vector<Part> &pieces)
{
    if (m_whole)
        m_whole = false;
    else
        m_parts.erase(Key { part.fromAlong, part.from });
    for (Part piece : pieces) {
        // A point the cut snapped to may lie a little beyond the part's ends along the line.
        piece.fromAlong = std::clamp(piece.fromAlong, part.fromAlong, part.toAlong);
        piece.toAlong = std::clamp(piece.toAlong, piece.fromAlong, part.toAlong);
        m_parts.emplace(Key { piece.fromAlong, piece.from }, piece);
    }
}

std::vector<EdgeParts::Part> EdgeParts::all() const
{
    if (m_whole)
        return { m_edge };
    std::vector<Part> parts;
    parts.reserve(m_parts.size());
    for (const auto &entry : m_parts)
        parts.push_back(entry.second);
    return parts;
}

} // namespace quorvel4
