/*
 * Runs one parameterised test over a table of drawings that cannot be folded. Each row builds its
 * drawing, folds it and checks that exactly one problem comes back with the expected code, title,
 * points and segments, after which the snapshot must still be sound. The rows rely on two small
 * wrappers that add folds or holes to a plain sheet, and the check relies on a comparison helper
 * that can respect or ignore order.
 */
#include "fold/engine/problemCodes.h"
#include "fold/problems/catalogue.h"
#include "tests/fold/quorvel1/V1Drawings.h"
#include "tests/fold/support/Drawings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using quorvel::Point2;
using v1test::crease;
using v1test::sheet;

// What a failed V1 fold reports: one catalogued problem with the points and segments to
// highlight, in drawing points.
struct StatusCase
{
    const char *name;
    // Called inside the test body, so a layout file is read when its case runs and not while the
    // cases are registered.
    std::function<quorvel::DieDrawing()> drawing;
    std::int32_t code;
    const char *title;
    std::vector<Point2> points; // in this order, unless `anyOrder`
    // Flat list of end points, two per edge: entries 0 and 1 are the first edge, 2 and 3 the
    // second. A corner shared by two edges therefore appears twice.
    std::vector<Point2> segments;
    bool anyOrder = false;
};

void PrintTo(const StatusCase &c, std::ostream *out) { *out << c.name; }

class V1StatusTest : public ::testing::TestWithParam<StatusCase>
{
};

void expectPoints(const std::vector<Point2> &actual, const std::vector<Point2> &expected,
    bool anyOrder, const char *what)
{
    // The sizes must match first: each expected point then claims a different actual one, so
    // nothing extra can go unnoticed. A failure here leaves only this helper, and the calling test
    // goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    // Marks entries already claimed, so a corner listed twice needs two reported entries.
    std::vector<bool> used(actual.size(), false);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        bool found = false;
        // In strict order the range shrinks to the single index i; otherwise the whole list is
        // searched.
        for (std::size_t j = anyOrder ? 0 : i; j < (anyOrder ? actual.size() : i + 1); ++j) {
            if (!used[j] && std::abs(actual[j].x - expected[i].x) < 1e-3
                && std::abs(actual[j].y - expected[i].y) < 1e-3) {
                used[j] = true;
                found = true;
                break;
            }
        }
        EXPECT_TRUE(found) << what << " " << i << ": (" << expected[i].x << ", " << expected[i].y
                           << ") not among " << ::testing::PrintToString(actual);
    }
}

TEST_P(V1StatusTest, reportsOneLocatedProblemAndKeepsThreeMeshes)
{
    const StatusCase &c = GetParam();
    const auto snapshot = v1test::foldV1(c.drawing(), 2.0);
    // Must stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ(snapshot->problems.size(), 1u);
    const quorvel::Problem &problem = *snapshot->problems.front();
    EXPECT_EQ(problem.code, c.code);
    EXPECT_EQ(app::problems::describe(snapshot->problems.front()).name.toStdString(), c.title);
    // The problem itself holds no text, so the title compared above has to come from the
    // catalogue.
    EXPECT_TRUE(problem.title.empty() && problem.description.empty() && problem.curves.empty());
    expectPoints(problem.points, c.points, c.anyOrder, "point");
    expectPoints(problem.segments, c.segments, c.anyOrder, "segment");
    v1test::expectSoundSnapshot(*snapshot, 2.0);
}

quorvel::DieDrawing withFolds(quorvel::DieDrawing drawing, std::vector<quorvel::Fold> folds)
{
    drawing.folds = std::move(folds);
    return drawing;
}

quorvel::DieDrawing withHoles(quorvel::DieDrawing drawing, std::vector<quorvel::Path> holes)
{
    // Holes go after the existing cuts, so the sheet's outline stays first in the list.
    for (quorvel::Path &hole : holes)
        drawing.cuts.push_back(std::move(hole));
    return drawing;
}

INSTANTIATE_TEST_SUITE_P(Statuses, V1StatusTest,
    ::testing::Values(StatusCase { "emptyLayout", [] { return quorvel::DieDrawing(); },
                          quorvel::codes::kLayoutIsEmpty, "Layout is empty", {}, {} },
        StatusCase { "foldsWithoutCuts",
            [] {
                quorvel::DieDrawing drawing;
                drawing.folds = { crease({ 0, 0 }, { 100, 0 }, 90) };
                return drawing;
            },
            quorvel::codes::kLayoutIsEmpty, "Layout is empty", {}, {} },
        // The open path is walked out and back: a loop without area, every edge highlighted.
        StatusCase { "openOutline", [] { return foldtest::loadLayout("open-outline.json"); },
            quorvel::codes::kPathNotClosed, "Path is not closed", {},
            { { 10, 10 }, { 210, 10 }, { 210, 10 }, { 210, 110 }, { 210, 110 }, { 10, 110 },
                { 10, 110 }, { 210, 110 }, { 210, 110 }, { 210, 10 }, { 210, 10 }, { 10, 10 } } },
        StatusCase { "tinyOutline", [] { return sheet(10, 10, 12, 12); },
            quorvel::codes::kPathNotClosed, "Path is not closed", { { 10, 10 } },
            { { 10, 10 }, { 10, 12 }, { 10, 12 }, { 12, 12 }, { 12, 12 }, { 12, 10 }, { 12, 10 },
                { 10, 10 } } },
        StatusCase { "twoShapes", [] { return foldtest::loadLayout("two-shapes.json"); },
            quorvel::codes::kOutsideHoleOrCut, "Outside hole or cut",
            { { 160, 10 }, { 260, 10 }, { 260, 110 }, { 160, 110 } }, {}, true },
        StatusCase { "nestedHole",
            [] {
                return withHoles(sheet(0, 0, 200, 200),
                    { v1test::rectanglePath(20, 20, 180, 180),
                        v1test::rectanglePath(60, 60, 100, 100) });
            },
            quorvel::codes::kIntersectingHoles, "Intersecting holes", {},
            { { 60, 60 }, { 60, 60 }, { 100, 60 }, { 100, 60 }, { 100, 100 }, { 100, 100 },
                { 60, 100 }, { 60, 100 } },
            true },
        // Crossing hole outlines are split where they cross: the shared part is a hole in the
        // other; so small that its first point is highlighted too.
        StatusCase { "crossingHoles",
            [] {
                // The first hole ends at 100 and the second starts at 97, which leaves a shared
                // square of 3 by 3 points.
                return withHoles(sheet(0, 0, 200, 200),
                    { v1test::rectanglePath(20, 20, 100, 100),
                        v1test::rectanglePath(97, 97, 140, 140) });
            },
            quorvel::codes::kIntersectingHoles, "Intersecting holes", { { 97, 100 } },
            { { 97, 97 }, { 97, 97 }, { 100, 97 }, { 100, 97 }, { 100, 100 }, { 100, 100 },
                { 97, 100 }, { 97, 100 } },
            true },
        StatusCase { "looseCreaseEnd",
            [] {
                // The sheet is 100 points high and the crease stops at 80, so its upper end is
                // loose and highlighted; the end on the bottom edge is not.
                return withFolds(sheet(0, 0, 200, 100), { crease({ 100, 0 }, { 100, 80 }, 90) });
            },
            quorvel::codes::kInvalidCreaseLine, "Invalid crease line", { { 100, 80 } }, {} },
        StatusCase { "crossingFolds",
            [] {
                // The folds meet at (100, 100), in the middle of both, and the expected problem
                // highlights no place.
                return withFolds(sheet(0, 0, 200, 200),
                    { crease({ 100, 0 }, { 100, 200 }, 90), crease({ 0, 100 }, { 200, 100 }, 90) });
            },
            quorvel::codes::kImpossibleShape, "Impossible shape", {}, {} }),
    [](const ::testing::TestParamInfo<StatusCase> &row) { return std::string(row.param.name); });

} // namespace
