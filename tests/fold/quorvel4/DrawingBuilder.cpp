/*
 * Builds small die drawings from lines, arcs and creases, drives a LoopFinder over them and turns
 * what it finds into values a test can compare. runStages adds the cuts and then the creases,
 * calls the finder's steps in a fixed order and stops after the stage asked for. Problems gather
 * in the GraphRun beside the finder, where codes, count and withCode pick them out. For the loop
 * tree, describeTree recurses through outlines and faces in turn and sorts the finished child
 * texts, so two trees can be compared as plain strings.
 */
#include "DrawingBuilder.h"

#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/DrawingBounds.h"
#include "fold/quorvel4/InnerLoop.h"
#include "fold/quorvel4/Outline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quorvel4test {

using namespace quorvel4;

namespace {

// The cubic control distance of a quarter circle, per unit radius.
constexpr double kKappa = 0.5522847498;

std::string formatPoint(const Point2 &p)
{
    // Room for two coordinates of up to 25 digits before the point; snprintf would cut a longer
    // text short, not overrun the buffer.
    char text[64];
    // Rounded to 0.001 pt; + 0.0 turns -0 into 0.
    std::snprintf(text, sizeof text, "(%.3f,%.3f)", std::round(p.x * 1000.0) / 1000.0 + 0.0,
        std::round(p.y * 1000.0) / 1000.0 + 0.0);
    return text;
}

// Declared ahead because faces and outlines nest in each other, so the two functions call each
// other.
std::string describeOutline(const LoopFinder &finder, const Outline &outline);

std::string describeFace(const LoopFinder &finder, const InnerLoop &face)
{
    std::vector<std::string> nested;
    for (const auto &child : face.children)
        nested.push_back(describeOutline(finder, *child));
    // The children are sorted as finished texts, so the order in which the finder stored them does
    // not show.
    std::sort(nested.begin(), nested.end());
    std::string text = std::string("F[") + (face.closed ? "closed" : "open")
        + (face.creaseOnBoundary ? ",crease" : "") + (face.touchesOutline ? ",touches" : "") + "]"
        + describeLoop(finder, face) + "{";
    for (const std::string &child : nested)
        text += child;
    return text + "}";
}

std::string describeOutline(const LoopFinder &finder, const Outline &outline)
{
    std::vector<std::string> faces;
    for (const auto &child : outline.children)
        faces.push_back(describeFace(finder, *child));
    std::sort(faces.begin(), faces.end());
    std::string text = std::string("O[") + (outline.closed ? "closed" : "open")
        + (outline.creaseOnBoundary ? ",crease" : "") + (outline.detached ? ",detached" : "")
        + ",depth=" + std::to_string(outline.depth) + "]" + describeLoop(finder, outline) + "{";
    for (const std::string &face : faces)
        text += face;
    return text + "}";
}

// Appends in tree order: the outline, then each face followed by the outlines nested in it. An
// open loop is left out, but the search still goes on below it. The pointers stay owned by the
// tree.
void collectClosed(const Outline &outline, std::vector<const LoopBase *> &loops)
{
    if (outline.closed)
        loops.push_back(&outline);
    for (const auto &face : outline.children) {
        if (face->closed)
            loops.push_back(face.get());
        for (const auto &nested : face->children)
            collectClosed(*nested, loops);
    }
}

} // namespace

// The curve stays on the straight line from a to b but is not evenly paced: at t = 0.25 it has
// covered 0.15625 of the way.
quorvel::CubicSegment line(Point2 a, Point2 b) { return quorvel::CubicSegment { a, a, b, b }; }

quorvel::Path polyline(const std::vector<Point2> &points)
{
    quorvel::Path path;
    // Written as i + 1 < size because size - 1 would wrap round for an empty list. No point or one
    // point gives an empty path, five points give four segments.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        path.push_back(line(points[i], points[i + 1]));
    return path;
}

// The first corner is repeated because polyline does not close a path. The path is
// counter-clockwise only while x0 < x1 and y0 < y1.
quorvel::Path rectangle(double x0, double y0, double x1, double y1)
{
    return polyline({ { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 }, { x0, y0 } });
}

// The controls lie along the tangents at the two ends. Centre (150, 0) and radius 40 give an arc
// from (190, 0) to (150, 40) with k about 22.09.
quorvel::CubicSegment quarterArc(Point2 centre, double radius)
{
    const double k = kKappa * radius;
    return quorvel::CubicSegment { centre + Point2 { radius, 0.0 }, centre + Point2 { radius, k },
        centre + Point2 { k, radius }, centre + Point2 { 0.0, radius } };
}

// The arcs run counter-clockwise from (centre.x + radius, centre.y). Each start is written with
// the same expression as the end before it, so the joints match exactly, the last one included.
quorvel::Path circle(Point2 centre, double radius)
{
    const double k = kKappa * radius;
    const double r = radius;
    const Point2 c = centre;
    return {
        { c + Point2 { r, 0 }, c + Point2 { r, k }, c + Point2 { k, r }, c + Point2 { 0, r } },
        { c + Point2 { 0, r }, c + Point2 { -k, r }, c + Point2 { -r, k }, c + Point2 { -r, 0 } },
        { c + Point2 { -r, 0 }, c + Point2 { -r, -k }, c + Point2 { -k, -r },
            c + Point2 { 0, -r } },
        { c + Point2 { 0, -r }, c + Point2 { k, -r }, c + Point2 { r, -k }, c + Point2 { r, 0 } },
    };
}

quorvel::Fold crease(Point2 a, Point2 b, double angle)
{
    quorvel::Fold fold;
    fold.angle = angle;
    fold.segments.push_back(line(a, b));
    return fold;
}

// Keeps repeats: a rectangle drawn twice gives the same code four times. Entries with code 0 stay
// in problems but do not show here.
std::vector<std::int32_t> GraphRun::codes() const
{
    std::vector<std::int32_t> result;
    for (const auto &problem : problems) {
        if (problem->code != 0)
            result.push_back(problem->code);
    }
    return result;
}

std::size_t GraphRun::count(std::int32_t code) const { return withCode(code).size(); }

std::vector<quorvel::ProblemPtr> GraphRun::withCode(std::int32_t code) const
{
    std::vector<quorvel::ProblemPtr> result;
    for (const auto &problem : problems) {
        if (problem->code == code)
            result.push_back(problem);
    }
    return result;
}

std::unique_ptr<GraphRun> runStages(const quorvel::DieDrawing &drawing, double lod, Stage last)
{
    // The run is on the heap before the finder is given its problem list, so the list keeps its
    // address when the pointer is returned.
    auto run = std::make_unique<GraphRun>();
    run->finder = std::make_unique<LoopFinder>(drawingBounds(drawing), run->problems);
    LoopFinder &finder = *run->finder;
    // Cuts go in before creases, so the cut corners get the lower point numbers and the crease
    // ends meet sides that already exist.
    for (const quorvel::Path &cut : drawing.cuts) {
        for (const quorvel::CubicSegment &segment : cut)
            finder.addCutSegment(segment, lod);
    }
    for (const quorvel::Fold &fold : drawing.folds) {
        for (const quorvel::CubicSegment &segment : fold.segments)
            finder.addCreaseSegment(segment, fold);
    }
    if (last == Stage::Input)
        return run;
    finder.checkContents();
    finder.checkConsistency();
    finder.checkClosePoints();
    finder.checkAlmostAxisAligned();
    if (last == Stage::Checks)
        return run;
    // Ends that nearly meet are joined before hanging edges are collected, or a small gap in the
    // drawing would count as a loose end.
    finder.fixHangingEnds();
    finder.checkCreaseEnds();
    if (last == Stage::Repairs)
        return run;
    finder.collectHangingEdges();
    finder.findLoops();
    run->problems.push_back(finder.pointsTreeOverlay());
    if (last == Stage::Loops)
        return run;
    // Classifying and attaching work on the tree below the main outline, so without one the run
    // ends here, even for Stage::All.
    if (!finder.mainOutline()) {
        run->problems.push_back(quorvel::makeProblem(quorvel::codes::kNoMainOutline));
        return run;
    }
    finder.classifyLoops();
    finder.groupHangingEdges();
    finder.attachHangingElements();
    return run;
}

// Only the start of a closed loop is evened out, not its direction: the same loop walked the other
// way gives another text. An open loop keeps its order, since its ends are real.
std::string describeLoop(const LoopFinder &finder, const LoopBase &loop)
{
    std::vector<std::string> points;
    for (PointIndex index : loop.points)
        points.push_back(formatPoint(finder.points()[index].position));
    if (points.empty())
        return "()";
    // Closed loops have no fixed start: take the smallest rotation.
    std::vector<std::string> best = points;
    if (loop.closed) {
        // Rotations are compared as text, so "(10.000" comes before "(9.000". That does no harm,
        // as the choice only has to be the same for every start.
        for (std::size_t shift = 1; shift < points.size(); ++shift) {
            std::vector<std::string> rotated(points.begin() + shift, points.end());
            rotated.insert(rotated.end(), points.begin(), points.begin() + shift);
            best = std::min(best, rotated);
        }
    }
    std::string text;
    for (const std::string &point : best)
        text += point;
    return text;
}

std::string describeTree(const LoopFinder &finder)
{
    if (!finder.mainOutline())
        return "no main outline";
    return describeOutline(finder, *finder.mainOutline());
}

double shoelace(const LoopFinder &finder, const LoopBase &loop)
{
    double sum = 0.0;
    const std::size_t count = loop.points.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Point2 &a = finder.points()[loop.points[i]].position;
        // The modulo joins the last point to the first. A 100 x 50 rectangle walked
        // counter-clockwise sums to 10000, twice its area; clockwise it gives -10000.
        const Point2 &b = finder.points()[loop.points[(i + 1) % count]].position;
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// Empty when there is no main outline. The pointers are valid only while the finder and its tree
// live.
std::vector<const LoopBase *> closedLoops(const LoopFinder &finder)
{
    std::vector<const LoopBase *> loops;
    if (finder.mainOutline())
        collectClosed(*finder.mainOutline(), loops);
    return loops;
}

} // namespace quorvel4test
