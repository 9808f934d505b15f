#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/engine/Problem.h"
#include "fold/quorvel4/CreaseInfo.h"
#include "fold/quorvel4/DrawingBounds.h"
#include "fold/quorvel4/EdgeParts.h"
#include "fold/quorvel4/EdgesList.h"
#include "fold/quorvel4/HangingGroup.h"
#include "fold/quorvel4/PointsList.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace quorvel4 {

struct LoopBase;
struct Outline;
struct InnerLoop;

// The dieline of one V4 generation as a planar graph, and the loops found in it.
//
// Points closer than 0.01 pt are one point; every edge that enters is made planar at once
// (overlaps merged, crossings split). The generator feeds every cut and crease segment, runs the
// drawing checks and the hanging-end repair, then the loop search: hanging edges are peeled,
// outlines and their faces traced and nested, hanging groups reported. Every finding is appended
// to the generation's problem list, which the caller owns and must keep alive.
//
// Every remaining choice (start point, first edge, equal turns, seed and group order) is decided
// by coordinates, point indices (the order points were registered) and neighbour-list order, and
// every container is ordered by indices: never by memory addresses or hash order, so one drawing
// always gives one result, and the loops' geometry does not depend on the order of its cuts.
// Used by the one thread that runs its generation.
class LoopFinder
{
public:
    // Drawing checks and repairs.
    static constexpr double kTooCloseSquared = 0.08035216688900969; // 0.1 mm, squared
    static constexpr double kHangingProbe = 0.2834645778382366; // 0.1 mm
    static constexpr double kOneDegree = 0.017453292519943295;

    // bounds: the box of every point and control point of the drawing (drawingBounds).
    LoopFinder(const DrawingBounds &bounds, quorvel::Problems &problems);
    ~LoopFinder();
    LoopFinder(const LoopFinder &) = delete;
    LoopFinder &operator=(const LoopFinder &) = delete;

    // Input, for every cut segment, then every crease segment, in drawing order.
    void addCutSegment(const quorvel::CubicSegment &segment, double lod);
    void addCreaseSegment(const quorvel::CubicSegment &segment, const quorvel::Fold &fold);

    // Drawing checks, in this order, directly after the input.
    void checkContents();
    void checkConsistency();
    void checkClosePoints();
    void checkAlmostAxisAligned();
    // Joins the dangling end point b (whose only neighbour is a) to an edge it stops just short
    // of; true when it did. Run in passes over all points with one neighbour until a pass
    // repairs nothing. True only when b no longer dangles, so every repair leaves one dangling
    // end fewer and the passes come to an end.
    bool fixHangingEnd(PointIndex a, PointIndex b);
    // The repair passes over every point with one neighbour, until a pass repairs nothing;
    // then the pairs of ends that the passes leave.
    void fixHangingEnds();
    // Joins two dangling end points lying within 0.1 mm of each other by a cut edge, nearest
    // pairs first. Ends that miss each other side by side are out of reach of the probe along
    // either hanging edge, which only finds edges the hanging edge would run into.
    void joinHangingEndPairs();
    // Reports and removes creases ending where only creases meet at an angle.
    void checkCreaseEnds();

    // Loop search, in this order.
    void collectHangingEdges();
    void findLoops();
    // The "Points tree" diagnostic overlay (code 0).
    quorvel::ProblemPtr pointsTreeOverlay() const;
    // Only with a main outline; an empty pointer stands for the main outline.
    void classifyLoops(const std::shared_ptr<Outline> &outline = {});
    void groupHangingEdges();
    void attachHangingElements();

    // Graph steps (also used by the repair).
    void addEdge(const quorvel::Point2 &p, const quorvel::Point2 &q, const quorvel::Fold *fold);
    void resolveEdge(PointIndex a, PointIndex b);
    void removeEdge(PointIndex a, PointIndex b);
    void splitEdge(PointIndex a, PointIndex b, PointIndex p);

    // Loop steps.
    std::shared_ptr<Outline> makeOutline();
    void findInnerLoops(const std::shared_ptr<Outline> &outline);
    std::shared_ptr<InnerLoop> findContainer(
        const std::shared_ptr<Outline> &loop, const Outline &outline) const;
    // Whether loop a lies inside loop b: no edges meet and a's first point is inside b.
    bool isInside(const LoopBase &a, const LoopBase &b) const;
    void addLoopGeometry(quorvel::Problem &problem, const LoopBase &loop, bool closed) const;
    std::shared_ptr<Outline> findOutlineForGroup(
        const HangingGroup &group, const std::shared_ptr<Outline> &outline) const;
    void collectLoopPoints(const Outline &outline, std::set<PointIndex> &points) const;

    // Inspection: the graph.
    const PointsList &pointsList() const { return m_points; }
    PointsList &pointsList() { return m_points; }
    const std::vector<PointsList::Point> &points() const { return m_points.points(); }
    const EdgesList &edgesList() const { return m_edges; }
    // Every edge once, as (smaller, larger) point index, in index order.
    std::vector<EdgeKey> edges() const;
    bool isCrease(PointIndex a, PointIndex b) const;
    const std::map<EdgeKey, CreaseInfo> &creases() const { return m_creases; }
    // Inspection: the loops.
    const std::shared_ptr<Outline> &mainOutline() const { return m_mainOutline; }
    const std::vector<EdgeKey> &hangingEdges() const { return m_hangingEdges; }
    const std::vector<HangingGroup> &hangingGroups() const { return m_hangingGroups; }
    quorvel::Problems &problems() const { return m_problems; }

private:
    // The ends of an edge as it was given, before the overlap pass left only its parts beyond
    // the edges it lay on: each of those parts is measured against the line given, so that a
    // part cannot lie along one edge after another, turning a little each time (a crease from a
    // corner at a shallow angle to a side of many short cuts), and wander off that line.
    using GivenLine = std::array<quorvel::Point2, 2>;
    // An edge, from a to b, still to be made planar.
    struct Piece
    {
        PointIndex a = 0;
        PointIndex b = 0;
        std::optional<GivenLine> given;
    };
    // Where a new edge lies along a stored one: the shared stretch, by where its ends lie along
    // the line given, and what is left of the part of the new edge that met it.
    struct OverlapStep
    {
        double startAlong = 0.0;
        double endAlong = 0.0;
        quorvel::Point2 start;
        quorvel::Point2 end;
        std::vector<EdgeParts::Part> pieces;
    };

    // One piece: the edges near it are asked for once, and every overlap along it, or else every
    // crossing, is taken from that answer; the parts left go to `pending`, the next one last.
    void resolvePiece(const Piece &piece, std::vector<Piece> &pending);
    // The overlap pass: true when the new edge lay along any stored edge, which it then no
    // longer does.
    bool resolveOverlaps(const Piece &piece, const std::vector<EdgeKey> &nearby,
        const GivenLine &given, std::vector<Piece> &pending);
    // The parts of the new edge, from `start` along `direction`, that the stored edge may meet;
    // valid until the next call.
    const std::vector<EdgeParts::Part> &partsMet(const EdgeParts &parts, const EdgeKey &stored,
        const quorvel::Point2 &start, const quorvel::Point2 &direction);
    // Where the part lies along the stored edge, as the new edge it stands for; none when not.
    std::optional<OverlapStep> overlapOf(const EdgeParts::Part &part, const EdgeKey &stored,
        const GivenLine &given, const quorvel::Point2 &start,
        const quorvel::Point2 &direction) const;
    // Reports each stretch of the new edge over stored edges that follow on from one another
    // once, in order along it.
    void reportOverlapRuns(std::vector<OverlapStep> &stretches);
    // "Overlapping elements" for a stretch of the new edge from `start` to `end` over stored
    // edges. A stretch of a crease that carries on where the same crease's last one ended is
    // added to that problem: one crease along a cut is one problem, in however many segments
    // either was drawn.
    void reportOverlap(const quorvel::Point2 &start, const quorvel::Point2 &end);
    // The crossing pass: splits the new edge and the stored edges at every crossing.
    void resolveCrossings(const Piece &piece, const std::vector<EdgeKey> &nearby,
        const GivenLine &given, std::vector<Piece> &pending);
    bool isOpen(PointIndex index) const;
    bool areJoined(PointIndex a, PointIndex b) const;
    void join(PointIndex a, PointIndex b);
    // The end of `edge` other than `hanging` that has no other edge and lies within the probe's
    // reach of `at`, the nearer one when both do; none when `hanging` is joined to it already.
    std::optional<PointIndex> freeEndNear(
        const EdgeKey &edge, const quorvel::Point2 &at, PointIndex hanging) const;
    // Joins `from` to `to` by an edge (a crease when `crease` is given) unless they are one
    // point or joined already, and reports the repair.
    void bridge(PointIndex from, PointIndex to, const CreaseInfo *crease);
    void appendProblem(const quorvel::ProblemPtr &problem);
    void fillLoop(LoopBase &loop) const;
    bool insidePolygon(const quorvel::Point2 &point, const LoopBase &loop) const;
    bool creaseEndIsInvalid(PointIndex end, PointIndex other) const;
    bool hasCreaseOnBoundary(const LoopBase &loop) const;

    PointsList m_points;
    EdgesList m_edges;
    std::vector<EdgeKey> m_hangingEdges;
    // Points in the order outlines start from them (left-most, top-most, highest index first),
    // and how far makeOutline has gone through them: points only ever close.
    std::vector<PointIndex> m_outlineStarts;
    std::size_t m_outlineCursor = 0;
    std::vector<HangingGroup> m_hangingGroups;
    std::shared_ptr<Outline> m_mainOutline;
    std::map<EdgeKey, CreaseInfo> m_creases;
    // The fold whose segment addEdge is adding, and the last stretch of a fold reported as
    // lying on other edges.
    const quorvel::Fold *m_adding = nullptr;
    struct OpenRun
    {
        quorvel::ProblemPtr problem;
        const quorvel::Fold *fold = nullptr;
        quorvel::Point2 end;
    };
    OpenRun m_openRun;
    // Kept between edges so that resolving one allocates nothing for them: the pieces still to
    // resolve, and the parts of the current piece a stored edge meets.
    std::vector<Piece> m_pending;
    std::vector<EdgeParts::Part> m_met;
    quorvel::Problems &m_problems;
};

} // namespace quorvel4
