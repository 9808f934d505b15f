#pragma once

#include <glm/vec2.hpp>

#include <utility>
#include <vector>

namespace app::editor {

// One cubic Bezier segment of an editor curve, in points and single precision: start p0,
// handles p1 and p2, end p3. A plain value; its arc-length table is built on the first length
// query and travels with copies, while every operation that makes a segment from control
// points starts without one. Any thread.
class CubicSegment
{
public:
    // Samples of the length table: the segment at t = i / 31, i = 0..31.
    static constexpr int kTableSamples = 32;

    CubicSegment() = default;
    CubicSegment(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3);
    // The straight line from a to b (both handles on its ends).
    CubicSegment(glm::vec2 a, glm::vec2 b);

    glm::vec2 p0() const { return m_p0; }
    glm::vec2 p1() const { return m_p1; }
    glm::vec2 p2() const { return m_p2; }
    glm::vec2 p3() const { return m_p3; }

    // Replaces the control points and drops the length table.
    void set(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3);

    glm::vec2 evaluate(float t) const;

    // Fills the length table unless it is already built.
    void buildLengthTable();
    bool hasLengthTable() const { return !m_samples.empty(); }
    const std::vector<glm::vec2> &tableSamples() const { return m_samples; }
    const std::vector<float> &chordLengths() const { return m_chordLengths; }
    // Sum of the table's 31 chords; builds the table first.
    float length();

    // De Casteljau at t: (left, right).
    std::pair<CubicSegment, CubicSegment> split(float t) const;
    // The part over [t0, t1], t0 <= t1.
    CubicSegment subSegment(float t0, float t1) const;
    CubicSegment reversed() const;
    CubicSegment translated(glm::vec2 offset) const;
    // Control point i is (1 - t)·a.pi + t·b.pi.
    static CubicSegment lerp(const CubicSegment &a, const CubicSegment &b, float t);

private:
    glm::vec2 m_p0 { 0.f, 0.f };
    glm::vec2 m_p1 { 0.f, 0.f };
    glm::vec2 m_p2 { 0.f, 0.f };
    glm::vec2 m_p3 { 0.f, 0.f };
    std::vector<glm::vec2> m_samples;
    std::vector<float> m_chordLengths;
    float m_length = 0.f;
};

} // namespace app::editor
