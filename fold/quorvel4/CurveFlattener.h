#pragma once

#include "fold/engine/DieDrawing.h"

#include <set>
#include <vector>

namespace quorvel4 {

// One point of a flattened curve with the unit left normal of the curve there: (-ty, tx) for
// the unit tangent (tx, ty).
struct PolylinePoint
{
    quorvel::Point2 position { 0.0, 0.0 };
    quorvel::Point2 normal { 0.0, 0.0 };
};

// Flattens one cubic segment into a polyline whose chords deviate from the curve by at most a
// tolerance (angle times chord length), given directly or derived from the level of detail.
// Parameters lie on a grid of 1/256, so a segment gives 2 to 257 points; a straight segment
// gives exactly its two ends. Works in whatever unit the segment is given in. One per flattened
// segment, used by the generation's thread.
class CurveFlattener
{
public:
    struct Tolerance
    {
        double value;
    };

    // lod: 0 (coarsest) to 1 (finest); minimumChord in points: chords shorter than this are
    // never split.
    CurveFlattener(const quorvel::CubicSegment &segment, double lod, double minimumChord);
    // Every chord is examined down to the finest interval, however short.
    CurveFlattener(const quorvel::CubicSegment &segment, Tolerance tolerance);

    // The deviation tolerance (angle times chord length) of a level of detail: 1.0 at lod 0,
    // 0.0001 at lod 1.
    static double toleranceFor(double lod);

    double tolerance() const { return m_tolerance; }
    double minimumChord() const { return m_minimumChord; }

    // Replaces the contents of `points` with the flattened segment, start and end included.
    void flatten(std::vector<quorvel::Point2> &points);
    // Appends the flattened segment to `points`, each point with the curve's left normal there
    // (of the chord where the derivative vanishes; zero for a segment without length).
    void flattenWithNormals(std::vector<PolylinePoint> &points);
    quorvel::Point2 pointAt(double t) const;

private:
    // Whether the controls lie so near the chord, in order along it, that no chord of the curve
    // could stray past the tolerance.
    bool staysStraight() const;
    void subdivide(double t0, double t1, quorvel::Point2 a, quorvel::Point2 b);
    void collectParameters();

    quorvel::Point2 m_p0;
    quorvel::Point2 m_c1;
    quorvel::Point2 m_c2;
    quorvel::Point2 m_p3;
    double m_tolerance = 1.0;
    double m_minimumChord = 1.0;
    std::set<double> m_parameters;
};

} // namespace quorvel4
