/*
 * Folds small sheets with both engines and checks the outcome against shapes that can be worked
 * out by hand. Most tests run the flat steps first, in the order outline, grouping, triangulation,
 * and then let buildFoldTree change the resulting mesh in place; a few build the mesh themselves
 * to reach states a drawing would not give. The results are judged by bounding box, index count
 * and reported problem codes. The last part turns a single square with applyAnchors and checks the
 * vertex clean-up and the orientation that generate leaves.
 */
#include "fold/engine/problemCodes.h"
#include "fold/quorvel1/finishing.h"
#include "fold/quorvel23/anchors.h"
#include "fold/quorvel23/foldTree.h"
#include "fold/quorvel23/generate.h"
#include "fold/quorvel23/grouping.h"
#include "fold/quorvel23/outlineSteps.h"
#include "fold/quorvel23/triangulate.h"
#include "tests/fold/quorvel23/V23Support.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <pthread.h>

#include <algorithm>
#include <array>
#include <set>

// The fold tree, the final vertex passes and the anchors of engines V2 and V3.
namespace {

using namespace v23test;
using namespace quorvel::codes;
using quorvel23::GenerationInfo;
using quorvel23::kV2Rules;
using quorvel23::kV3Rules;
using quorvel23::sEdge;
using quorvel23::sFoldEdge;

// One degree in radians. Creases of a drawing are given in degrees, while the sFoldEdge lines made
// by hand below carry radians: 90 * kDegree is about 1.5708.
constexpr double kDegree = 0.017453292519943295;

quorvel::DieDrawing sheet(double width, double height, std::vector<quorvel::Fold> folds)
{
    quorvel::DieDrawing drawing;
    // The canvas is 100 larger than the outline on both axes, so a sheet of 200 by 100 lies on a
    // canvas of 300 by 200.
    drawing.width = width + 100;
    drawing.height = height + 100;
    drawing.cuts = { rectangle(0, 0, width, height) };
    drawing.folds = std::move(folds);
    return drawing;
}

// The flat generation up to the triangulation, with the lines and the outline.
struct Flat
{
    // The three belong together: outline edges are indices into the positions of this info, so
    // they mean nothing with the info of another sheet.
    GenerationInfo info;
    std::vector<sEdge> outline;
    std::vector<sFoldEdge> lines;
};

// Each step works on what the one before left in info, so the order cannot change. The function
// returns a value and so cannot use the ASSERT macros; a problem fails the test but the sheet is
// still returned.
Flat flat(const quorvel23::Rules &rules, const quorvel::DieDrawing &drawing)
{
    Flat f;
    quorvel::Problems problems;
    auto steps = quorvel23::runOutlineSteps(rules, drawing, 0.5, f.info, problems);
    f.lines = quorvel23::group(
        rules, f.info, steps.outline, problems, steps.creaseEdges, drawing.width, drawing.height);
    // Copied after the grouping, which can change the outline, and before the triangulation, so
    // that buildFoldTree later gets the edges the triangles were made from.
    f.outline = steps.outline;
    quorvel23::triangulate(rules, f.info, steps.outline, f.lines, problems);
    // A sheet without creases reports this code, which is expected here; whatever else is reported
    // makes the check below fail.
    problems.erase(std::remove_if(problems.begin(), problems.end(),
                       [](const auto &p) { return p->code == kNoCreaseLines; }),
        problems.end());
    EXPECT_TRUE(problems.empty()) << describe(problems);
    return f;
}

// The box starts inside out so that the first vertex sets both corners. A mesh without vertices
// leaves it that way, and expectBox then fails.
struct Box
{
    glm::vec3 min { 1e30f }, max { -1e30f };
};

// Vertices that no triangle uses count too, so one left behind in the old place would widen the
// box.
Box boxOf(const quorvel::sMesh &mesh)
{
    Box box;
    for (const quorvel::sVertex &v : mesh.vertices) {
        box.min = glm::min(box.min, v.position);
        box.max = glm::max(box.max, v.position);
    }
    return box;
}

void expectBox(const Box &box, glm::vec3 min, glm::vec3 max)
{
    // The folded positions are floats that went through rotations, so they are compared within a
    // thousandth and not exactly.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(box.min[axis], min[axis], 1e-3) << "axis " << axis;
        EXPECT_NEAR(box.max[axis], max[axis], 1e-3) << "axis " << axis;
    }
}

TEST(V23FoldTree, withoutCreasesOrOutlineTheMeshStaysFlat)
{
    for (const Engine &engine : { kV2, kV3 }) {
        Flat f = flat(*engine.rules, sheet(200, 100, {}));
        const auto vertices = f.info.vertices.size();
        // Taken as a copy, because both calls below work on the same f.info and the checks come
        // after the second.
        const auto indices = f.info.indices;
        quorvel::Problems problems;
        quorvel23::buildFoldTree(*engine.rules, f.info, f.lines, f.outline, problems);
        // The line has an angle, so here it is the empty outline alone that must keep the mesh
        // flat.
        quorvel23::buildFoldTree(
            *engine.rules, f.info, { { { 0, 0 }, { 1, 1 }, 1.0 } }, {}, problems);
        EXPECT_EQ(f.info.vertices.size(), vertices) << engine.name;
        EXPECT_EQ(f.info.indices, indices) << engine.name;
        EXPECT_TRUE(problems.empty());
    }
}

// A strip of three panels, 150, 50 and 100 wide, folded by two creases of 90 degrees: the
// widest panel's largest triangle keeps its place and the others turn into a U over it. Told the
// other way round the walk starts at the other end, and the U is the same.
TEST(V23FoldTree, foldsTheSameWhicheverPanelIsTheParent)
{
    for (const Engine &engine : { kV2, kV3 }) {
        SCOPED_TRACE(engine.name);
        for (bool mirrored : { false, true }) {
            // Unmirrored, the creases at 150 and 200 give panels of 150, 50 and 100. Mirrored,
            // they lie at 100 and 150 and the panels are 100, 50 and 150, so the widest one runs
            // from x = 150 to 300.
            const double a = mirrored ? 100 : 150;
            Flat f = flat(*engine.rules,
                sheet(300, 100,
                    { crease({ a, 0 }, { a, 100 }), crease({ a + 50, 0 }, { a + 50, 100 }) }));
            quorvel::Problems problems;
            quorvel23::buildFoldTree(*engine.rules, f.info, f.lines, f.outline, problems);
            EXPECT_TRUE(problems.empty()) << describe(problems);
            const Box box = boxOf(f.info);
            // The widest panel stays at z = 0. The middle one stands 50 deep, down to z = -50, and
            // the last lies 100 back across it at that depth, inside the 150 that the widest
            // covers. The box is therefore as wide as the widest panel alone.
            const float x0 = mirrored ? 150.0f : 0.0f;
            // 90 degrees turn the neighbours away from the printed side's normal.
            expectBox(box, { x0, 0, -50 }, { x0 + 150, 100, 0 });
        }
    }
}

TEST(V23FoldTree, aCreaseEndingInsideAPanelIsImpossibleOncePerTriangleEdge)
{
    // The crease runs from the bottom edge to a lone point in the middle of the sheet.
    for (const Engine &engine : { kV2, kV3 }) {
        SCOPED_TRACE(engine.name);
        GenerationInfo info;
        info.positions
            = { { 0, 0 }, { 0, 100 }, { 200, 100 }, { 200, 0 }, { 100, 0 }, { 100, 50 } };
        for (const Point2 &p : info.positions) {
            quorvel::sVertex v;
            v.position = glm::vec3(float(p.x), float(p.y), 0.0f);
            v.normal = glm::vec3(0, 0, 1);
            info.vertices.push_back(v);
        }
        // The first edge joins point 5 to itself and so brings in the lone point without adding a
        // side. The others run once round the sheet and pass point 4, where the crease starts on
        // the bottom edge.
        const std::vector<sEdge> outline { { 5, 5, -1 }, { 0, 1, -1 }, { 1, 2, -1 }, { 2, 3, -1 },
            { 3, 4, -1 }, { 4, 0, -1 } };
        const std::vector<sFoldEdge> lines { { { 100, 0 }, { 100, 50 }, 90 * kDegree } };
        quorvel::Problems problems;
        quorvel23::triangulate(*engine.rules, info, outline, lines, problems);
        ASSERT_TRUE(problems.empty()) << describe(problems);
        quorvel23::buildFoldTree(*engine.rules, info, lines, outline, problems);
        // The triangles on both sides of the crease are joined round its upper end at (100, 50),
        // so they cannot turn against each other. The edge is shared by two triangles and still
        // has to be reported once.
        EXPECT_EQ(codes(problems), std::vector<std::int32_t> { kImpossibleCreaseLine })
            << describe(problems);
        EXPECT_EQ(problems[0]->segments, (std::vector<Point2> { { 100, 0 }, { 100, 50 } }));
        const Box box = boxOf(info);
        // Compared exactly: nothing may have been turned, not even by a rounding error.
        EXPECT_EQ(box.min.z, 0.0f);
        EXPECT_EQ(box.max.z, 0.0f);
    }
}

// The panel diagonally across the crossing can be reached over either crease first, and the shape
// closes only if both ways put it in the same place. Two half turns about perpendicular axes agree
// in either order, two quarter turns do not.
struct ShapeCase
{
    const char *name;
    double vertical, horizontal; // degrees of the two crossing creases
    bool impossible;
};

void PrintTo(const ShapeCase &c, std::ostream *out) { *out << c.name; }

class V23Shape : public ::testing::TestWithParam<ShapeCase>
{
};

// Four panels around the creases' crossing: when the angles cannot close, every triangle edge
// whose ends part in x or y is reported once; a parting only in z is not.
TEST_P(V23Shape, reportsEachPartedEdgeOnce)
{
    const ShapeCase &c = GetParam();
    for (const Engine &engine : { kV2, kV3 }) {
        SCOPED_TRACE(engine.name);
        // The creases cross at (100, 50) and leave four panels of 100 by 50.
        Flat f = flat(*engine.rules,
            sheet(200, 100,
                { crease({ 100, 0 }, { 100, 100 }, c.vertical),
                    crease({ 0, 50 }, { 200, 50 }, c.horizontal) }));
        quorvel::Problems problems;
        quorvel23::buildFoldTree(*engine.rules, f.info, f.lines, f.outline, problems);
        std::set<std::array<double, 4>> edges;
        for (const auto &problem : problems) {
            EXPECT_EQ(problem->code, kImpossibleShape);
            std::vector<Point2> segment = problem->segments;
            // Stops the test here because the next lines read both points.
            ASSERT_EQ(segment.size(), 2u);
            if (segment[1].x < segment[0].x || segment[1].y < segment[0].y)
                std::swap(segment[0], segment[1]);
            EXPECT_TRUE(
                edges.insert({ segment[0].x, segment[0].y, segment[1].x, segment[1].y }).second)
                << "reported twice";
        }
        // For an impossible shape only the presence of a problem is checked, not how many edges
        // part, as that depends on the triangulation.
        EXPECT_EQ(!problems.empty(), c.impossible) << describe(problems);
    }
}

INSTANTIATE_TEST_SUITE_P(Creases, V23Shape,
    ::testing::Values(ShapeCase { "quarterTurns", 90, 90, true },
        ShapeCase { "quarterTurnsBothWays", 90, -90, true },
        // No board folds this way, but the quarter-turned panels only part in z there.
        ShapeCase { "halfTurnAcrossAQuarterTurn", 180, 90, false },
        ShapeCase { "halfTurns", 180, 180, false }, ShapeCase { "flat", 0, 0, false }),
    qv::test::NameFromField<&ShapeCase::name>());

TEST(V23FoldTree, anIsolatedTriangleIsCopiedFlat)
{
    for (const Engine &engine : { kV2, kV3 }) {
        GenerationInfo info;
        info.positions = { { 0, 0 }, { 0, 100 }, { 100, 0 }, { 300, 0 }, { 300, 10 }, { 310, 0 } };
        for (const Point2 &p : info.positions) {
            quorvel::sVertex v;
            v.position = glm::vec3(float(p.x), float(p.y), 0.0f);
            v.normal = glm::vec3(0, 0, 1);
            info.vertices.push_back(v);
        }
        // Two triangles with areas of 5000 and 50 that share no edge. The neighbour table has one
        // entry per triangle side, and -1 means that there is none, so no walk from the large
        // triangle reaches the small one.
        info.indices = { 2, 1, 0, 5, 4, 3 };
        info.adjacency = { -1, -1, -1, -1, -1, -1 };
        const std::vector<sEdge> outline { { 0, 1, -1 }, { 1, 2, -1 }, { 2, 0, -1 }, { 3, 4, -1 },
            { 4, 5, -1 }, { 5, 3, -1 } };
        quorvel::Problems problems;
        // A line is needed because a mesh without any is left as it is, as the first test shows.
        // This one lies along no side of a triangle, so nothing turns.
        quorvel23::buildFoldTree(
            *engine.rules, info, { { { 50, 0 }, { 50, 50 }, 90 * kDegree } }, outline, problems);
        EXPECT_TRUE(problems.empty()) << engine.name;
        ASSERT_EQ(info.indices.size(), 6u) << engine.name;
        ASSERT_EQ(info.vertices.size(), 6u) << engine.name;
        // The fourth index is the first corner of the second triangle, which was vertex 5 at (310,
        // 0) and must still be there.
        EXPECT_EQ(info.vertices[info.indices[3]].position, glm::vec3(310, 0, 0)) << engine.name;
    }
}

TEST(V23FoldTree, takesANeighbourEntryNamingNoTriangleAsNone)
{
    Flat reference = flat(kV2Rules, sheet(200, 100, { crease({ 100, 0 }, { 100, 100 }) }));
    Flat broken = reference;
    // Entries past the mesh, and a table cut short.
    broken.info.adjacency[0] = 100000;
    // Negative like -1 but not the usual mark for no neighbour. Together with the entry far past
    // the mesh and the missing last one, it covers an index that is too low, too high and absent.
    broken.info.adjacency[1] = -7;
    broken.info.adjacency.pop_back();
    quorvel::Problems problems;
    quorvel23::buildFoldTree(kV2Rules, broken.info, broken.lines, broken.outline, problems);
    // Every triangle must still be in the result and name existing vertices. Positions are not
    // compared, because a lost neighbour can change which panels turn together.
    EXPECT_EQ(broken.info.indices.size(), reference.info.indices.size());
    for (std::uint32_t index : broken.info.indices)
        EXPECT_LT(index, broken.info.vertices.size());
}

// Sanitizers enlarge every frame: there the strip only has to fold.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kStack = 4 * 1024 * 1024;
#else
// The strip has 600 triangles, which leaves about 109 bytes of this stack for each. A walk that
// called itself once per triangle would run out.
constexpr std::size_t kStack = 64 * 1024;
#endif

TEST(V23FoldTree, aLongStripFoldsOnAThreadWithASmallStack)
{
    // Panels 4 wide with 299 creases of one degree turn the strip by 299 degrees in all, so it
    // bends round without closing into a full circle.
    constexpr int kPanels = 300;
    std::vector<quorvel::Fold> folds;
    for (int i = 1; i < kPanels; ++i)
        folds.push_back(crease({ 4.0 * i, 0 }, { 4.0 * i, 20 }, 1));
    // Carries the input to the thread and the result back, since the thread function gets a single
    // pointer.
    struct Job
    {
        quorvel::DieDrawing drawing;
        const quorvel23::Rules *rules;
        std::shared_ptr<quorvel::Snapshot> snapshot;
    };
    for (const Engine &engine : { kV2, kV3 }) {
        Job job { sheet(4 * kPanels, 20, folds), engine.rules, nullptr };
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, kStack);
        pthread_t thread;
        // The lambda captures nothing, which is what lets it convert to the plain function pointer
        // this call takes; everything it needs comes through job.
        ASSERT_EQ(pthread_create(
                      &thread, &attributes,
                      [](void *data) -> void * {
                          auto *run = static_cast<Job *>(data);
                          run->snapshot = quorvel23::foldSnapshot(
                              *run->rules, run->drawing, quorvel::FoldingParameters());
                          return nullptr;
                      },
                      &job),
            0);
        // The thread writes into job, which lives in this loop body, so it has to end before the
        // snapshot is read and before job goes away.
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attributes);
        ASSERT_TRUE(job.snapshot) << engine.name;
        EXPECT_TRUE(job.snapshot->problems.empty()) << describe(job.snapshot->problems);
        // Two triangles with three indices each make 6 per panel, 1800 for the strip.
        EXPECT_EQ(job.snapshot->geometries[0]->indices.size(), 6u * kPanels) << engine.name;
    }
}

// Final passes and anchors.

quorvel::sMesh flatSquare(const glm::vec3 &normal)
{
    quorvel::sMesh mesh;
    for (const glm::vec2 p :
        { glm::vec2(0, 0), glm::vec2(0, 100), glm::vec2(100, 100), glm::vec2(100, 0) }) {
        quorvel::sVertex v;
        v.position = glm::vec3(p, 0.0f);
        v.normal = normal;
        v.edgeNormal = normal;
        // Scaled to a canvas of 200 by 200 with y turned round: (0, 0) gets (0, 1) and (100, 100)
        // gets (0.5, 0.5). The anchor test passes the same canvas size.
        v.uv = glm::vec2(p.x / 200.0f, (200.0f - p.y) / 200.0f);
        mesh.vertices.push_back(v);
    }
    // The triangles share the diagonal from (0, 0) to (100, 100). An anchor at (50, 50) lies right
    // on it, which does not matter as both have the same normal.
    mesh.indices = { 0, 1, 2, 0, 2, 3 };
    return mesh;
}

// Without an anchor, or with one that hits no panel, corner and turnedNormal repeat the values
// from before the call.
struct AnchorCase
{
    const char *name;
    glm::vec3 normal; // of the square before
    std::optional<Point2> bottom, front;
    glm::vec3 corner; // where (100, 100, 0) goes
    glm::vec3 turnedNormal;
};

void PrintTo(const AnchorCase &c, std::ostream *out) { *out << c.name; }

class V23Anchor : public ::testing::TestWithParam<AnchorCase>
{
};

TEST_P(V23Anchor, turnsTheModelSoTheAnchoredPanelFacesItsWay)
{
    const AnchorCase &c = GetParam();
    quorvel::sMesh mesh = flatSquare(c.normal);
    quorvel23::applyAnchors(mesh, c.bottom, std::nullopt, c.front, std::nullopt, 200, 200);
    // Vertex 2 is the corner at (100, 100, 0). Lying off both axes, it moves under a turn about
    // either of them, so one vertex is enough to tell the turns apart.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(mesh.vertices[2].position[axis], c.corner[axis], 1e-3) << axis;
        EXPECT_NEAR(mesh.vertices[2].normal[axis], c.turnedNormal[axis], 1e-5) << axis;
        EXPECT_NEAR(mesh.vertices[2].edgeNormal[axis], c.turnedNormal[axis], 1e-5) << axis;
    }
}

const glm::vec3 kUp(0, 0, 1), kDown(0, 0, -1);

// The half turn about y takes the corner from (100, 100, 0) to (-100, 100, 0) and the normal from
// up to down. The quarter turn about x then takes the corner on to (-100, 0, -100) and the normal
// to (0, -1, 0). On the canvas of 200, x = 250 is off it, while x = 150 is on it but beside the
// square.
INSTANTIATE_TEST_SUITE_P(Anchors, V23Anchor,
    ::testing::Values(AnchorCase { "none", kUp, std::nullopt, std::nullopt, { 100, 100, 0 }, kUp },
        AnchorCase { "offTheCanvas", kUp, Point2(250, 50), std::nullopt, { 100, 100, 0 }, kUp },
        AnchorCase {
            "outsideTheOutline", kUp, Point2(150, 50), std::nullopt, { 100, 100, 0 }, kUp },
        AnchorCase { "bottomAlreadyFacingDown", kDown, Point2(50, 50), std::nullopt,
            { 100, 100, 0 }, kDown },
        // A half turn about (0, -1, 0).
        AnchorCase { "bottomFacingUp", kUp, Point2(50, 50), std::nullopt, { -100, 100, 0 }, kDown },
        // The front turn follows the bottom one: a quarter turn about x.
        AnchorCase { "bottomThenFront", kUp, Point2(50, 50), Point2(50, 50), { -100, 0, -100 },
            { 0, -1, 0 } }),
    qv::test::NameFromField<&AnchorCase::name>());

TEST(V23FinalPasses, dropUnusedVerticesAndTurnOnlyV2Over)
{
    quorvel::sMesh mesh = flatSquare(kUp);
    // The copy at index 1 moves the old vertices 1, 2 and 3 up by one, so the indices below skip 1
    // and no triangle uses it. Compacting must drop it and number the rest back to 0 to 3.
    mesh.vertices.insert(mesh.vertices.begin() + 1, mesh.vertices[3]);
    mesh.indices = { 0, 2, 3, 0, 3, 4 };
    quorvel1::compactVertices(mesh);
    EXPECT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t> { 0, 1, 2, 0, 2, 3 }));

    // A sheet without anchors keeps its folded orientation, turned over by V2 only.
    for (const Engine &engine : { kV2, kV3 }) {
        GenerationInfo info;
        // Both engines go through the same function and differ only in the rules passed in, so the
        // opposite normals below come from the rules alone.
        quorvel23::generate(*engine.rules, sheet(200, 100, {}), 0.5, info);
        // The loop below would pass without checking anything on an empty mesh.
        ASSERT_FALSE(info.vertices.empty());
        for (const quorvel::sVertex &v : info.vertices)
            EXPECT_EQ(v.normal, engine.rules == &kV2Rules ? kDown : kUp) << engine.name;
    }
}

} // namespace
