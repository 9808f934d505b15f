// The dieline lines of a folded element on llvmpipe: cut and crease segments of every geometry
// of the posed snapshot in order, the profile's line styles, materials from the pipeline, and
// the lines drawn where the snapshot puts them.
#include "app/renderer/preview/QuorvelDieline3D.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "app/renderer/core/drawToFramebuffer.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/preview/VisualProfile.h"
#include "app/renderer/scene/LinesComponent.h"
#include "fold/engine/Snapshot.h"
#include "tests/app/renderer/support/PipelineGLTest.h"
#include "tests/fold/support/FixedEngine.h"
#include "toolbox/physical/units.h"

#include <gtest/gtest.h>

using namespace app::renderer;

namespace {

// Points per centimetre: the snapshot is posed from points into centimetres.
const float kPt = float(toolbox::physical::units::kPointsPerCentimeter);

// A geometry with the given cut and crease segments, each an index pair into its own points.
std::shared_ptr<quorvel::Geometry> geometryWith(
    const std::vector<glm::vec3> &cuts, const std::vector<glm::vec3> &creases)
{
    auto geometry = std::make_shared<quorvel::Geometry>();
    const auto fill = [](quorvel::LineSet &set, const std::vector<glm::vec3> &points) {
        // Stored in reverse, so the indices, not the storage order, decide the segments.
        set.points.assign(points.rbegin(), points.rend());
        set.skin.assign(points.size(), quorvel::VertexSkin { {}, { 1.0f, 0.0f, 0.0f, 0.0f } });
        for (std::uint32_t i = 0; i < points.size(); ++i)
            set.indices.push_back(std::uint32_t(points.size()) - 1 - i);
    };
    fill(geometry->outlineLines, cuts);
    fill(geometry->creaseLines, creases);
    return geometry;
}

std::shared_ptr<const app::model::ElementSnapshot> snapshotOf(
    std::vector<std::shared_ptr<quorvel::Geometry>> geometries)
{
    // One resting bone that carries every line, as the fold engine's skinned results have.
    auto snapshot = std::make_shared<quorvel::Snapshot>();
    snapshot->bones.push_back(std::make_shared<quorvel::Bone>());
    snapshot->animation = std::make_shared<quorvel::Animation>();
    snapshot->geometries = std::move(geometries);
    foldtest::FixedEngine engine(std::move(snapshot));
    return std::make_shared<app::model::ElementSnapshot>(engine, 1.0);
}

class QuorvelDieline3DTest : public qv::test::PipelineGLTest
{
protected:
    std::shared_ptr<VisualProfile> profile = VisualProfile::makeDefault();
};

TEST_F(QuorvelDieline3DTest, collectsEveryGeometrysSegmentsInOrder)
{
    const glm::vec3 a(0.0f), b(kPt, 0.0f, 0.0f), c(0.0f, kPt, 0.0f), d(kPt, kPt, kPt);
    QuorvelDieline3D dieline(snapshotOf({ geometryWith({ a, b }, { c, d }), geometryWith({}, {}),
                                 geometryWith({ c, d, a, b }, {}) }),
        profile);

    ASSERT_TRUE(dieline.cutLines());
    ASSERT_TRUE(dieline.creaseLines());
    EXPECT_EQ(dieline.components().size(), 2u);
    const auto cm = [](const glm::vec3 &p) { return p / kPt; };
    const std::vector<glm::vec3> cuts { cm(a), cm(b), cm(c), cm(d), cm(a), cm(b) };
    const std::vector<glm::vec3> creases { cm(c), cm(d) };
    ASSERT_EQ(dieline.cutLines()->points().size(), cuts.size());
    for (size_t i = 0; i < cuts.size(); ++i)
        EXPECT_LT(glm::distance(dieline.cutLines()->points()[i], cuts[i]), 1e-5f) << i;
    ASSERT_EQ(dieline.creaseLines()->points().size(), creases.size());
    for (size_t i = 0; i < creases.size(); ++i)
        EXPECT_LT(glm::distance(dieline.creaseLines()->points()[i], creases[i]), 1e-5f) << i;
    EXPECT_EQ(dieline.localTransform(), glm::mat4(1.0f));
}

// The styles of the visual profile: cuts solid, creases dashed, both 3 pixels, near-black.
TEST_F(QuorvelDieline3DTest, drawsInTheProfilesLineStylesWithThePipelinesMaterials)
{
    profile->creaseLineStyle.color = QColor(200, 0, 0);
    QuorvelDieline3D dieline(snapshotOf({ geometryWith({}, {}) }), profile);
    struct
    {
        const std::shared_ptr<LinesComponent> &lines;
        float width;
        float dash;
        QColor color;
    } const expected[] = { { dieline.cutLines(), 3.0f, 0.0f, QColor(10, 10, 10) },
        { dieline.creaseLines(), 3.0f, 0.5f, QColor(200, 0, 0) } };
    for (const auto &e : expected) {
        EXPECT_TRUE(e.lines->points().empty());
        EXPECT_FLOAT_EQ(e.lines->width(), e.width);
        EXPECT_FLOAT_EQ(e.lines->dash(), e.dash);
        EXPECT_FLOAT_EQ(e.lines->gap(), e.dash);
        EXPECT_FALSE(e.lines->material()) << "materials come with the pipeline";
    }

    dieline.onRendererChanged(pipeline);
    const auto other = std::make_shared<qv::test::TestPipeline>(backend());
    const auto first = dieline.cutLines()->material();
    dieline.onRendererChanged(other);
    EXPECT_NE(dieline.cutLines()->material(), first) << "new materials for a new pipeline";
    for (const auto &e : expected) {
        const auto material = std::dynamic_pointer_cast<ColorMaterialBase>(e.lines->material());
        ASSERT_TRUE(material);
        EXPECT_EQ(material->color, e.color);
    }
}

TEST_F(QuorvelDieline3DTest, theCutLinesAreDrawnWhereTheSnapshotPutsThem)
{
    // A horizontal cut across the middle of the orthographic frame, in points.
    auto dieline = std::make_shared<QuorvelDieline3D>(
        snapshotOf({ geometryWith(
            { glm::vec3(-0.8f * kPt, 0.0f, 0.0f), glm::vec3(0.8f * kPt, 0.0f, 0.0f) }, {}) }),
        profile);
    dieline->onRendererChanged(pipeline);
    frame->target = makeFramebuffer(QSize(32, 32));
    drawToFramebuffer(
        frame->target, frame,
        [&] {
            backend().clear(QColor(Qt::white), eClearFlags::Color);
            dieline->cutLines()->draw(frame, nullptr);
        },
        false);
    const QImage image = glContext().readPixels(frame->target);
    saveArtifact(image);
    EXPECT_LT(image.pixelColor(16, 16).red(), 40);
    EXPECT_EQ(image.pixelColor(16, 4), QColor(Qt::white));
}

} // namespace
