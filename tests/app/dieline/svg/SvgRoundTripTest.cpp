/*
 * Checks that a drawing exported to SVG and imported again comes back the same. A test builds a
 * DieDrawing, sends it through roundTrip and compares the result with the original, within the
 * tolerances of expectDrawing. The label test is different: it pins down which values the trip
 * rounds, trims or drops.
 */
#include "app/dieline/svg/SvgExport.h"
#include "app/dieline/svg/SvgImport.h"
#include "tests/app/dieline/svg/SvgTestSupport.h"

#include <gtest/gtest.h>

using namespace app::dieline::svg;
using quorvel::Anchor;
using quorvel::DieDrawing;
using svgtest::straight;

namespace {

DieDrawing roundTrip(const DieDrawing &drawing, const MarkerNames &names)
{
    // exportLayout takes a shared_ptr, so the drawing is copied and the caller's own object stays
    // untouched as the expected value. The same `names` must reach both calls, because the
    // importer finds the marked parts by the names the exporter wrote.
    const QByteArray svg = exportLayout(std::make_shared<const DieDrawing>(drawing), names);
    DieDrawing back;
    importLayout(svg, names, back);
    return back;
}

// Curves with mirrored joints (written as "s"), a gap, straight creases of every direction,
// labels with names and animations, and all four anchors.
DieDrawing richDrawing()
{
    DieDrawing drawing;
    drawing.width = 320.25;
    drawing.height = 180.5;
    // The first joint is mirrored: control2 (190, 30) reflected about the end (190, 50) gives
    // (190, 70), the control1 of the next curve.
    drawing.cuts.push_back(
        { straight(10, 10, 150, 10), { { 150, 10 }, { 170, 10 }, { 190, 30 }, { 190, 50 } },
            { { 190, 50 }, { 190, 70 }, { 170, 90 }, { 150, 90 } }, straight(150, 90, 10.125, 90.5),
            straight(10.125, 90.5, 10, 10) });
    // The pen jumps from x 210 to 220 inside one cut. It must come back as one path of two
    // segments, since expectDrawing compares the number of cuts.
    drawing.cuts.push_back({ straight(200, 20, 210, 20), straight(220, 20, 230, 25) });
    drawing.folds.push_back({ 90, "Lid", "", { straight(100, 10, 100, 90) } });
    drawing.folds.push_back({ -45.5, "dust flap", "0:0 1:-45.5", { straight(10, 50, 60, 50) } });
    drawing.folds.push_back({ 180, "", "", { straight(60, 60, 90, 80) } });
    // The angle has six significant digits, so it survives the rounding checked in
    // labelsKeepWhatTheCreaseLabelKeeps. The name needs XML escaping and non-ASCII text to
    // survive.
    drawing.folds.push_back({ 12.3457, "Ära ö / <&>", "", { straight(300, 170, 250, 120) } });
    drawing.bottom = Anchor { { 40, 30 }, "abc" };
    drawing.top = Anchor { { 40.5, 70.25 }, "" };
    drawing.front = Anchor { { 120, 30 }, "x & \"y\"" };
    drawing.back = Anchor { { 0, 180.5 }, "Ω" };
    return drawing;
}

TEST(SvgRoundTripTest, exportThenImportGivesTheSameDrawing)
{
    const DieDrawing drawing = richDrawing();
    svgtest::expectDrawing(roundTrip(drawing, {}), drawing);
}

TEST(SvgRoundTripTest, configuredNamesOnBothSides)
{
    MarkerNames names;
    setMarkerNames(names, DielineLayer, { QStringLiteral("Die line") });
    // With two names for one marker, the name the exporter writes must be one the importer
    // accepts.
    setMarkerNames(names, Bottom, { QStringLiteral("Base"), QStringLiteral("Floor") });
    setMarkerNames(names, Back, { QStringLiteral("Rear") });
    const DieDrawing drawing = richDrawing();
    svgtest::expectDrawing(roundTrip(drawing, names), drawing);
}

TEST(SvgRoundTripTest, labelsKeepWhatTheCreaseLabelKeeps)
{
    DieDrawing drawing;
    drawing.width = 100;
    drawing.height = 100;
    drawing.folds.push_back({ 33.3333333, "42", "", { straight(0, 0, 10, 0) } });
    drawing.folds.push_back({ 90, "  padded  ", " 0:0 1:90 ", { straight(0, 10, 10, 10) } });
    drawing.bottom = Anchor { { 5, 5 }, "  spaced  " };
    const DieDrawing back = roundTrip(drawing, {});
    ASSERT_EQ(back.folds.size(), 2u);
    EXPECT_DOUBLE_EQ(back.folds[0].angle, 33.3333); // six significant digits
    EXPECT_EQ(back.folds[0].name, ""); // an integer name is left out
    EXPECT_EQ(back.folds[1].name, "padded");
    EXPECT_EQ(back.folds[1].animation, "0:0 1:90");
    ASSERT_TRUE(back.bottom);
    EXPECT_EQ(back.bottom->parameters, "spaced");
}

TEST(SvgRoundTripTest, hugeCanvasReadsBack)
{
    DieDrawing drawing;
    drawing.width = 4e6;
    drawing.height = 2.5e6;
    // Coordinates this large would turn into exponents such as 4e+06 in a six-digit general
    // format, and must still read back within 1e-4.
    drawing.cuts.push_back({ straight(0, 0, 4e6, 2.5e6) });
    drawing.top = Anchor { { 2e6, 1e6 }, "" };
    svgtest::expectDrawing(roundTrip(drawing, {}), drawing);
}

} // namespace
