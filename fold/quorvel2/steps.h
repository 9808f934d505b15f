/*
 * Binds one set of rules to the shared generation steps, so that callers can run a single step or
 * the whole generation without naming the rules. The wrappers hold no state: results pass through
 * return values, `info` and `problems`. Cut edges from lines::create feed buildLoops, its loops
 * feed prepare, and the outline edges from there serve group, triangulate and buildFoldTree. Steps
 * that take no rules are brought in by using-declarations.
 */
#pragma once

#include "fold/quorvel1/finishing.h"
#include "fold/quorvel23/EdgeTree.h"
#include "fold/quorvel23/anchors.h"
#include "fold/quorvel23/creaseEdges.h"
#include "fold/quorvel23/cutEdges.h"
#include "fold/quorvel23/foldTree.h"
#include "fold/quorvel23/generate.h"
#include "fold/quorvel23/grouping.h"
#include "fold/quorvel23/holes.h"
#include "fold/quorvel23/loops.h"
#include "fold/quorvel23/outlineSteps.h"
#include "fold/quorvel23/overlaps.h"
#include "fold/quorvel23/prepare.h"
#include "fold/quorvel23/primitives.h"
#include "fold/quorvel23/triangulate.h"

// Engine V2's records and generation steps: the shared V2/V3 pipeline with V2's rules.
namespace quorvel2 {

// A reference, not a copy, so the wrappers below pass on the one shared rules object.
inline constexpr const quorvel23::Rules &kRules = quorvel23::kV2Rules;

using quorvel23::CutEdge;
using quorvel23::GenerationInfo;
using quorvel23::Loop;
using quorvel23::sEdge;
using quorvel23::sFoldEdge;

namespace lines {
inline std::vector<CutEdge> create(
    const std::vector<quorvel::Path> &cuts, quorvel::Problems &problems, double lod)
{
    return quorvel23::createCutEdges(kRules, cuts, problems, lod);
}
} // namespace lines

inline std::vector<sFoldEdge> collectEdges(
    const std::vector<quorvel::Fold> &folds, quorvel::Problems &problems)
{
    return quorvel23::collectEdges(kRules, folds, problems);
}

namespace foldEdges {
using quorvel23::checkForOverlapping;
using quorvel23::splitOverlaps;

// The outline comes in by mutable reference, so later steps should use it as this call leaves it.
inline std::vector<sFoldEdge> group(GenerationInfo &info, std::vector<sEdge> &outline,
    quorvel::Problems &problems, const std::vector<sFoldEdge> &creaseEdges, double width,
    double height)
{
    return quorvel23::group(kRules, info, outline, problems, creaseEdges, width, height);
}
} // namespace foldEdges

// The edges are open to change by the shared builder; a caller that needs them as they were must
// keep a copy.
inline std::vector<Loop> buildLoops(std::vector<CutEdge> &edges, quorvel::Problems &problems)
{
    return quorvel23::buildLoops(kRules, edges, problems);
}

using quorvel23::deadEnds;

inline std::vector<std::size_t> checkHoles(
    const std::vector<std::vector<quorvel::Point2>> &loops, quorvel::Problems &problems)
{
    return quorvel23::checkHoles(kRules, loops, problems);
}

inline std::vector<sEdge> prepare(const std::vector<Loop> &loops, GenerationInfo &info,
    quorvel::Problems &problems, double width, double height)
{
    return quorvel23::prepare(kRules, loops, info, problems, width, height);
}

// The front is taken by value and moved on, so a caller that passes a named outline keeps its own
// list, for example for buildFoldTree, which also needs one.
inline void triangulate(GenerationInfo &info, std::vector<sEdge> front,
    const std::vector<sFoldEdge> &creases, quorvel::Problems &problems)
{
    quorvel23::triangulate(kRules, info, std::move(front), creases, problems);
}

inline void buildFoldTree(GenerationInfo &info, const std::vector<sFoldEdge> &lines,
    const std::vector<sEdge> &outline, quorvel::Problems &problems)
{
    quorvel23::buildFoldTree(kRules, info, lines, outline, problems);
}

// The same vertex passes as engine V1's, and one anchor pass for V2 and V3.
using quorvel1::compactVertices;
using quorvel1::flipVertices;
using quorvel23::applyAnchors;

// Returns the problems of the whole run, where the single steps add to a list owned by the caller.
inline quorvel::Problems generate(
    const quorvel::DieDrawing &drawing, double lod, GenerationInfo &info)
{
    return quorvel23::generate(kRules, drawing, lod, info);
}

// The generation's steps up to the prepared outline.
inline quorvel23::OutlineSteps generateOutline(const quorvel::DieDrawing &drawing, double lod,
    GenerationInfo &info, quorvel::Problems &problems)
{
    // Works on the caller's own info and problems, so the remaining steps can carry on from the
    // same records.
    return quorvel23::runOutlineSteps(kRules, drawing, lod, info, problems);
}

} // namespace quorvel2
