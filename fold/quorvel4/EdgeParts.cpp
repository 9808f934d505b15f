#include "fold/quorvel4/EdgeParts.h"

#include <algorithm>

namespace quorvel4 {

EdgeParts::EdgeParts(PointIndex a, PointIndex b, double length)
{
    m_parts.emplace(Key { 0.0, a }, Part { a, b, 0.0, length });
}

std::vector<EdgeParts::Part> EdgeParts::near(double low, double high, double margin) const
{
    std::vector<Part> found;
    // The part starting last at or before the stretch may reach into it; parts do not overlap.
    auto part = m_parts.upper_bound(Key { low - margin, ~PointIndex(0) });
    if (part != m_parts.begin())
        --part;
    for (; part != m_parts.end() && part->second.fromAlong <= high + margin; ++part) {
        if (part->second.toAlong >= low - margin)
            found.push_back(part->second);
    }
    return found;
}

void EdgeParts::replace(const Part &part, const std::vector<Part> &pieces)
{
    m_parts.erase(Key { part.fromAlong, part.from });
    for (Part piece : pieces) {
        // A point the cut snapped to may lie a little beyond the part's ends along the line.
        piece.fromAlong = std::clamp(piece.fromAlong, part.fromAlong, part.toAlong);
        piece.toAlong = std::clamp(piece.toAlong, piece.fromAlong, part.toAlong);
        m_parts.emplace(Key { piece.fromAlong, piece.from }, piece);
    }
    m_whole = false;
}

std::vector<EdgeParts::Part> EdgeParts::all() const
{
    std::vector<Part> parts;
    parts.reserve(m_parts.size());
    for (const auto &entry : m_parts)
        parts.push_back(entry.second);
    return parts;
}

} // namespace quorvel4
