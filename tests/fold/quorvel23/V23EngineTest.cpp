#include "fold/posing/transformSnapshot.h"
#include "fold/problems/catalogue.h"
#include "fold/quorvel2/Quorvel.h"
#include "fold/quorvel23/triangulate.h"
#include "fold/quorvel3/Quorvel.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "tests/fold/quorvel23/V23Support.h"
#include "tests/fold/support/Drawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <thread>

#include <QString>

namespace {

using namespace v23test;

constexpr std::int32_t kUseNewerEngine = 0x10001;

std::shared_ptr<const quorvel::Snapshot> foldWith(quorvel::QuorvelVersion version,
    const quorvel::DieDrawing &drawing, double thickness = 0.0, double lod = 0.5)
{
    quorvel::FoldingParameters parameters;
    parameters.thickness = thickness;
    parameters.lod = lod;
    return quorvel::createEngine(
        version, std::make_shared<const quorvel::DieDrawing>(drawing), parameters)
        ->snapshot();
}

// Extents on x, y and z, folded (the earlier engines' snapshots are folded already).
std::array<double, 3> sizeOf(const std::shared_ptr<const quorvel::Snapshot> &snapshot)
{
    const quorvel::BoundingBox box
        = dielines::transformSnapshot(snapshot, glm::mat4(1.0f), 1.0)->boundingBox();
    return { double(box[3] - box[0]), double(box[4] - box[1]), double(box[5] - box[2]) };
}

void expectSoundGeometry(const quorvel::Snapshot &snapshot)
{
    ASSERT_EQ(snapshot.geometries.size(), 3u);
    for (std::int32_t g = 0; g < 3; ++g) {
        const quorvel::Geometry &geometry = *snapshot.geometries[std::size_t(g)];
        EXPECT_EQ(geometry.surface, g);
        EXPECT_EQ(geometry.indices.size() % 3, 0u);
        for (std::uint32_t index : geometry.indices)
            ASSERT_LT(index, geometry.vertices.size());
        for (const auto &vertex : geometry.vertices) {
            for (int axis = 0; axis < 3; ++axis)
                ASSERT_TRUE(
                    std::isfinite(vertex.position[axis]) && std::isfinite(vertex.normal[axis]));
        }
    }
    EXPECT_TRUE(snapshot.bones.empty());
    EXPECT_FALSE(snapshot.animation);
}

struct LayoutCase
{
    const char *layout;
    bool creases = true; // else V2 and V3 say "No crease lines found", and only that
};

void PrintTo(const LayoutCase &c, std::ostream *out) { *out << c.layout; }

class V23LayoutFoldTest : public ::testing::TestWithParam<LayoutCase>
{
};

// Every good layout folds with V2 and V3 without a problem, to the size the other engines fold it
// to (within one thickness; x and y in either order, as V2 and V1 turn the model over).
TEST_P(V23LayoutFoldTest, foldsCleanlyToTheSizeEveryEngineAgreesOn)
{
    const quorvel::DieDrawing drawing = foldtest::loadLayout(GetParam().layout);
    constexpr double kThickness = 1.0;
    std::vector<std::array<double, 3>> sizes;
    for (quorvel::QuorvelVersion version : { quorvel::V1, quorvel::V2, quorvel::V3, quorvel::V4 }) {
        SCOPED_TRACE(::testing::Message() << "engine V" << version + 1);
        const auto snapshot = foldWith(version, drawing, kThickness);
        for (const auto &problem : snapshot->problems)
            EXPECT_NE(problem->code, kUseNewerEngine);
        if (version == quorvel::V2 || version == quorvel::V3) {
            expectSoundGeometry(*snapshot);
            const std::vector<std::int32_t> expected = GetParam().creases
                ? std::vector<std::int32_t> {}
                : std::vector<std::int32_t> { 0x40006 };
            EXPECT_EQ(codes(snapshot->problems), expected) << describe(snapshot->problems);
            EXPECT_FALSE(snapshot->geometries[2]->indices.empty());
        }
        sizes.push_back(sizeOf(snapshot));
    }
    for (std::size_t e = 1; e < sizes.size(); ++e) {
        const auto &a = sizes[0];
        const auto &b = sizes[e];
        const bool same = std::abs(a[0] - b[0]) <= kThickness + 1e-3
            && std::abs(a[1] - b[1]) <= kThickness + 1e-3;
        const bool swapped = std::abs(a[0] - b[1]) <= kThickness + 1e-3
            && std::abs(a[1] - b[0]) <= kThickness + 1e-3;
        EXPECT_TRUE(same || swapped) << "engine " << e + 1 << ": " << b[0] << " x " << b[1]
                                     << " against V1's " << a[0] << " x " << a[1];
        EXPECT_NEAR(a[2], b[2], kThickness + 1e-3) << "engine " << e + 1;
    }
}

TEST_P(V23LayoutFoldTest, shuffledCutsAndFoldsFoldToTheSameShape)
{
    const quorvel::DieDrawing drawing = foldtest::loadLayout(GetParam().layout);
    for (quorvel::QuorvelVersion version : { quorvel::V2, quorvel::V3 }) {
        const auto reference = foldWith(version, drawing);
        const auto size = sizeOf(reference);
        for (unsigned seed = 1; seed <= 4; ++seed) {
            std::mt19937 random(seed);
            quorvel::DieDrawing shuffled = drawing;
            std::shuffle(shuffled.cuts.begin(), shuffled.cuts.end(), random);
            std::shuffle(shuffled.folds.begin(), shuffled.folds.end(), random);
            const auto snapshot = foldWith(version, shuffled);
            EXPECT_EQ(codes(snapshot->problems), codes(reference->problems)) << seed;
            const auto other = sizeOf(snapshot);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(other[std::size_t(axis)], size[std::size_t(axis)], 1e-2)
                    << "V" << version + 1 << " seed " << seed << " axis " << axis;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, V23LayoutFoldTest,
    ::testing::Values(LayoutCase { "rectangle-crease.json" }, LayoutCase { "tuck-end.json" },
        LayoutCase { "tuck-end-box.json" }, LayoutCase { ":/samples/30x30 Pizza Box.json" },
        LayoutCase { ":/samples/20x20 Flat Sheet.json", false }),
    [](const ::testing::TestParamInfo<LayoutCase> &row) {
        std::string name = row.param.layout;
        name.erase(std::remove_if(name.begin(), name.end(),
                       [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
            name.end());
        return name;
    });

// Broken drawings, each with what V2 and V3 report, in step order.

quorvel::DieDrawing rectangleWith(
    std::vector<quorvel::Fold> folds, std::vector<quorvel::Path> more = {})
{
    quorvel::DieDrawing drawing;
    drawing.width = drawing.height = 300;
    drawing.cuts = { rectangle(0, 0, 200, 100) };
    drawing.cuts.insert(drawing.cuts.end(), more.begin(), more.end());
    drawing.folds = std::move(folds);
    return drawing;
}

quorvel::Path square(double x, double y, double side)
{
    return rectangle(x, y, x + side, y + side);
}

struct BrokenCase
{
    const char *name;
    std::function<quorvel::DieDrawing()> drawing;
    std::vector<const char *> v2, v3; // catalogue names, in order
};

void PrintTo(const BrokenCase &c, std::ostream *out) { *out << c.name; }

class V23BrokenDrawing : public ::testing::TestWithParam<BrokenCase>
{
};

std::vector<std::string> names(const quorvel::Problems &problems)
{
    std::vector<std::string> result;
    for (const auto &problem : problems)
        result.push_back(app::problems::describe(problem).name.toStdString());
    return result;
}

TEST_P(V23BrokenDrawing, reportsEveryStepsProblemsInOrderAndStillHasThreeMeshes)
{
    const BrokenCase &c = GetParam();
    const quorvel::DieDrawing drawing = c.drawing();
    for (quorvel::QuorvelVersion version : { quorvel::V2, quorvel::V3 }) {
        SCOPED_TRACE(::testing::Message() << "V" << version + 1);
        for (double thickness : { 0.0, 1.5 }) {
            const auto snapshot = foldWith(version, drawing, thickness);
            expectSoundGeometry(*snapshot);
            const auto &expected = version == quorvel::V2 ? c.v2 : c.v3;
            EXPECT_EQ(names(snapshot->problems),
                std::vector<std::string>(expected.begin(), expected.end()))
                << describe(snapshot->problems);
        }
    }
}

std::function<quorvel::DieDrawing()> layoutOf(const char *name)
{
    return [name] { return foldtest::loadLayout(name); };
}

const quorvel::Fold kCurved { 90, "", "", { { { 50, 0 }, { 80, 40 }, { 80, 60 }, { 50, 100 } } } };

INSTANTIATE_TEST_SUITE_P(Drawings, V23BrokenDrawing,
    ::testing::Values(BrokenCase { "empty", [] { return quorvel::DieDrawing(); },
                          { "No crease lines found", "Layout is empty", "Path is not closed" },
                          { "No crease lines found", "Layout is empty", "Path is not closed" } },
        BrokenCase { "noCreases", [] { return rectangleWith({}); }, { "No crease lines found" },
            { "No crease lines found" } },
        BrokenCase { "tinyCutPieces",
            [] {
                quorvel::DieDrawing d = rectangleWith({ crease({ 100, 0 }, { 100, 100 }) });
                d.cuts[0][0] = line({ 0, 0 }, { 0.3, 0 });
                d.cuts[0].push_back(line({ 0.3, 0 }, { 0.6, 0 }));
                d.cuts[0].push_back(line({ 0.6, 0 }, { 200, 0 }));
                return d;
            },
            { "Elements are too small" }, { "Elements are too small" } },
        BrokenCase { "cutsMissingEachOther", layoutOf("near-miss-sheet.json"),
            { "Misaligned elements" }, { "Misaligned elements" } },
        BrokenCase { "curvedCrease", [] { return rectangleWith({ kCurved }); },
            { "Crease line is not straight" }, { "Crease line is not straight" } },
        BrokenCase { "creaseOnACut",
            [] {
                return rectangleWith({ crease({ 0, 0 }, { 200, 0 }) });
            },
            { "Overlapping elements" }, { "Overlapping elements" } },
        BrokenCase { "creaseHalfADegreeOffVertical",
            [] {
                return rectangleWith({ crease({ 100, 0 }, { 100.87, 100 }) });
            },
            {}, { "Almost vertical" } },
        BrokenCase { "creaseEndNearACorner",
            [] {
                return rectangleWith({ crease({ 0.2, 0 }, { 200, 100 }) });
            },
            { "Crease line issue" }, { "Crease line issue" } },
        BrokenCase { "creaseEndingInTheOpen",
            [] {
                return rectangleWith({ crease({ 100, 0 }, { 100, 50 }) });
            },
            { "Invalid crease line" }, { "Invalid crease line" } },
        BrokenCase { "openOutline", layoutOf("open-outline.json"),
            { "No crease lines found", "Path is not closed", "Triangulation failed" },
            { "No crease lines found", "Path is not closed", "Triangulation failed" } },
        BrokenCase { "holeOutside", layoutOf("two-shapes.json"),
            { "No crease lines found", "Outside hole or cut" },
            { "No crease lines found", "Outside hole or cut" } },
        BrokenCase { "crossingHoles",
            [] {
                return rectangleWith({ crease({ 100, 0 }, { 100, 100 }) },
                    { square(20, 20, 30), square(30, 30, 30) });
            },
            { "Intersecting holes" }, { "Intersecting holes" } },
        BrokenCase { "creaseAroundAHole",
            [] {
                return rectangleWith({ crease({ 100, 0 }, { 100, 40 }) }, { square(80, 40, 20) });
            },
            { "Impossible crease line" }, { "Impossible crease line" } },
        BrokenCase { "creasesThatCannotClose",
            [] {
                return rectangleWith(
                    { crease({ 100, 0 }, { 100, 100 }), crease({ 0, 50 }, { 200, 50 }) });
            },
            { "Impossible shape" }, { "Impossible shape" } }),
    [](const ::testing::TestParamInfo<BrokenCase> &row) { return std::string(row.param.name); });

// The front steps' failures, on made-up fronts: the two "Triangulation failed" told apart.
TEST(V23BrokenFront, theTwoTriangulationFailuresDescribeThemselvesApart)
{
    for (const Engine &engine : { kV2, kV3 }) {
        quorvel23::GenerationInfo stuck;
        stuck.positions = { { 0, 0 }, { 100, 0 } };
        stuck.vertices.resize(2);
        quorvel::Problems problems;
        quorvel23::triangulate(*engine.rules, stuck, { { 0, 1, -1 } }, {}, problems);
        quorvel23::GenerationInfo endless;
        endless.positions = { { 0, 0 }, { 200, 200 }, { 150, 150 } };
        endless.vertices.resize(3);
        quorvel23::triangulate(*engine.rules, endless,
            { { 2, 2, -1 }, { 2, 1, -1 }, { 1, 1, -1 }, { 0, 0, -1 }, { 0, 1, -1 } }, {}, problems);
        ASSERT_EQ(codes(problems), (std::vector<std::int32_t> { 0x30004, 0x30005 })) << engine.name;
        const auto first = app::problems::describe(problems[0]);
        const auto second = app::problems::describe(problems[1]);
        EXPECT_EQ(first.name, QStringLiteral("Triangulation failed"));
        EXPECT_EQ(second.name, first.name);
        EXPECT_TRUE(first.description.startsWith(QStringLiteral("Unable to complete")));
        EXPECT_TRUE(second.description.startsWith(QStringLiteral("Maximum triangles count")));
    }
}

// The engines themselves.

std::shared_ptr<quorvel::IQuorvel> engineFor(quorvel::QuorvelVersion version, const char *layout)
{
    quorvel::FoldingParameters parameters;
    parameters.thickness = 1.5;
    return quorvel::createEngine(version,
        std::make_shared<const quorvel::DieDrawing>(foldtest::loadLayout(layout)), parameters);
}

::testing::AssertionResult sameSnapshot(const quorvel::Snapshot &a, const quorvel::Snapshot &b)
{
    if (a.geometries.size() != b.geometries.size())
        return ::testing::AssertionFailure() << "geometry counts differ";
    for (std::size_t g = 0; g < a.geometries.size(); ++g) {
        const quorvel::Geometry &x = *a.geometries[g];
        const quorvel::Geometry &y = *b.geometries[g];
        if (x.surface != y.surface || x.indices != y.indices
            || x.vertices.size() != y.vertices.size())
            return ::testing::AssertionFailure() << "geometry " << g << " differs";
        for (std::size_t v = 0; v < x.vertices.size(); ++v) {
            if (x.vertices[v].position != y.vertices[v].position
                || x.vertices[v].normal != y.vertices[v].normal
                || x.vertices[v].uv != y.vertices[v].uv)
                return ::testing::AssertionFailure() << "vertex " << v << " of " << g << " differs";
        }
    }
    return sameProblems(a.problems, b.problems);
}

TEST(V23Engine, snapshotsAreFreshAndEqualAndProblemsAtIsEmpty)
{
    for (quorvel::QuorvelVersion version : { quorvel::V2, quorvel::V3 }) {
        for (const char *layout : { "tuck-end-box.json", "open-outline.json" }) {
            const auto engine = engineFor(version, layout);
            const auto first = engine->snapshot();
            const auto second = engine->snapshot();
            EXPECT_NE(first, second);
            EXPECT_TRUE(sameSnapshot(*first, *second)) << layout;
            for (double progress : { 0.0, 0.5, 1.0 })
                EXPECT_TRUE(engine->problemsAt(progress).empty());
        }
    }
}

TEST(V23Engine, aDrawingWithoutFoldsSaysSoFirst)
{
    for (quorvel::QuorvelVersion version : { quorvel::V2, quorvel::V3 }) {
        const auto snapshot = foldWith(version, foldtest::loadLayout("open-outline.json"));
        ASSERT_FALSE(snapshot->problems.empty());
        EXPECT_EQ(snapshot->problems.front()->code, 0x40006);
    }
}

TEST(V23Engine, twoThreadsFoldOnOneEngineAtOnce)
{
    for (quorvel::QuorvelVersion version : { quorvel::V2, quorvel::V3 }) {
        const auto engine = engineFor(version, "tuck-end-box.json");
        const auto reference = engine->snapshot();
        std::shared_ptr<const quorvel::Snapshot> results[2];
        std::thread first([&] { results[0] = engine->snapshot(); });
        std::thread second([&] { results[1] = engine->snapshot(); });
        first.join();
        second.join();
        EXPECT_TRUE(sameSnapshot(*results[0], *reference));
        EXPECT_TRUE(sameSnapshot(*results[1], *reference));
    }
}

} // namespace
