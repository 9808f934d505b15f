/*
 * Checks the step from a model to the final snapshot: front and back surfaces set apart by the
 * thickness, an edge band between them, and the bones kept three times. Dielines come from a
 * layout file through FixtureRun or are built by hand, and pass through buildModel3d and
 * prepareThickAnimatedSnapshot. Where a pose matters, transformSnapshot applies progress 0 (flat)
 * or 1 (folded), and the posed vertices are compared with the unposed ones index by index. The
 * remaining tests cover empty input, the limit on bones and canvases without an extent.
 */
#include "fold/engine/FoldingParameters.h"
#include "fold/engine/Snapshot.h"
#include "fold/engine/problemCodes.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/mesh/prepareThickAnimatedSnapshot.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/Node.h"
#include "fold/quorvel4/model3d/buildModel3d.h"
#include "tests/fold/quorvel4/mesh/MeshFixtures.h"
#include "tests/fold/support/PanelRun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dielines {

// Lets GoogleTest print a Rect parameter. It has to be in the namespace of Rect, as it is found by
// argument-dependent lookup.
void PrintTo(const Rect &box, std::ostream *out)
{
    *out << '(' << box.min.x << ", " << box.min.y << ") to (" << box.max.x << ", " << box.max.y
         << ')';
}

} // namespace dielines

namespace {

using meshtest::rect;

quorvel::FoldingParameters withThickness(
    double thickness, quorvel::PaperFluteSimulation flute = quorvel::Off)
{
    quorvel::FoldingParameters parameters;
    parameters.thickness = thickness;
    parameters.flute = flute;
    return parameters;
}

dielines::ThickAnimatedSnapshot thick(
    const std::shared_ptr<dielines::Dieline> &dieline, double thickness)
{
    return dielines::prepareThickAnimatedSnapshot(
        dielines::buildModel3d(dieline), {}, withThickness(thickness));
}

// The rectangle of the layout fixture, creased down the middle to 90 degrees, through the whole
// generation up to the thick snapshot.
struct FixtureRun
{
    // The result is assigned in the body because the dieline must be oriented before the model is
    // built from it. The problems of the run are handed on, so a test can check that they reach
    // the snapshot.
    FixtureRun(double thickness)
        : run(panelstest::loadLayout("rectangle-crease.json"), true)
    {
        run.dieline->fixOrientation();
        result = dielines::prepareThickAnimatedSnapshot(
            dielines::buildModel3d(run.dieline), run.problems, withThickness(thickness));
    }
    panelstest::PanelRun run;
    dielines::ThickAnimatedSnapshot result;
};

TEST(ThickAnimatedSnapshot, creasedRectangleFoldsItsSecondPanelUpright)
{
    FixtureRun fixture(0.0);
    const auto &snapshot = fixture.result.snapshot;
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(fixture.run.dieline->panels.size(), 2u);
    // Root, two panels, two hinges; each kept three times.
    ASSERT_EQ(snapshot->bones.size(), 3u * 5u);
    EXPECT_EQ(snapshot->animation->channels.size(), 1u + 2u);
    // The root's null key and the two panels, still one entry each although the bones are kept
    // three times.
    EXPECT_EQ(fixture.result.nodeBones.size(), 3u);
    ASSERT_EQ(snapshot->geometries.size(), 2u) << "no edge band without thickness";
    EXPECT_EQ(snapshot->problems, fixture.run.problems);

    const auto posed = dielines::transformSnapshot(snapshot, glm::mat4(1.0f), 1.0f);
    const quorvel::Geometry &flat = *snapshot->geometries[0];
    const quorvel::Geometry &folded = *posed->geometries[0];
    ASSERT_EQ(folded.vertices.size(), flat.vertices.size());

    // Every panel vertex keeps its distance to the crease line x = 110; the ones of the panel
    // hanging from the base panel end up perpendicular to it.
    const auto root = fixture.result.model->root;
    // Either half may have become the base panel, so its side of the crease is read from its
    // bounds: -1 for left of x = 110, 1 for right.
    const float rootSide = root->panel->bounds.min.x < 110.0f ? -1.0f : 1.0f;
    std::vector<std::pair<glm::vec3, glm::vec3>> base, moved; // flat, folded
    for (std::size_t i = 0; i < flat.vertices.size(); ++i) {
        // Vertices that do not hang fully from one bone belong to the bending strip and follow
        // neither panel rigidly.
        if (flat.skin[i].weights[0] != 1.0f)
            continue;
        const glm::vec3 p = flat.vertices[i].position;
        const bool onBase = (p.x - 110.0f) * rootSide > 0.0f;
        // A point on the crease belongs to both sides and tells nothing about the fold.
        if (p.x == 110.0f)
            continue;
        (onBase ? base : moved).emplace_back(p, folded.vertices[i].position);
    }
    ASSERT_FALSE(base.empty());
    ASSERT_FALSE(moved.empty());
    // The base panel stays flat.
    for (const auto &[p, q] : base)
        EXPECT_NEAR(q.z, base.front().second.z, 1e-3);
    for (const auto &[p, q] : moved) {
        const glm::vec3 up = q - base.front().second;
        // The base is level, so its first point can stand for the height of the whole. After a 90
        // degree fold, a point that was 30 from the crease must be 30 above or below it; the
        // direction is left open.
        EXPECT_NEAR(std::fabs(up.z), std::fabs(p.x - 110.0f), 1e-2) << p.x << "," << p.y;
    }
}

TEST(ThickAnimatedSnapshot, thicknessSeparatesFrontAndBackAndAddsTheEdgeBand)
{
    const auto result = thick(meshtest::hingedPair(90.0f, rect(0, 0, 200, 50)), 1.0);
    const auto &snapshot = *result.snapshot;
    ASSERT_EQ(snapshot.geometries.size(), 3u);
    const quorvel::Geometry &front = *snapshot.geometries[0];
    const quorvel::Geometry &back = *snapshot.geometries[1];
    EXPECT_EQ(front.surface, quorvel::Geometry::Front);
    EXPECT_EQ(back.surface, quorvel::Geometry::Back);
    EXPECT_EQ(snapshot.geometries[2]->surface, quorvel::Geometry::Edge);

    // Bones come in three runs of n. With n = 5 here, the front's skins use 5 to 9 and the back's
    // 10 to 14.
    const std::size_t n = snapshot.bones.size() / 3;
    ASSERT_EQ(n * 3, snapshot.bones.size());
    ASSERT_EQ(front.vertices.size(), back.vertices.size());
    for (std::size_t i = 0; i < front.vertices.size(); ++i) {
        // The surfaces lie half the thickness of 1 to either side of the sheet's middle plane.
        EXPECT_FLOAT_EQ(front.vertices[i].position.z, 0.5f);
        EXPECT_FLOAT_EQ(back.vertices[i].position.z, -0.5f);
        EXPECT_EQ(back.vertices[i].normal, -front.vertices[i].normal);
        // The back is seen from the other side, so its u runs the opposite way.
        EXPECT_FLOAT_EQ(back.vertices[i].uv.x, 1.0f - front.vertices[i].uv.x);
        for (int k = 0; k < 4; ++k) {
            EXPECT_GE(front.skin[i].bones[k], n);
            EXPECT_LT(front.skin[i].bones[k], 2 * n);
            EXPECT_GE(back.skin[i].bones[k], 2 * n);
        }
    }
    // Swapping the first and last index of a triangle reverses its winding, so that the back's
    // triangles face the way its negated normals point.
    for (std::size_t i = 0; i + 2 < front.indices.size(); i += 3) {
        EXPECT_EQ(back.indices[i], front.indices[i + 2]);
        EXPECT_EQ(back.indices[i + 1], front.indices[i + 1]);
        EXPECT_EQ(back.indices[i + 2], front.indices[i]);
    }
    // Lines lie 0.01 further out than the surface they belong to, so the two never share a plane.
    for (const glm::vec3 &p : front.outlineLines.points)
        EXPECT_FLOAT_EQ(p.z, 0.51f);
    for (const glm::vec3 &p : back.creaseLines.points)
        EXPECT_FLOAT_EQ(p.z, -0.51f);

    // Folded, each panel vertex of the front lies one thickness from its back twin.
    const auto posed = dielines::transformSnapshot(result.snapshot, glm::mat4(1.0f), 1.0f);
    for (std::size_t i = 0; i < front.vertices.size(); ++i) {
        // Strip vertices are left out: they blend several bones, and the distance between twins is
        // exact only where one bone moves them.
        if (front.skin[i].weights[0] != 1.0f)
            continue;
        const glm::vec3 d = posed->geometries[0]->vertices[i].position
            - posed->geometries[1]->vertices[i].position;
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-4) << i;
    }

    // The edge band spans the cut edges: its quads join a front corner to its back corner.
    const quorvel::Geometry &band = *snapshot.geometries[2];
    ASSERT_FALSE(band.vertices.empty());
    // Vertices come in pairs, the front corner first with v = 0, then the back corner with v = 1.
    for (std::size_t i = 0; i + 1 < band.vertices.size(); i += 2) {
        EXPECT_FLOAT_EQ(band.vertices[i].position.z, 0.5f);
        EXPECT_FLOAT_EQ(band.vertices[i + 1].position.z, -0.5f);
        EXPECT_EQ(band.vertices[i].uv.y, 0.0f);
        EXPECT_EQ(band.vertices[i + 1].uv.y, 1.0f);
    }
}

TEST(ThickAnimatedSnapshot, foldedModelIsCentredAndRestsOnTheGround)
{
    for (const double thickness : { 0.0, 2.0 }) {
        FixtureRun fixture(thickness);
        const auto posed = dielines::transformSnapshot(fixture.result.snapshot, glm::mat4(1), 1);
        // The box holds the smallest x, y and z, then the largest: 0 and 3 are the x range, 1 and
        // 4 the y range, and 2 is the lowest z.
        const quorvel::BoundingBox box = posed->boundingBox();
        EXPECT_NEAR((box[0] + box[3]) / 2, 0.0f, 1e-3) << thickness;
        EXPECT_NEAR((box[1] + box[4]) / 2, 0.0f, 1e-3) << thickness;
        EXPECT_NEAR(box[2], 0.0f, 1e-3) << thickness;
    }
}

TEST(ThickAnimatedSnapshot, flatAtProgressZeroIsPlacedByTheRootBoneAlone)
{
    const auto result = thick(meshtest::hingedPair(90.0f, rect(0, 0, 200, 50)), 2.0);
    const auto posed = dielines::transformSnapshot(result.snapshot, glm::mat4(1.0f), 0.0f);
    // At progress 0 the panels and hinges add no movement of their own, so the root bone's matrix
    // must account for the whole way from unposed to posed vertex, thickness included.
    const glm::mat4 placement = result.snapshot->bones[0]->local;
    for (std::size_t g = 0; g < 2; ++g) {
        const auto &source = result.snapshot->geometries[g]->vertices;
        const auto &target = posed->geometries[g]->vertices;
        for (std::size_t i = 0; i < source.size(); ++i) {
            const glm::vec3 expected = glm::vec3(placement * glm::vec4(source[i].position, 1.0f));
            EXPECT_NEAR(glm::length(target[i].position - expected), 0.0f, 1e-3) << g << " " << i;
        }
    }
}

TEST(ThickAnimatedSnapshot, emptyInputsKeepOnlyTheProblems)
{
    const quorvel::Problems problems { std::make_shared<quorvel::Problem>() };
    // A missing model still gives a snapshot, so a caller can read the problems without a null
    // check.
    const auto none = dielines::prepareThickAnimatedSnapshot(nullptr, problems, withThickness(1));
    EXPECT_FALSE(none.model);
    ASSERT_TRUE(none.snapshot);
    EXPECT_EQ(none.snapshot->problems, problems);
    EXPECT_TRUE(none.snapshot->geometries.empty());
    EXPECT_TRUE(none.nodeBones.empty());

    auto model = dielines::buildModel3d(std::make_shared<dielines::Dieline>(rect(0, 0, 1, 1)));
    const auto noPanel = dielines::prepareThickAnimatedSnapshot(model, problems, withThickness(1));
    // A model without panels is handed back as it came, though there is nothing to show for it.
    EXPECT_EQ(noPanel.model, model);
    EXPECT_EQ(noPanel.snapshot->problems, problems);
    EXPECT_TRUE(noPanel.snapshot->bones.empty());
    EXPECT_TRUE(noPanel.nodeBones.empty());
}

// A row of `panels` 10 x 50 panels, each hinged to the next.
std::shared_ptr<dielines::Dieline> panelRow(std::size_t panels)
{
    auto d = std::make_shared<dielines::Dieline>(rect(0, 0, 10.0f * float(panels), 50));
    std::shared_ptr<dielines::Crease> before;
    for (std::size_t i = 0; i < panels; ++i) {
        const float x0 = 10.0f * float(i), x1 = x0 + 10.0f;
        std::shared_ptr<dielines::Crease> after;
        if (i + 1 < panels) {
            after = dielines::makeCrease(d.get(), { x1, 0 }, { x1, 50 }, "");
            after->addKeyframe(0.0f, 0.0f);
            after->addKeyframe(1.0f, 10.0f);
        }
        auto panel = meshtest::addPanel(*d, std::to_string(i),
            { { x0, 0 }, { x1, 0 }, { x1, 50 }, { x0, 50 } }, { nullptr, after, nullptr, before });
        if (i == 0)
            d->basePanel = panel;
        before = after;
    }
    d->fixOrientation();
    return d;
}

// Skins name bones with 16 bits and keep each bone three times: a root, 7,282 panels and their
// two hinge bones per crease are the most that fit. One panel more gives no mesh, and says why.
TEST(ThickAnimatedSnapshot, tooManyBonesForTheSkinsLeaveNoMeshAndSayWhy)
{
    const quorvel::Problems problems { std::make_shared<quorvel::Problem>() };
    const auto fits = dielines::prepareThickAnimatedSnapshot(
        dielines::buildModel3d(panelRow(7282)), problems, withThickness(0));
    // This is 3 * 21845 = 65535 bones, so the highest index, 65534, fits in 16 bits. One more
    // panel adds itself and two hinges, three times over: 65544 bones, too many for the 65536
    // values.
    EXPECT_EQ(fits.snapshot->bones.size(), 3u * (1u + 7282u + 2u * 7281u));
    EXPECT_FALSE(fits.snapshot->geometries.empty());
    EXPECT_EQ(fits.snapshot->problems, problems);

    const auto past = dielines::prepareThickAnimatedSnapshot(
        dielines::buildModel3d(panelRow(7283)), problems, withThickness(0));
    EXPECT_TRUE(past.snapshot->geometries.empty());
    EXPECT_TRUE(past.nodeBones.empty());
    ASSERT_EQ(past.snapshot->problems.size(), 2u);
    // The new problem is appended, so those passed in keep their places.
    EXPECT_EQ(past.snapshot->problems[0], problems[0]);
    EXPECT_EQ(past.snapshot->problems[1]->code, quorvel::codes::kDielineTooComplex);
    EXPECT_EQ(past.snapshot->problems[1]->detail,
        "it folds into more than 21845 moving parts (a panel, or one side of a crease, each)");
}

// A canvas without width or height (or an unset one) has no texture span along that axis:
// the texture coordinates stay finite instead of dividing by zero.
class DegenerateCanvasTest : public ::testing::TestWithParam<dielines::Rect>
{
};

// The panels keep their size of 200 x 50 and only the canvas varies, so a division by its width or
// height is the one thing under test.
TEST_P(DegenerateCanvasTest, textureCoordinatesStayFinite)
{
    const auto result = thick(meshtest::hingedPair(90.0f, GetParam()), 1.0);
    ASSERT_EQ(result.snapshot->geometries.size(), 3u);
    std::size_t checked = 0;
    for (const auto &geometry : result.snapshot->geometries) {
        for (const quorvel::Vertex &vertex : geometry->vertices) {
            EXPECT_TRUE(std::isfinite(vertex.uv.x) && std::isfinite(vertex.uv.y));
            ++checked;
        }
    }
    // Guards against a pass with no vertices to look at.
    EXPECT_GT(checked, 0u);
}

// The boxes have no width, no height, neither, and the default values.
INSTANTIATE_TEST_SUITE_P(Canvases, DegenerateCanvasTest,
    ::testing::Values(rect(0, 0, 0, 50), rect(0, 0, 200, 0), rect(5, 5, 5, 5), dielines::Rect {}),
    [](const ::testing::TestParamInfo<dielines::Rect> &row) {
        // A parameter name may hold just letters, digits and underscores, so a box whose max lies
        // below its min gets a word instead of a size with a minus sign. The others read like 0x50
        // or 200x0.
        const dielines::Rect &box = row.param;
        if (box.max.x < box.min.x)
            return std::string("unset");
        return std::to_string(int(box.max.x - box.min.x)) + "x"
            + std::to_string(int(box.max.y - box.min.y));
    });

} // namespace
