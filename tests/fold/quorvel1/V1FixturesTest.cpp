/*
 * Runs engine V1 on stored layouts and on made-up drawings and checks properties of the results
 * instead of stored meshes. The fixture tests fold each layout with several thicknesses and
 * flutes, and again with its cuts and folds shuffled. The engine tests compare whole snapshots for
 * exact equality, across repeated calls, levels of detail and threads, and fold a long strip on a
 * small stack. The last test compares the vertex snapping grid with a plain scan.
 */
#include "fold/earlier/planarPredicates.h"
#include "fold/quorvel1/Quorvel1.h"
#include "fold/quorvel1/outline.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "tests/fold/quorvel1/V1Drawings.h"
#include "tests/fold/support/Drawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <thread>

namespace {

struct FixtureCase
{
    const char *layout;
    bool folds; // folds without a problem
};

void PrintTo(const FixtureCase &c, std::ostream *out) { *out << c.layout; }

class V1FixtureTest : public ::testing::TestWithParam<FixtureCase>
{
};

// The last two layouts are meant to fail and have to report a problem. They still go through the
// same checks as the others.
const FixtureCase kFixtures[] = { { "rectangle-crease.json", true }, { "tuck-end.json", true },
    { "tuck-end-box.json", true }, { "rectangle-window.json", true }, { "curved-cut.json", true },
    { "near-miss-sheet.json", true }, { ":/samples/30x30 Pizza Box.json", true },
    { ":/samples/20x20 Flat Sheet.json", true }, { "open-outline.json", false },
    { "two-shapes.json", false } };

// Folds the layout nine times, for three thicknesses and three flutes, and the trace names the
// combination in a failure message.
TEST_P(V1FixtureTest, everyThicknessAndFluteGivesSoundMeshes)
{
    const quorvel::DieDrawing drawing = foldtest::loadLayout(GetParam().layout);
    quorvel1::GenerationInfo info;
    quorvel1::fold(drawing, info);
    // One link for each index, so one for each side of a triangle.
    EXPECT_EQ(info.adjacency.size(), info.indices.size()); // links of emitted triangles only
    for (double thickness : { 0.0, 0.5, 2.0 }) {
        for (int flute : { 0, 1, 2 }) {
            SCOPED_TRACE(::testing::Message() << "thickness " << thickness << " flute " << flute);
            const auto snapshot = v1test::foldV1(drawing, thickness, flute);
            EXPECT_EQ(snapshot->problems.empty(), GetParam().folds);
            // Together with the line above, a layout that does not fold has to report exactly one
            // problem.
            EXPECT_LE(snapshot->problems.size(), 1u);
            EXPECT_TRUE(snapshot->bones.empty() && !snapshot->animation);
            v1test::expectSoundSnapshot(*snapshot, thickness);
        }
    }
}

// Counts connected pieces with a union-find over the vertices. Two separate rectangles with 4
// vertices and 2 triangles each start as 8 roots and end as 2. Meant for snapshots of thickness 0,
// where neighbouring panels are not joined by bends.
std::size_t panelCount(const quorvel::Geometry &front)
{
    // Without thickness there are no bends: the panels are the pieces that share vertices.
    std::vector<std::size_t> parent(front.vertices.size());
    // Each vertex starts as a piece of its own.
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&](std::size_t v) {
        // Climbs to the root and points each visited vertex at its grandparent on the way, which
        // keeps later walks short.
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    };
    for (std::size_t t = 0; t + 2 < front.indices.size(); t += 3) {
        // Joins the other two corners to the first, which puts the whole triangle into one piece.
        parent[root(front.indices[t + 1])] = root(front.indices[t]);
        parent[root(front.indices[t + 2])] = root(front.indices[t]);
    }
    std::size_t roots = 0;
    // A vertex that no triangle uses stays its own root and would count as a panel.
    for (std::size_t v = 0; v < parent.size(); ++v)
        roots += root(v) == v ? 1 : 0;
    return roots;
}

// The order of cuts and folds in a drawing must not matter. The result is compared by number of
// problems, box size and panel count, not vertex by vertex, since the order of the vertices may
// differ.
TEST_P(V1FixtureTest, shuffledCutsAndFoldsFoldToTheSameShape)
{
    const quorvel::DieDrawing drawing = foldtest::loadLayout(GetParam().layout);
    const auto reference = v1test::foldV1(drawing);
    const quorvel::BoundingBox box = reference->boundingBox();
    for (unsigned seed = 1; seed <= 5; ++seed) {
        // Seeded with the loop counter, so a failing order comes back in the next run.
        std::mt19937 random(seed);
        quorvel::DieDrawing shuffled = drawing;
        std::shuffle(shuffled.cuts.begin(), shuffled.cuts.end(), random);
        std::shuffle(shuffled.folds.begin(), shuffled.folds.end(), random);
        const auto snapshot = v1test::foldV1(shuffled);
        EXPECT_EQ(snapshot->problems.size(), reference->problems.size()) << seed;
        // Without a reference mesh there are no sizes to compare, but the shuffled drawing must
        // not produce one either.
        if (reference->geometries[0]->vertices.empty()) {
            EXPECT_TRUE(snapshot->geometries[0]->vertices.empty());
            continue;
        }
        const quorvel::BoundingBox other = snapshot->boundingBox();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(other[axis + 3] - other[axis], box[axis + 3] - box[axis], 1e-2)
                << seed << " axis " << axis;
        EXPECT_EQ(panelCount(*snapshot->geometries[0]), panelCount(*reference->geometries[0]))
            << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, V1FixtureTest, ::testing::ValuesIn(kFixtures),
    [](const ::testing::TestParamInfo<FixtureCase> &row) {
        // googletest allows just letters, digits and underscores in these names, so
        // "tuck-end.json" becomes "tuckendjson". Two layouts that differ in punctuation alone
        // would clash.
        std::string name = row.param.layout;
        name.erase(std::remove_if(name.begin(), name.end(),
                       [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
            name.end());
        return name;
    });

// Compares floats exactly, without a tolerance: the same drawing and parameters have to give
// identical numbers. The sizes are compared first, so that the loops may index both sides.
bool sameSnapshot(const quorvel::Snapshot &a, const quorvel::Snapshot &b)
{
    if (a.geometries.size() != b.geometries.size() || a.problems.size() != b.problems.size())
        return false;
    for (std::size_t g = 0; g < a.geometries.size(); ++g) {
        const quorvel::Geometry &x = *a.geometries[g];
        const quorvel::Geometry &y = *b.geometries[g];
        if (x.surface != y.surface || x.indices != y.indices
            || x.vertices.size() != y.vertices.size())
            return false;
        for (std::size_t v = 0; v < x.vertices.size(); ++v)
            if (x.vertices[v].position != y.vertices[v].position
                || x.vertices[v].normal != y.vertices[v].normal
                || x.vertices[v].uv != y.vertices[v].uv)
                return false;
    }
    for (std::size_t p = 0; p < a.problems.size(); ++p)
        if (a.problems[p]->code != b.problems[p]->code
            || a.problems[p]->points != b.problems[p]->points
            || a.problems[p]->segments != b.problems[p]->segments)
            return false;
    return true;
}

// The thickness is above 0, so the compared snapshots also cover the mesh along the edges.
std::shared_ptr<quorvel::IQuorvel> engineFor(const char *layout, double lod = 0.5)
{
    quorvel::FoldingParameters parameters;
    parameters.thickness = 1.5;
    parameters.lod = lod;
    return quorvel::createEngine(quorvel::V1,
        std::make_shared<const quorvel::DieDrawing>(foldtest::loadLayout(layout)), parameters);
}

TEST(V1Engine, snapshotsAreFreshEqualAndIndependentOfLevelOfDetail)
{
    for (const char *layout : { "tuck-end-box.json", "open-outline.json" }) {
        const auto engine = engineFor(layout);
        const auto first = engine->snapshot();
        const auto second = engine->snapshot();
        // The pointers have to differ: each call hands out a snapshot of its own with equal
        // content.
        EXPECT_NE(first, second);
        EXPECT_TRUE(sameSnapshot(*first, *second)) << layout;
        EXPECT_TRUE(sameSnapshot(*first, *engineFor(layout, 1.0)->snapshot())) << layout;
        for (double progress : { 0.0, 0.5, 1.0 })
            EXPECT_TRUE(engine->problemsAt(progress).empty());
        // problemsAt() stays empty even for the open outline, whose problem appears in the
        // snapshot instead, and the engine hands back the cuts as they were loaded.
        EXPECT_EQ(engine->dieDrawing()->cuts, foldtest::loadLayout(layout).cuts);
    }
}

TEST(V1Engine, twoThreadsFoldOnOneEngineAtOnce)
{
    // The snapshot taken before the threads start is the standard for both. Each thread writes to
    // its own slot, and the slots are read after both joins, so the test itself adds no data race.
    const auto engine = engineFor("tuck-end-box.json");
    const auto reference = engine->snapshot();
    std::shared_ptr<const quorvel::Snapshot> results[2];
    std::thread first([&] { results[0] = engine->snapshot(); });
    std::thread second([&] { results[1] = engine->snapshot(); });
    first.join();
    second.join();
    EXPECT_TRUE(sameSnapshot(*results[0], *reference));
    EXPECT_TRUE(sameSnapshot(*results[1], *reference));
}

// Sanitizers enlarge every frame: there the strip only has to fold.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kStack = 4 * 1024 * 1024;
#else
// Shared among the 400 panels of the strip below this is about 120 bytes each, too little for one
// recursive call per panel.
constexpr std::size_t kStack = 48 * 1024;
#endif

TEST(V1Engine, aLongStripFoldsOnAThreadWithASmallStack)
{
    // A row of panels: a recursive panel walk would need a frame per panel.
    constexpr int kPanels = 400;
    // Panels 2 points wide make a sheet of 800 points, wider than the 300 point canvas of sheet(),
    // hence the new width of 900. The creases at 2, 4 and so on up to 798 are 399 in number and
    // separate 400 panels.
    quorvel::DieDrawing drawing = v1test::sheet(0, 0, 2 * kPanels, 20);
    drawing.width = 2 * kPanels + 100;
    for (int i = 1; i < kPanels; ++i)
        drawing.folds.push_back(v1test::crease({ 2.0 * i, 0 }, { 2.0 * i, 20 }, 1));
    std::shared_ptr<const quorvel::Snapshot> snapshot;
    // std::thread has no way to set a stack size, so the test uses pthreads directly.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStack);
    pthread_t thread;
    // The thread function must not capture anything to convert to a plain function pointer, so its
    // input and output travel through this struct. The pointers refer to locals of the test and
    // stay valid because the test joins the thread before it returns.
    struct Job
    {
        quorvel::DieDrawing *drawing;
        std::shared_ptr<const quorvel::Snapshot> *snapshot;
    } job { &drawing, &snapshot };
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void *data) -> void * {
                      auto *run = static_cast<Job *>(data);
                      *run->snapshot = v1test::foldV1(*run->drawing);
                      return nullptr;
                  },
                  &job),
        0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->problems.empty());
    EXPECT_EQ(panelCount(*snapshot->geometries[0]), std::size_t(kPanels));
}

// The snapping grid finds the same vertex as a scan of all vertices in order, for points at and
// around the tolerance.
TEST(V1Snapping, theGridFindsTheFirstCoincidingVertexLikeAScan)
{
    // Values just below, at and just above the tolerance of 0.01, on both sides of 0, so that
    // pairs fall on either side of the limit and into different grid cells.
    const double offsets[] = { 0.0, 0.0099, 0.01, 0.0101, 0.02, -0.0099, -0.01, 0.005 };
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> pick(0, 7);
        // 40 vertices drawn from 64 possible positions lie close together, so a probe often has
        // several candidates and the lowest index has to win.
        std::vector<quorvel::sVertex> vertices(40);
        for (quorvel::sVertex &v : vertices)
            v.position = { float(1 + offsets[pick(random)]), float(2 + offsets[pick(random)]), 0 };
        quorvel1::VertexSnapper snapper;
        snapper.add(vertices, 0);
        for (int probe = 0; probe < 40; ++probe) {
            const quorvel::Point2 p(1 + offsets[pick(random)], 2 + offsets[pick(random)]);
            // Stays -1 when no vertex coincides, which is also what the grid has to return then.
            std::int64_t scanned = -1;
            for (std::size_t i = 0; i < vertices.size() && scanned < 0; ++i)
                if (quorvel::coincide({ vertices[i].position.x, vertices[i].position.y }, p, 0.01))
                    scanned = std::int64_t(i);
            EXPECT_EQ(snapper.find(vertices, p), scanned) << seed;
        }
    }
}

} // namespace
