/*
 * Forwards each call to the shared V2/V3 functions with one engine's rules as the first argument,
 * so callers never pass rules themselves. The wrappers are static and keep no state: what passes
 * between steps travels in the arguments, above all GenerationInfo and the problem list. Cut edges
 * are joined into loops, prepare turns the loops into an outline of vertex indices, and grouping,
 * triangulation and the fold tree then work on that outline and the same GenerationInfo, so they
 * must follow it.
 */
#pragma once

#include "fold/quorvel1/finishing.h"
#include "fold/quorvel23/Rules.h"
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
#include "fold/quorvel23/triangulate.h"

#include <utility>
#include <vector>

namespace quorvel23 {

// The generation steps that differ between engines V2 and V3, bound to one engine's rules:
// quorvel2::Steps and quorvel3::Steps. The steps without rules serve both engines as they are.
template <const Rules &kRules> struct Steps
{
    // A reference to the object named as template argument, not a copy, so code that takes
    // Steps::rules reads the same rules as the steps below.
    static constexpr const Rules &rules = kRules;

    // The cut step.
    struct lines
    {
        static std::vector<CutEdge> create(
            const std::vector<quorvel::Path> &cuts, quorvel::Problems &problems, double lod)
        {
            return createCutEdges(kRules, cuts, problems, lod);
        }
    };

    // Crease grouping.
    struct foldEdges
    {
        // The outline is passed by mutable reference because grouping may change it along with
        // info; later steps must use the vector as grouping leaves it, not an earlier copy.
        static std::vector<sFoldEdge> group(GenerationInfo &info, std::vector<sEdge> &outline,
            quorvel::Problems &problems, const std::vector<sFoldEdge> &creaseEdges, double width,
            double height)
        {
            return quorvel23::group(kRules, info, outline, problems, creaseEdges, width, height);
        }

        // The overlap sweep and check are the same for both engines.
        template <class Segment>
        static std::vector<Segment> splitOverlaps(std::vector<Segment> queue,
            quorvel::Problems &problems, const ProblemFactory &makeProblem)
        {
            // The namespace must be spelled out: inside this struct the bare name finds this
            // member, which accepts the same arguments and would call itself without end.
            return quorvel23::splitOverlaps(std::move(queue), problems, makeProblem);
        }

        static void checkForOverlapping(const std::vector<CutEdge> &cuts,
            const std::vector<sFoldEdge> &creases, quorvel::Problems &problems)
        {
            quorvel23::checkForOverlapping(cuts, creases, problems);
        }
    };

    static std::vector<sFoldEdge> collectEdges(
        const std::vector<quorvel::Fold> &folds, quorvel::Problems &problems)
    {
        return quorvel23::collectEdges(kRules, folds, problems);
    }

    // Takes the edges by mutable reference, so a caller that still needs the original list has to
    // copy it first.
    static std::vector<Loop> buildLoops(std::vector<CutEdge> &edges, quorvel::Problems &problems)
    {
        return quorvel23::buildLoops(kRules, edges, problems);
    }

    static std::vector<std::size_t> checkHoles(
        const std::vector<std::vector<quorvel::Point2>> &loops, quorvel::Problems &problems)
    {
        return quorvel23::checkHoles(kRules, loops, problems);
    }

    static std::vector<sEdge> prepare(const std::vector<Loop> &loops, GenerationInfo &info,
        quorvel::Problems &problems, double width, double height)
    {
        return quorvel23::prepare(kRules, loops, info, problems, width, height);
    }

    // Takes the front by value because the advancing front uses its edges up; pass a copy while
    // the outline is still needed, as buildFoldTree also takes it. The triangle limit comes from
    // the size of this list: four edges allow eight triangles, and needing a ninth reports a
    // problem and drops them all.
    static void triangulate(GenerationInfo &info, std::vector<sEdge> front,
        const std::vector<sFoldEdge> &creases, quorvel::Problems &problems)
    {
        quorvel23::triangulate(kRules, info, std::move(front), creases, problems);
    }

    // Runs after triangulate, which fills the info.adjacency that V2 reads here. The sFoldEdge
    // type does not tell degrees from radians, so the compiler cannot catch creases passed in the
    // wrong unit.
    static void buildFoldTree(GenerationInfo &info, const std::vector<sFoldEdge> &lines,
        const std::vector<sEdge> &outline, quorvel::Problems &problems)
    {
        quorvel23::buildFoldTree(kRules, info, lines, outline, problems);
    }

    static quorvel::Problems generate(
        const quorvel::DieDrawing &drawing, double lod, GenerationInfo &info)
    {
        return quorvel23::generate(kRules, drawing, lod, info);
    }

    // The generation's steps up to the prepared outline.
    static OutlineSteps generateOutline(const quorvel::DieDrawing &drawing, double lod,
        GenerationInfo &info, quorvel::Problems &problems)
    {
        return runOutlineSteps(kRules, drawing, lod, info, problems);
    }
};

} // namespace quorvel23

// Each engine's records and steps under the engine's own names (quorvel2::lines::create,
// quorvel3::foldEdges::group, quorvel2::generate...).
#define QV_ENGINE_STEP_NAMES(kEngineRules)                                                         \
    using Steps = quorvel23::Steps<kEngineRules>;                                                  \
    using quorvel23::CutEdge;                                                                      \
    using quorvel23::GenerationInfo;                                                               \
    using quorvel23::Loop;                                                                         \
    using quorvel23::sEdge;                                                                        \
    using quorvel23::sFoldEdge;                                                                    \
    using lines = Steps::lines;                                                                    \
    using foldEdges = Steps::foldEdges;                                                            \
    using quorvel1::compactVertices;                                                               \
    using quorvel1::flipVertices;                                                                  \
    using quorvel23::applyAnchors;                                                                 \
    using quorvel23::deadEnds;                                                                     \
    inline constexpr auto &collectEdges = Steps::collectEdges;                                     \
    inline constexpr auto &buildLoops = Steps::buildLoops;                                         \
    inline constexpr auto &checkHoles = Steps::checkHoles;                                         \
    inline constexpr auto &prepare = Steps::prepare;                                               \
    inline constexpr auto &triangulate = Steps::triangulate;                                       \
    inline constexpr auto &buildFoldTree = Steps::buildFoldTree;                                   \
    inline constexpr auto &generate = Steps::generate;                                             \
    inline constexpr auto &generateOutline = Steps::generateOutline;

namespace quorvel2 {
// The step names become references to functions, so each must be a single, non-overloaded,
// non-template member of Steps. That is why splitOverlaps, a template, is reached through
// foldEdges instead.
QV_ENGINE_STEP_NAMES(quorvel23::kV2Rules)
} // namespace quorvel2

namespace quorvel3 {
// Only the template argument differs, yet it makes quorvel3::Steps a type unrelated to
// quorvel2::Steps, while records such as GenerationInfo remain one type in both.
QV_ENGINE_STEP_NAMES(quorvel23::kV3Rules)
} // namespace quorvel3

#undef QV_ENGINE_STEP_NAMES
