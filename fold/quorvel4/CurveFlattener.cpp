#include "fold/quorvel4/CurveFlattener.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace quorvel4 {

namespace {

// Intervals this narrow are still tested but never split again (the first width not above it
// is 1/128).
constexpr double kSmallestSplitInterval = 0.01;
constexpr double kFinestTolerance = 0.0001;
constexpr double kCoarsestTolerance = 1.0;
// Controls whose steps along the chord stray across it by more than this share are not taken
// for a straight segment's, whatever the tolerance (points read as floats stray by about 1e-5).
constexpr double kStraightShare = 1e-3;

double clampUnit(double value) { return std::clamp(value, 0.0, 1.0); }

} // namespace

CurveFlattener::CurveFlattener(
    const quorvel::CubicSegment &segment, double lod, double minimumChord)
    : m_p0(segment.start)
    , m_c1(segment.control1)
    , m_c2(segment.control2)
    , m_p3(segment.end)
    , m_tolerance(toleranceFor(lod))
    , m_minimumChord(minimumChord)
{ }

CurveFlattener::CurveFlattener(const quorvel::CubicSegment &segment, Tolerance tolerance)
    : m_p0(segment.start)
    , m_c1(segment.control1)
    , m_c2(segment.control2)
    , m_p3(segment.end)
    , m_tolerance(tolerance.value)
    , m_minimumChord(0.0)
{ }

double CurveFlattener::toleranceFor(double lod)
{
    // A NaN level of detail folds at the coarsest tolerance rather than poisoning every test.
    const double u = std::isnan(lod) ? 1.0 : clampUnit(1.0 - lod);
    const double k = std::pow(u, 5.0);
    const double w = clampUnit(1.0 - k);
    return w * kFinestTolerance + (1.0 - w) * kCoarsestTolerance;
}

quorvel::Point2 CurveFlattener::pointAt(double t) const
{
    const double s = 1.0 - t;
    return s * s * s * m_p0 + 3.0 * s * s * t * m_c1 + 3.0 * s * t * t * m_c2 + t * t * t * m_p3;
}

bool CurveFlattener::staysStraight() const
{
    const quorvel::Point2 chord = m_p3 - m_p0;
    const double length = glm::length(chord);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    const quorvel::Point2 along = chord / length;
    // The control polygon's steps along the chord and the widest share across: the curve's
    // tangent then keeps within that share of the chord's direction, and so do all its chords.
    double share = 0.0;
    for (const quorvel::Point2 &step : { m_c1 - m_p0, m_c2 - m_c1, m_p3 - m_c2 }) {
        const double forward = glm::dot(step, along);
        const double across = std::fabs(along.x * step.y - along.y * step.x);
        if (!(forward >= 0.0) || !(across <= kStraightShare * forward))
            return false;
        if (forward > 0.0)
            share = std::max(share, across / forward);
    }
    // Two chords in that cone meet at an angle of at most twice the share; rounding in the
    // cosine adds up to about 3e-8 and in the points a little for each unit of their size.
    const double scale
        = std::max({ std::fabs(m_p0.x), std::fabs(m_p0.y), std::fabs(m_p3.x), std::fabs(m_p3.y),
            std::fabs(m_c1.x), std::fabs(m_c1.y), std::fabs(m_c2.x), std::fabs(m_c2.y) });
    return 8.0 * ((share + 2e-8) * length + 1e-13 * scale) <= m_tolerance;
}

void CurveFlattener::collectParameters()
{
    m_parameters = { 0.0, 1.0 };
    // No chord of a curve this straight strays past the tolerance: subdivide() would only
    // test them.
    if (!staysStraight())
        subdivide(0.0, 1.0, m_p0, m_p3);
}

void CurveFlattener::flatten(std::vector<quorvel::Point2> &points)
{
    collectParameters();
    points.clear();
    points.reserve(m_parameters.size());
    for (double t : m_parameters)
        points.push_back(pointAt(t));
}

void CurveFlattener::flattenWithNormals(std::vector<PolylinePoint> &points)
{
    collectParameters();
    const quorvel::Point2 chord = m_p3 - m_p0;
    const double chordLength = glm::length(chord);
    for (double t : m_parameters) {
        const double s = 1.0 - t;
        const quorvel::Point2 derivative = -3.0 * s * s * m_p0
            + (9.0 * t * t - 12.0 * t + 3.0) * m_c1 + (-9.0 * t * t + 6.0 * t) * m_c2
            + 3.0 * t * t * m_p3;
        const double length = glm::length(derivative);
        quorvel::Point2 tangent(0.0);
        if (length > 0.0)
            tangent = derivative / length;
        else if (chordLength > 0.0)
            tangent = chord / chordLength;
        points.push_back({ pointAt(t), { -tangent.y, tangent.x } });
    }
}

void CurveFlattener::subdivide(double t0, double t1, quorvel::Point2 a, quorvel::Point2 b)
{
    double chord = glm::length(b - a);
    if (!std::isgreaterequal(chord, m_minimumChord))
        return;
    for (;;) {
        const double tm = (t0 + t1) * 0.5;
        const quorvel::Point2 m = pointAt(tm);
        const double toMiddle = glm::length(m - a);
        if (std::isgreater(toMiddle, 0.0) && std::isgreater(chord, 0.0)) {
            const double cosine = glm::dot((b - a) / chord, (m - a) / toMiddle);
            // Rounding may push the cosine out of [-1, 1]; such an angle is undefined.
            if (std::islessequal(-1.0, cosine) && std::islessequal(cosine, 1.0)
                && std::isgreater(std::acos(cosine) * chord, m_tolerance)) {
                m_parameters.insert(t0);
                m_parameters.insert(tm);
                m_parameters.insert(t1);
            }
        }
        if (t1 - t0 <= kSmallestSplitInterval)
            return;
        subdivide(t0, tm, a, m);
        a = m;
        t0 = tm;
        chord = glm::length(b - m);
        if (!std::isgreaterequal(chord, m_minimumChord))
            return;
    }
}

} // namespace quorvel4
