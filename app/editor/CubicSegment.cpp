/*
 * Does the arithmetic of one cubic Bezier curve: points on it, pieces of it and its approximate
 * length. Cutting rests on split, from which subSegment is composed, and length rests on a table
 * filled on first use. Results built from control points go through the constructor and so carry
 * no table; subSegment over the full range instead returns a copy, table included.
 */
#include "app/editor/CubicSegment.h"

#include <glm/geometric.hpp>

namespace app::editor {

namespace {

glm::vec2 mix(glm::vec2 a, glm::vec2 b, float t) { return (1.f - t) * a + t * b; }

} // namespace

CubicSegment::CubicSegment(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3)
    : m_p0(p0)
    , m_p1(p1)
    , m_p2(p2)
    , m_p3(p3)
{ }

CubicSegment::CubicSegment(glm::vec2 a, glm::vec2 b)
    : CubicSegment(a, a, b, b)
{ }

// Assigning a fresh segment replaces points and table together, so an old length cannot outlast
// its curve.
void CubicSegment::set(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3)
{
    *this = CubicSegment(p0, p1, p2, p3);
}

glm::vec2 CubicSegment::evaluate(float t) const
{
    const float s = 1.f - t;
    return s * s * s * m_p0 + 3.f * s * s * t * m_p1 + 3.f * s * t * t * m_p2 + t * t * t * m_p3;
}

void CubicSegment::buildLengthTable()
{
    // A non-empty sample list is the sign of a finished table.
    if (hasLengthTable())
        return;
    m_samples.reserve(kTableSamples);
    m_chordLengths.reserve(kTableSamples - 1);
    m_length = 0.f;
    for (int i = 0; i < kTableSamples; ++i) {
        // Dividing by the count less one puts the first sample at t = 0 and the last at t = 1.
        // Chord i - 1 joins samples i - 1 and i.
        m_samples.push_back(evaluate(float(i) / float(kTableSamples - 1)));
        if (i > 0) {
            m_chordLengths.push_back(glm::distance(m_samples[i - 1], m_samples[i]));
            m_length += m_chordLengths.back();
        }
    }
}

float CubicSegment::length()
{
    buildLengthTable();
    return m_length;
}

std::pair<CubicSegment, CubicSegment> CubicSegment::split(float t) const
{
    // For a line from 0 to 8 cut at 0.5 the handles give a = 0, b = 4, c = 8, then d = 2, e = 6
    // and m = 4. Both halves store the same m, so they meet without a gap.
    const glm::vec2 a = mix(m_p0, m_p1, t);
    const glm::vec2 b = mix(m_p1, m_p2, t);
    const glm::vec2 c = mix(m_p2, m_p3, t);
    const glm::vec2 d = mix(a, b, t);
    const glm::vec2 e = mix(b, c, t);
    const glm::vec2 m = mix(d, e, t);
    return { CubicSegment(m_p0, a, d, m), CubicSegment(m, e, c, m_p3) };
}

CubicSegment CubicSegment::subSegment(float t0, float t1) const
{
    if (t0 == 0.f && t1 == 1.f)
        return *this;
    if (t0 == 0.f)
        return split(t1).first;
    if (t1 == 1.f)
        return split(t0).second;
    // The left part covers [0, t1], so t0 must be rescaled to it: for [0.25, 0.5] the second cut
    // is at 0.5. t1 is not zero here, since t0 is not and t0 <= t1.
    return split(t1).first.split(t0 / t1).second;
}

CubicSegment CubicSegment::reversed() const { return CubicSegment(m_p3, m_p2, m_p1, m_p0); }

CubicSegment CubicSegment::translated(glm::vec2 offset) const
{
    return CubicSegment(m_p0 + offset, m_p1 + offset, m_p2 + offset, m_p3 + offset);
}

CubicSegment CubicSegment::lerp(const CubicSegment &a, const CubicSegment &b, float t)
{
    return CubicSegment(mix(a.m_p0, b.m_p0, t), mix(a.m_p1, b.m_p1, t), mix(a.m_p2, b.m_p2, t),
        mix(a.m_p3, b.m_p3, t));
}

} // namespace app::editor
