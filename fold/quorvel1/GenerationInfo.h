#pragma once

#include "fold/earlier/canvasUv.h"
#include "fold/earlier/sMesh.h"
#include "fold/engine/DieDrawing.h"
#include "toolbox/physical/units.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace quorvel1 {

using quorvel::Point2;

// Drawing points to centimetres: control points (2.54 / 72 rounded to single precision) and
// the canvas size; folded centimetres back to points (72 / 2.54 in single precision).
constexpr double kCanvasToCm = 1.0 / toolbox::physical::units::kPointsPerCentimeter;
constexpr double kControlPointToCm = double(float(kCanvasToCm));
constexpr float kCmToPoint = float(toolbox::physical::units::kPointsPerCentimeter);
// Two points coincide when they are closer than this on each axis (cm).
constexpr double kTolerance = 0.01;
constexpr double kDegreesToRadians = 0.017453292519943295;

// The working record of one V1 generation, in centimetres: the working mesh first (what the
// mesh back end takes as generated mesh), then the flat sheet and what a failure highlights.
// Lives for one snapshot call on its thread.
struct GenerationInfo : quorvel::sMesh
{
    std::vector<Point2> positions; // flat position of every vertex
    // Per half-edge (three per triangle), the neighbouring triangle's half-edge along the same
    // edge, or -1. Half-edge k of triangle t (index 3t + k) runs from corner k-1 to corner k.
    std::vector<std::int32_t> adjacency;
    std::vector<Point2> highlightPoints;
    std::vector<Point2> highlightSegments; // taken in pairs
    std::vector<glm::dvec3> brokenPoints; // folded places where neighbours no longer meet
};

// A directed edge of the outline or of the triangulation front; from == to marks a single
// interior vertex (a crease crossing).
struct sEdge
{
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::int32_t twin = -1; // half-edge of an existing triangle along this edge, or -1
};

// One merged straight crease, in cm, with its fold angle in radians.
struct CreaseLine
{
    Point2 start { 0.0 };
    Point2 end { 0.0 };
    double angle = 0.0;
};

// Texture coordinates of a flat point (cm) on a canvas of `width` by `height` cm.
using quorvel::canvasUv;

} // namespace quorvel1
