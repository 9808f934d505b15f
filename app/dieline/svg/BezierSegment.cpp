/*
 * Keeps a cubic curve as four points and answers bounding box and hit queries from a cached
 * polyline. Changing a point empties the polyline and marks it stale; boundingBox rebuilds it on
 * demand, and hitTest calls boundingBox first so that its samples are current. The polyline comes
 * from halving the parameter range and keeping points where the curve leaves its chord. Splitting
 * and the joint operations work on the control points directly.
 */
#include "app/dieline/svg/BezierSegment.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app::dieline::svg {

namespace {

constexpr double kOneDegree = 0.017453292519943295;
// Intervals are halved until they are no wider than this.
constexpr double kMinInterval = 0.01;

double dot(const QPointF &a, const QPointF &b) { return a.x() * b.x() + a.y() * b.y(); }

double length(const QPointF &a) { return std::sqrt(dot(a, a)); }

} // namespace

// Until a setter marks the cache stale, boundingBox gives (0,0) to (0,0) and hitTest fails for
// lack of samples.
BezierSegment::BezierSegment()
    : m_stale(false)
{ }

BezierSegment::BezierSegment(
    const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3)
    : m_p0(p0)
    , m_c1(c1)
    , m_c2(c2)
    , m_p3(p3)
{ }

// The derivative at the start is 3(c1 - p0), hence the thirds: start (0,0) with tangent (3,0) puts
// c1 at (1,0). endTangents is the inverse.
BezierSegment::BezierSegment(const sEndTangents &tangents)
    : m_p0(tangents.start)
    , m_c1(tangents.start + tangents.startTangent / 3.0)
    , m_c2(tangents.end - tangents.endTangent / 3.0)
    , m_p3(tangents.end)
{ }

void BezierSegment::setPoints(
    const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3)
{
    // The arguments may refer to this segment's own points, provided each stays in its own place.
    // Passing m_p3 first and m_p0 last to reverse the curve would leave both at the old m_p3.
    m_p0 = p0;
    m_c1 = c1;
    m_c2 = c2;
    m_p3 = p3;
    setStale();
}

void BezierSegment::setP0(const QPointF &p)
{
    m_p0 = p;
    setStale();
}

void BezierSegment::setC1(const QPointF &p)
{
    m_c1 = p;
    setStale();
}

void BezierSegment::setC2(const QPointF &p)
{
    m_c2 = p;
    setStale();
}

void BezierSegment::setP3(const QPointF &p)
{
    m_p3 = p;
    setStale();
}

void BezierSegment::setStale()
{
    m_samples.clear();
    m_stale = true;
}

BezierSegment::sEndTangents BezierSegment::endTangents() const
{
    return { m_p0, m_p3, 3.0 * (m_c1 - m_p0), 3.0 * (m_p3 - m_c2) };
}

QPointF BezierSegment::pointAt(double t) const
{
    const double u = 1.0 - t;
    return u * u * u * m_p0 + 3.0 * u * u * t * m_c1 + 3.0 * u * t * t * m_c2 + t * t * t * m_p3;
}

std::pair<QPointF, QPointF> BezierSegment::boundingBox() const
{
    if (m_stale)
        flatten();
    return { m_boxMin, m_boxMax };
}

void BezierSegment::flatten() const
{
    m_samples.clear();
    // An ordered set, because neighbouring intervals insert their shared ends twice and hitTest
    // needs samples in rising t. The seeds 0 and 1 keep the end points of a straight piece.
    std::set<double> parameters { 0.0, 1.0 };
    subdivide(0.0, 1.0, m_p0, m_p3, parameters);

    m_samples.reserve(parameters.size());
    const double big = std::numeric_limits<double>::max();
    double minX = big, minY = big, maxX = -big, maxY = -big;
    for (double t : parameters) {
        const QPointF p = pointAt(t);
        m_samples.push_back({ t, p.x(), p.y() });
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    m_boxMin = QPointF(minX, minY);
    m_boxMax = QPointF(maxX, maxY);
    m_stale = false;
}

void BezierSegment::subdivide(
    double a, double b, const QPointF &pa, const QPointF &pb, std::set<double> &parameters) const
{
    QPointF start = pa;
    for (;;) {
        const double h = (a + b) / 2.0;
        const QPointF m = pointAt(h);
        const QPointF chord = pb - start;
        const QPointF toMiddle = m - start;
        // A closed curve, p0 equal to p3, has no chord on the first pass; its halves are still
        // measured.
        const double chordLength = length(chord);
        const double middleLength = length(toMiddle);
        // Without a chord or a distinct midpoint there is no angle to measure.
        if (chordLength > 0.0 && middleLength > 0.0) {
            // Rounding can push the cosine just past 1, where acos has no value.
            const double cosine
                = std::clamp(dot(chord, toMiddle) / (chordLength * middleLength), -1.0, 1.0);
            const double angle = static_cast<float>(std::acos(cosine));
            // With the midpoint about halfway along, the product is roughly twice its distance
            // from the chord: chord 10 and distance 0.01 give angle 0.002 and product 0.02, just
            // above the limit of about 0.0175. Longer chords are thus held to smaller angles.
            if (angle * chordLength > kOneDegree) {
                parameters.insert(a);
                parameters.insert(h);
                parameters.insert(b);
            }
        }
        // Halving goes on even where the midpoint lies on the chord: (0,0), (1,1), (2,-1), (3,0)
        // passes through (1.5,0) at t = 0.5 yet bends on both sides. It ends at width 1/128, the
        // first not above 0.01.
        if (b - a <= kMinInterval)
            return;
        subdivide(a, h, start, m, parameters);
        a = h;
        start = m;
    }
}

std::pair<BezierSegment, BezierSegment> BezierSegment::split(double t) const
{
    const QPointF a = m_p0 + (m_c1 - m_p0) * t;
    const QPointF b = m_c1 + (m_c2 - m_c1) * t;
    const QPointF c = m_c2 + (m_p3 - m_c2) * t;
    const QPointF ab = a + (b - a) * t;
    const QPointF bc = b + (c - b) * t;
    // Both halves share this point, so they join exactly. For (0,0), (0,4), (4,4), (4,0) at t =
    // 0.5, ab is (1,3), bc is (3,3) and the middle is (2,3).
    const QPointF middle = ab + (bc - ab) * t;
    return { BezierSegment(m_p0, a, ab, middle), BezierSegment(middle, bc, c, m_p3) };
}

void BezierSegment::scale(double k) { setPoints(m_p0 * k, m_c1 * k, m_c2 * k, m_p3 * k); }

void BezierSegment::mirrorVertically(double a, double b)
{
    const auto mirror = [a, b](const QPointF &p) { return QPointF(p.x(), a + b - p.y()); };
    setPoints(mirror(m_p0), mirror(m_c1), mirror(m_c2), mirror(m_p3));
}

bool BezierSegment::hitTest(
    const QPointF &point, double tolerance, double slack, double *t, QPointF *hit) const
{
    const auto [boxMin, boxMax] = boundingBox();
    const double grow = std::max(tolerance, slack);
    if (point.x() < boxMin.x() - grow || point.x() > boxMax.x() + grow
        || point.y() < boxMin.y() - grow || point.y() > boxMax.y() + grow)
        return false;

    // The first piece in order of t that qualifies wins, even if a later one is nearer.
    for (size_t i = 1; i < m_samples.size(); ++i) {
        const Sample &s0 = m_samples[i - 1];
        const Sample &s1 = m_samples[i];
        const QPointF from(s0.x, s0.y);
        const QPointF piece = QPointF(s1.x, s1.y) - from;
        const double pieceLength = length(piece);
        if (pieceLength <= 0.0)
            continue;
        const QPointF direction = piece / pieceLength;
        const QPointF offset = point - from;
        const double along = dot(offset, direction);
        const double across = std::abs(offset.x() * direction.y() - offset.y() * direction.x());
        if (across > tolerance || along < -slack || along > pieceLength + slack)
            continue;
        const double f = along / pieceLength;
        // Within the slack f can leave 0 to 1, and t with it: along = -0.5 on a first piece of
        // length 2 gives f = -0.25 and a negative t.
        if (t)
            *t = s0.t + (s1.t - s0.t) * f;
        if (hit)
            *hit = from + piece * f;
        return true;
    }
    return false;
}

bool BezierSegment::isSmoothWith(const BezierSegment &next) const
{
    const QPointF out = m_p3 - m_c2;
    const QPointF in = next.m_c1 - next.m_p0;
    const double outLength = length(out);
    const double inLength = length(in);
    // A handle of no length has no direction, so the joint cannot be called smooth.
    if (outLength <= 0.0 || inLength <= 0.0)
        return false;
    // 0.999 is the cosine of about 2.6 degrees; the handle lengths play no part.
    return dot(out / outLength, in / inLength) > 0.999;
}

bool BezierSegment::isMirroredWith(const BezierSegment &next) const
{
    const QPointF out = m_p3 - m_c2;
    if (dot(out, out) < 0.0001)
        return false;
    // This is the outgoing handle minus the incoming one: (5,0) against (5.5,0) passes, against
    // (6,0) it does not.
    const QPointF sum = out + (next.m_p0 - next.m_c1);
    return dot(sum, sum) < 1.0;
}

void BezierSegment::smoothJointWith(BezierSegment &next)
{
    const QPointF out = m_p3 - m_c2;
    const QPointF in = next.m_c1 - next.m_p0;
    if (dot(out, out) > 1.0) {
        // The outgoing handle takes precedence when longer than one unit. The start of next moves
        // onto m_p3 as well, which closes a gap between the two.
        next.setPoints(m_p3, m_p3 + out, next.m_c2, next.m_p3);
    } else if (dot(in, in) > 1.0) {
        setPoints(m_p0, m_c1, next.m_p0 - in, next.m_p0);
    } else {
        // Neither handle is long enough to give a direction, so both are laid out horizontally:
        // chords of 10 and 20 give handles of length 6.
        const double handle = 0.3 * std::max(length(m_p3 - m_p0), length(next.m_p3 - next.m_p0));
        setPoints(m_p0, m_c1, m_p3 - QPointF(handle, 0.0), m_p3);
        next.setPoints(next.m_p0, next.m_p0 + QPointF(handle, 0.0), next.m_c2, next.m_p3);
    }
}

QPointF reflectPoint(const QPointF &p, const QPointF &q) { return 2.0 * p - q; }

} // namespace app::dieline::svg
