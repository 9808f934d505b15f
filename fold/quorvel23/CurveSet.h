#pragma once

#include "fold/earlier/PointGrid.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/primitives.h"

#include <vector>

namespace quorvel23 {

// The cubic pieces accepted so far, answering whether a piece is already among them (the same
// within 0.01 forwards or backwards, the engine's containsCurve) by looking only at the pieces
// whose start lies near one of its ends. One owner thread.
class CurveSet
{
public:
    explicit CurveSet(const Rules &rules);

    bool contains(const CubicSegment &segment) const;
    void add(const CubicSegment &segment);

    const std::vector<CubicSegment> &segments() const { return m_segments; }

private:
    Rules m_rules;
    std::vector<CubicSegment> m_segments;
    quorvel::PointGrid m_starts;
};

} // namespace quorvel23
