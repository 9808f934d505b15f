#pragma once

#include "fold/earlier/planarPredicates.h"
#include "fold/earlier/sMesh.h"
#include "fold/engine/DieDrawing.h"

#include <cstdint>
#include <vector>

// The working records of engines V2 and V3, in drawing points with double precision. The two
// engines are one pipeline whose differences are the rules of Rules.h; both use these records.
namespace quorvel23 {

using quorvel::Point2;

// The engines' main tolerance, 0.1 mm: 0.01 cm over the single-precision cm-per-point factor,
// and its square. Both exact as written, not 72/254.
constexpr double kTolerance = 0.2834645778382366;
constexpr double kToleranceSquared = 0.08035216688900969;
constexpr double kDegreesToRadians = 0.017453292519943295;

// The record of one generation, on the generating thread for one snapshot call. Begins with the
// working mesh that the mesh back end takes as generated mesh.
struct GenerationInfo : quorvel::sMesh
{
    // Double-precision x, y of every vertex that outline preparation and crease grouping make,
    // by vertex index.
    std::vector<Point2> positions;
    // Triangle neighbours of the triangulation, read by the fold tree (V2 only).
    std::vector<std::int32_t> adjacency;
};

// One outline edge between two vertices; from == to is a lone point. `third` is V2's third
// field, -1 in every edge outline preparation and crease grouping make; V3 leaves it alone.
struct sEdge
{
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::int32_t third = -1;

    bool operator==(const sEdge &other) const
    {
        return from == other.from && to == other.to && third == other.third;
    }
};

// One straight crease edge; the angle is in degrees as drawn, in radians in crease lines.
struct sFoldEdge
{
    Point2 start { 0.0 };
    Point2 end { 0.0 };
    double angle = 0.0;

    bool operator==(const sFoldEdge &other) const
    {
        return start == other.start && end == other.end && angle == other.angle;
    }
};

// One straight piece of a flattened cut curve.
struct CutEdge
{
    Point2 start { 0.0 };
    Point2 end { 0.0 };

    bool operator==(const CutEdge &other) const { return start == other.start && end == other.end; }
};

// A closed loop of cut edges in walking order: each edge's end is the next one's start.
using Loop = std::vector<CutEdge>;

} // namespace quorvel23
