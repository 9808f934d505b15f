/*
 * Offers the steps up to the prepared outline as plain inline functions that add the V3 rules to
 * each call; steps that take no rules are only brought in by name. Include either this header or
 * fold/quorvel23/steps.h in a source file, not both: each declares lines, foldEdges and the step
 * names in quorvel3 as different kinds of entity.
 */
#pragma once

#include "fold/quorvel23/creaseEdges.h"
#include "fold/quorvel23/cutEdges.h"
#include "fold/quorvel23/holes.h"
#include "fold/quorvel23/loops.h"
#include "fold/quorvel23/outlineSteps.h"
#include "fold/quorvel23/overlaps.h"
#include "fold/quorvel23/prepare.h"
#include "fold/quorvel23/primitives.h"

// Engine V3's records and generation steps: the shared V2/V3 pipeline with V3's rules.
namespace quorvel3 {

// Another name for the shared V3 rules object rather than a copy, so a change to kV3Rules reaches
// these wrappers too.
constexpr const quorvel23::Rules &kRules = quorvel23::kV3Rules;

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
} // namespace foldEdges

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

// The returned edges hold vertex indices, not coordinates; the coordinates are in info.positions,
// so the outline has meaning only together with the same info.
inline std::vector<sEdge> prepare(const std::vector<Loop> &loops, GenerationInfo &info,
    quorvel::Problems &problems, double width, double height)
{
    return quorvel23::prepare(kRules, loops, info, problems, width, height);
}

// The generation's steps up to the prepared outline.
inline quorvel23::OutlineSteps generateOutline(const quorvel::DieDrawing &drawing, double lod,
    GenerationInfo &info, quorvel::Problems &problems)
{
    return quorvel23::runOutlineSteps(kRules, drawing, lod, info, problems);
}

} // namespace quorvel3

namespace quorvel3 {
using quorvel23::checkAlmostAxisAligned;
} // namespace quorvel3
