#include "fold/quorvel23/CurveSet.h"

namespace quorvel23 {

CurveSet::CurveSet(const Rules &rules)
    : m_rules(rules)
    , m_starts(0.01)
{ }

bool CurveSet::contains(const CubicSegment &segment) const
{
    bool found = false;
    auto test
        = [&](std::uint32_t id) { found = found || sameCurve(m_rules, m_segments[id], segment); };
    // A piece the same forwards starts near its start, backwards near its end.
    m_starts.forNear(segment.start, test);
    if (!found)
        m_starts.forNear(segment.end, test);
    return found;
}

void CurveSet::add(const CubicSegment &segment)
{
    m_starts.insert(segment.start, std::uint32_t(m_segments.size()));
    m_segments.push_back(segment);
}

} // namespace quorvel23
