#pragma once

#include <QPointF>

#include <set>
#include <utility>
#include <vector>

namespace app::dieline::svg {

// One cubic Bezier piece of an SVG shape: start point p0, controls c1 and c2, end point p3,
// in SVG user units. The SVG reader delivers every shape as a list of these; a straight piece
// from a to b is (a, a, b, b). The bounding box comes from a polyline that is built on first
// demand and cached; copies carry the cache. A value type: any thread, one owner at a time.
class BezierSegment
{
public:
    // A point of the cached polyline: curve parameter t and the curve point there.
    struct Sample
    {
        double t = 0.0;
        double x = 0.0;
        double y = 0.0;
    };

    // The end points and end tangents of a segment (the derivative at t = 0 and t = 1).
    struct sEndTangents
    {
        QPointF start;
        QPointF end;
        QPointF startTangent;
        QPointF endTangent;
    };

    // All points at the origin; the (empty) cache counts as current.
    BezierSegment();
    BezierSegment(const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3);
    explicit BezierSegment(const sEndTangents &tangents);

    const QPointF &p0() const { return m_p0; }
    const QPointF &c1() const { return m_c1; }
    const QPointF &c2() const { return m_c2; }
    const QPointF &p3() const { return m_p3; }

    // Each setter makes the cache stale.
    void setPoints(const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3);
    void setP0(const QPointF &p);
    void setC1(const QPointF &p);
    void setC2(const QPointF &p);
    void setP3(const QPointF &p);

    sEndTangents endTangents() const;

    QPointF pointAt(double t) const;

    // (minimum corner, maximum corner) of the flattened curve, not of the control polygon;
    // flattens first when the cache is stale.
    std::pair<QPointF, QPointF> boundingBox() const;

    // Rebuilds the polyline and the box.
    void flatten() const;

    const std::vector<Sample> &samples() const { return m_samples; }
    bool isStale() const { return m_stale; }

    // The two halves of the de Casteljau construction at t.
    std::pair<BezierSegment, BezierSegment> split(double t) const;

    // Multiplies all four points by k.
    void scale(double k);

    // Replaces every y by a + b - y.
    void mirrorVertically(double a, double b);

    // Whether `point` lies within `tolerance` of the flattened curve, its projection falling on
    // a polyline piece extended by `slack` at both ends. On success gives the interpolated
    // parameter and curve point when asked for.
    bool hitTest(const QPointF &point, double tolerance, double slack, double *t = nullptr,
        QPointF *hit = nullptr) const;

    // Joint tests with the segment that follows this one.
    bool isSmoothWith(const BezierSegment &next) const;
    bool isMirroredWith(const BezierSegment &next) const;

    // Makes the joint with the following segment smooth, moving one of the two handles.
    void smoothJointWith(BezierSegment &next);

private:
    void subdivide(double a, double b, const QPointF &pa, const QPointF &pb,
        std::set<double> &parameters) const;
    void setStale();

    QPointF m_p0;
    QPointF m_c1;
    QPointF m_c2;
    QPointF m_p3;

    // The cache is filled by const readers, hence mutable.
    mutable std::vector<Sample> m_samples;
    mutable QPointF m_boxMin;
    mutable QPointF m_boxMax;
    mutable bool m_stale = true;
};

// 2p - q: the reflection of the control point q about the point p.
QPointF reflectPoint(const QPointF &p, const QPointF &q);

} // namespace app::dieline::svg
