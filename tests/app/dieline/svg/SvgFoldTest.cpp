// Dielines drawn as the common editors and generators write them fold at their drawn size:
// imported, then folded the way the batch fold and the file package do it, through an element
// of a document and its geometry (posed at the element's fold progress, in centimetres).

#include "app/dieline/svg/SvgImport.h"
#include "app/model/DieDrawing.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/model/registerModelTypes.h"
#include "fold/engine/Snapshot.h"
#include "fold/problems/catalogue.h"
#include "tests/app/dieline/svg/SvgTestSupport.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <gtest/gtest.h>

#include <QUndoStack>

#include <algorithm>
#include <array>
#include <string>

namespace {

struct FoldCase
{
    const char *file;
    std::size_t cuts, folds;
    double canvas[2]; // cm, the document's page
    std::array<double, 3> size; // cm: folded width, depth and height
};

void PrintTo(const FoldCase &c, std::ostream *out) { *out << c.file; }

class SvgFoldTest : public ::testing::TestWithParam<FoldCase>
{
};

// The folded model of `drawing`, with no board thickness (the batch fold's default).
app::model::ElementSnapshotPtr fold(const std::shared_ptr<quorvel::DieDrawing> &drawing)
{
    app::model::registerModelTypes();
    auto document = std::make_shared<app::model::QuorvelDocument>(
        toolbox::qt::model::UndoStackPtr(new QUndoStack));
    const auto element = app::model::createQuorvelElement(document.get());
    element->dieline()->setDieline(drawing);
    element->set_thickness({ 0.0, toolbox::physical::units::Points });
    document->model()->elementsList()->append(element);
    const auto [snapshot, computing] = document->geometryManager()->snapshot(element, true);
    EXPECT_FALSE(computing);
    return snapshot;
}

TEST_P(SvgFoldTest, foldsWithoutProblemsToItsDrawnSize)
{
    const FoldCase &c = GetParam();
    const QByteArray data = svgtest::readData(c.file);
    const auto drawing = std::make_shared<quorvel::DieDrawing>();
    ::testing::internal::CaptureStdout();
    app::dieline::svg::importLayout(data, {}, *drawing, QString::fromLatin1(c.file));
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
    EXPECT_EQ(drawing->cuts.size(), c.cuts);
    EXPECT_EQ(drawing->folds.size(), c.folds);
    EXPECT_TRUE(drawing->bottom);
    const double pointsPerCm = 72.0 / 2.54;
    EXPECT_NEAR(drawing->width, c.canvas[0] * pointsPerCm, 1e-6);
    EXPECT_NEAR(drawing->height, c.canvas[1] * pointsPerCm, 1e-6);

    const app::model::ElementSnapshotPtr snapshot = fold(drawing);
    ASSERT_TRUE(snapshot);
    for (const auto &problem : snapshot->problems())
        EXPECT_EQ(problem->code, 0) << problem->title;
    const auto &box = snapshot->boundingBox();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(box[axis + 3] - box[axis], c.size[axis], 1e-3) << "axis " << axis;
    svgtest::expectRenders(data, QString::fromLatin1(c.file));
}

INSTANTIATE_TEST_SUITE_P(Dielines, SvgFoldTest,
    ::testing::Values(
        // A millimetre document with layers: a tray with a 60 x 40 mm base and 20 mm walls,
        // crease dashes set on the crease layer, a hidden dimensions layer across the outline.
        FoldCase { "tray-inkscape.svg", 1, 4, { 12, 10 }, { 6, 4, 2 } },
        // A generator's sheet of 0.1 mm units with .cut and .crease classes, a guide rectangle
        // without stroke and fill around the outline and a hidden dimensions group: a channel
        // of 30, 50 and 30 mm panels, 40 mm long, folded up from the middle one.
        FoldCase { "channel-generator.svg", 4, 2, { 14, 6 }, { 5, 4, 3 } },
        // An ungrouped letter page of px (96 to the inch), solid paths with
        // stroke-dasharray:none: a tray with a 2 x 1 in base and 0.5 in walls.
        FoldCase { "tray-solid-paths.svg", 4, 4, { 21.59, 27.94 }, { 5.08, 2.54, 1.27 } }),
    [](const ::testing::TestParamInfo<FoldCase> &row) {
        std::string name = row.param.file;
        name = name.substr(0, name.find('.'));
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

// A tray with a 100 x 60 mm base and 20 mm walls, drawn in millimetres as drawing programs
// write it: plain, and with parts of it drawn as clones ("use") in the ways they make them.
// Each folds as the plain drawing does, to 10 x 6 x 2 cm, without a word.
class SvgCloneFoldTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(SvgCloneFoldTest, foldsToThePlainDrawingsSize)
{
    const auto read = [](const char *file) {
        const auto drawing = std::make_shared<quorvel::DieDrawing>();
        ::testing::internal::CaptureStdout();
        app::dieline::svg::importLayout(
            svgtest::readData(file), {}, *drawing, QString::fromLatin1(file));
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
        return drawing;
    };
    const auto plain = read("tray-plain.svg");
    const auto cloned = read(GetParam());
    EXPECT_EQ(cloned->cuts.size(), plain->cuts.size());
    EXPECT_EQ(cloned->folds.size(), plain->folds.size());
    EXPECT_TRUE(cloned->bottom);

    const app::model::ElementSnapshotPtr reference = fold(plain);
    const app::model::ElementSnapshotPtr snapshot = fold(cloned);
    ASSERT_TRUE(reference && snapshot);
    for (const auto &problem : reference->problems())
        EXPECT_EQ(problem->code, 0) << "plain " << problem->title;
    for (const auto &problem : snapshot->problems())
        EXPECT_EQ(problem->code, 0) << problem->title;
    const std::array<double, 3> size = { 10, 6, 2 };
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(
            reference->boundingBox()[axis + 3] - reference->boundingBox()[axis], size[axis], 1e-3)
            << "plain, axis " << axis;
        EXPECT_NEAR(
            snapshot->boundingBox()[axis + 3] - snapshot->boundingBox()[axis], size[axis], 1e-3)
            << "axis " << axis;
    }
    svgtest::expectRenders(svgtest::readData(GetParam()), QString::fromLatin1(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Trays, SvgCloneFoldTest,
    ::testing::Values(
        // The right crease a clone of the left one, moved by its transform.
        "tray-clone-crease.svg",
        // The right wall's three cuts a mirrored clone of the left wall's group.
        "tray-clone-cuts.svg",
        // The side walls' cuts one symbol with a view box drawn twice, x and y and the clone's
        // own size placing it, the stroke coming from each clone.
        "tray-symbol.svg",
        // Clones of clones kept in the definitions, each with a transform and x.
        "tray-clone-chain.svg",
        // The drawing in a group scaled by two, a clone inside it.
        "tray-clone-scaled.svg"),
    [](const ::testing::TestParamInfo<const char *> &row) {
        std::string name = row.param;
        name = name.substr(0, name.find('.'));
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

// A 150 x 100 pt sheet creased at x = 100 whose right edge ends at (150.05, 99.96), 0.064 pt
// beside the start of the top edge at (150, 100): the two ends are joined with one warning,
// and the sheet folds as the closed one does.
TEST(SvgFoldNearMiss, foldsLikeTheClosedSheetWithOneHangingElementFixed)
{
    const QByteArray nearMiss = svgtest::readData("near-miss-sheet.svg");
    ASSERT_TRUE(nearMiss.contains("L150.05,0.04"));
    const QByteArray closed = QByteArray(nearMiss).replace("L150.05,0.04", "L150,0");

    const auto folded = [](const QByteArray &data) {
        const auto drawing = std::make_shared<quorvel::DieDrawing>();
        app::dieline::svg::importLayout(data, {}, *drawing);
        return fold(drawing);
    };
    const app::model::ElementSnapshotPtr repaired = folded(nearMiss);
    const app::model::ElementSnapshotPtr reference = folded(closed);
    ASSERT_TRUE(repaired && reference);

    const auto shown = app::problems::filterCoded(repaired->problems());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(app::problems::describe(shown[0]).name, QStringLiteral("Hanging element fixed"));
    EXPECT_TRUE(app::problems::filterCoded(reference->problems()).empty());
    EXPECT_EQ(repaired->rawSnapshot()->bones.size(), reference->rawSnapshot()->bones.size());
    // The right panel leans out by 0.05 pt at most: 0.002 cm.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(repaired->boundingBox()[i], reference->boundingBox()[i], 0.002) << i;
}

} // namespace
