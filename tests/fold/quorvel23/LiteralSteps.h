#pragma once

#include "fold/engine/Problem.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/records.h"
#include "fold/quorvel23/triangulate.h"

#include <glm/vec2.hpp>

#include <vector>

// The passes of engines V2 and V3 that the engine runs through grids, written as the plain
// scans inside scans that the generation rules state: the reference the fast passes must equal.
// The steps around them (tiny pieces, point pieces, flattening, texture coordinates) are written
// out from the rules too, so that the reference hands nothing back to the engine.
namespace literal {

using quorvel23::CutEdge;
using quorvel23::Loop;
using quorvel23::Rules;
using Point2 = quorvel::Point2;

// "Elements are too small" for the pieces with a chord under 0.5 pt and controls within 0.5 pt of
// their ends, clustered as they come.
void reportTinyPieces(const std::vector<quorvel::Path> &cuts, quorvel::Problems &problems);
// Drops the pieces whose ends and controls all lie within 1e-10 of each other.
void removeDegenerateCurves(std::vector<quorvel::CubicSegment> &pieces);
// The pieces flattened at `lod` and joined into edges; V3 also collects the pieces' ends.
std::vector<CutEdge> flattenPieces(const Rules &rules,
    const std::vector<quorvel::CubicSegment> &pieces, double lod, std::vector<Point2> &ends);
// u across the canvas, v down from its top.
glm::vec2 textureCoordinate(const Point2 &p, double width, double height);

void splitCrossings(const Rules &rules, std::vector<CutEdge> &edges);
// Cut edges or crease lines; a piece cut from a crease line keeps its angle.
template <class Segment>
std::vector<Segment> splitOverlaps(std::vector<Segment> queue, quorvel::Problems &problems);
std::vector<Point2> misalignedEnds(const std::vector<quorvel::Path> &cuts);
std::vector<quorvel::CubicSegment> distinctPieces(
    const Rules &rules, const std::vector<quorvel::Path> &cuts, quorvel::Problems &problems);
std::vector<quorvel23::sFoldEdge> collectEdges(
    const Rules &rules, const std::vector<quorvel::Fold> &folds, quorvel::Problems &problems);
void checkForOverlapping(const std::vector<CutEdge> &cuts,
    const std::vector<quorvel23::sFoldEdge> &creases, quorvel::Problems &problems);
// The whole cut step with the scans above in place of the grid passes.
std::vector<CutEdge> createCutEdges(const Rules &rules, const std::vector<quorvel::Path> &cuts,
    quorvel::Problems &problems, double lod);
void reportEndsBesideEdges(const std::vector<Point2> &ends, const std::vector<CutEdge> &edges,
    quorvel::Problems &problems);
std::vector<Loop> buildLoops(
    const Rules &rules, std::vector<CutEdge> &edges, quorvel::Problems &problems);
bool loopInsideLoop(const std::vector<Point2> &p, const std::vector<Point2> &q);
std::vector<std::size_t> checkHoles(
    const Rules &rules, const std::vector<std::vector<Point2>> &loops, quorvel::Problems &problems);
std::vector<quorvel23::sEdge> prepare(const Rules &rules, const std::vector<Loop> &loops,
    quorvel23::GenerationInfo &info, quorvel::Problems &problems, double width, double height);

// Crease grouping: merging, outline splits, overlaps, crossings and validation.
std::vector<quorvel23::sFoldEdge> group(const Rules &rules, quorvel23::GenerationInfo &info,
    std::vector<quorvel23::sEdge> &outline, quorvel::Problems &problems,
    const std::vector<quorvel23::sFoldEdge> &creaseEdges, double width, double height);

// Whether the new edge may join the triangulation front: tested against every front edge that
// shares no vertex with it, then every crease line.
bool canAddEdge(const Rules &rules, const quorvel23::GenerationInfo &info,
    const quorvel23::Front &front, std::uint32_t from, std::uint32_t to,
    const std::vector<quorvel23::sFoldEdge> &creases);

// The triangulation with every front entry scored as a corner of every edge taken.
void triangulate(const Rules &rules, quorvel23::GenerationInfo &info,
    std::vector<quorvel23::sEdge> front, const std::vector<quorvel23::sFoldEdge> &creases,
    quorvel::Problems &problems);

} // namespace literal
