// What the import makes of the root's size and of the shapes' styles: true size for physical
// units, styles resolved as SVG draws them, elements known by namespace and local name.

#include "app/dieline/svg/SvgImport.h"

#include "tests/app/dieline/svg/SvgTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace app::dieline::svg;
using quorvel::Anchor;
using quorvel::DieDrawing;
using svgtest::importText;
using svgtest::straight;

namespace {

const double kMm = 72.0 / 25.4;

// ---- The root's width and height.

struct UnitCase
{
    const char *what;
    const char *size; // width and height attributes of the root
    double scale; // points per view-box unit, worked out from the size
};

void PrintTo(const UnitCase &c, std::ostream *out) { *out << c.what; }

class RootUnitTest : public ::testing::TestWithParam<UnitCase>
{
};

// The 200 x 100 view box starts at (-20, 10); a line runs across it from corner to corner and
// the Front circle sits at (30, 35), 50 and 25 units into the box.
TEST_P(RootUnitTest, scalesViewBoxCoordinatesAndAnchorsToPoints)
{
    const UnitCase &c = GetParam();
    const DieDrawing drawing = importText(
        QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='-20 10 200 100' ") + c.size
        + "><line x1='-20' y1='10' x2='180' y2='110'/><circle id='Front' cx='30' cy='35' "
          "r='5'/></svg>");
    const double k = c.scale;
    EXPECT_NEAR(drawing.width, 200 * k, 1e-9);
    EXPECT_NEAR(drawing.height, 100 * k, 1e-9);
    ASSERT_EQ(drawing.cuts.size(), 1u);
    svgtest::expectPath(drawing.cuts[0], { straight(0, 100 * k, 200 * k, 0) });
    svgtest::expectAnchor(drawing.front, Anchor { { 50 * k, 75 * k }, "" });
}

INSTANTIATE_TEST_SUITE_P(Sizes, RootUnitTest,
    ::testing::Values(UnitCase { "mm", "width='200mm' height='100mm'", kMm },
        UnitCase { "cm", "width='10cm' height='5cm'", kMm / 2 },
        UnitCase { "in", "width='4in' height='2in'", 1.44 },
        UnitCase { "pt", "width='200pt' height='100pt'", 1 },
        UnitCase { "ptScaled", "width='400pt' height='200pt'", 2 },
        UnitCase { "pc", "width='50pc' height='25pc'", 3 },
        UnitCase { "px", "width='800px' height='400px'", 1 },
        UnitCase { "noUnit", "width='800' height='400'", 1 },
        UnitCase { "percent", "width='100%' height='100%'", 1 }, UnitCase { "missing", "", 1 },
        UnitCase { "widthOnly", "width='200mm'", kMm },
        UnitCase { "heightOnly", "height='5cm'", kMm / 2 },
        UnitCase { "inchesAndPercent", "width='4in' height='100%'", 1.44 },
        // As SVG shows it: the whole box fits, by the smaller of the two scales.
        UnitCase { "aspectDiffers", "width='4in' height='4in'", 1.44 },
        UnitCase { "unreadable", "width='wide' height='-5mm'", 1 }),
    [](const ::testing::TestParamInfo<UnitCase> &row) { return row.param.what; });

// ---- Styles.

// The shapes of a style case are lines from (0, y) whose length names them.
std::string describe(const DieDrawing &drawing)
{
    std::string text = "cuts";
    const auto length = [](const quorvel::Path &path) {
        return path.empty() ? std::string("empty")
                            : std::to_string(int(std::lround(path.back().end.x)));
    };
    for (const quorvel::Path &cut : drawing.cuts)
        text += " " + length(cut);
    text += " | folds";
    for (const quorvel::Fold &fold : drawing.folds)
        text += " " + length(fold.segments);
    if (drawing.bottom)
        text += " | bottom " + std::to_string(int(std::lround(drawing.bottom->point.x))) + ","
            + std::to_string(int(std::lround(drawing.bottom->point.y)));
    return text;
}

struct StyleCase
{
    const char *what;
    const char *shapes; // inside a root with the view box 0 0 100 100
    const char *drawing; // as describe() tells it
    const char *warning; // a text the log must hold, or null for no warning
};

void PrintTo(const StyleCase &c, std::ostream *out) { *out << c.what; }

class ShapeStyleTest : public ::testing::TestWithParam<StyleCase>
{
};

TEST_P(ShapeStyleTest, cutsCreasesAndAnchorsFollowTheResolvedStyle)
{
    const StyleCase &c = GetParam();
    ::testing::internal::CaptureStdout();
    const DieDrawing drawing
        = importText(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>")
            + c.shapes + "</svg>");
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(describe(drawing), c.drawing);
    if (c.warning)
        EXPECT_NE(log.find(c.warning), std::string::npos) << log;
    else
        EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Styles, ShapeStyleTest,
    ::testing::Values(
        StyleCase { "presentationAttribute",
            "<path d='M0 10H1' stroke='#000' stroke-dasharray='4 2'/><path d='M0 20H2'/>",
            "cuts 2 | folds 1", nullptr },
        StyleCase { "groupStyle",
            "<g stroke='#000' style='stroke-dasharray:4,2'><path d='M0 10H1'/>"
            "<path d='M0 20H2' style='stroke-dasharray:none'/></g><path d='M0 30H3'/>",
            "cuts 2 3 | folds 1", nullptr },
        StyleCase { "classRule",
            "<style>.fold{stroke-dasharray:6 3} .cut{stroke:#000;fill:none}</style>"
            "<path class='cut' d='M0 10H1'/><path class='cut fold' d='M0 20H2'/>",
            "cuts 1 | folds 2", nullptr },
        StyleCase { "idRule",
            "<defs><style>#lid{stroke-dasharray:2}</style></defs>"
            "<path id='lid' d='M0 10H1'/><path id='lid2' d='M0 20H2'/>",
            "cuts 2 | folds 1", nullptr },
        // Attribute, then class rule, then id rule, then style attribute; inherited values
        // lose to the shape's own, wherever they come from.
        StyleCase { "precedence",
            "<style>.a{stroke-dasharray:none} #p2, #p3{stroke-dasharray:3}</style>"
            "<path class='a' stroke-dasharray='3' d='M0 10H1'/>"
            "<path id='p2' class='a' d='M0 20H2'/>"
            "<path id='p3' class='a' style='stroke-dasharray:none' d='M0 30H3'/>"
            "<g stroke-dasharray='3'><path d='M0 40H4'/><path class='a' d='M0 50H5'/></g>",
            "cuts 1 3 5 | folds 2 4", nullptr },
        StyleCase { "dashLists",
            "<path stroke-dasharray='none' d='M0 10H1'/><path stroke-dasharray='' d='M0 20H2'/>"
            "<path style='stroke-dasharray:0, 0' d='M0 30H3'/>"
            "<path stroke-dasharray='4 -2' d='M0 40H4'/><path stroke-dasharray='0 1' d='M0 50H5'/>"
            "<path style='stroke-dasharray:1.5mm' d='M0 60H6'/>",
            "cuts 1 2 3 4 | folds 5 6", nullptr },
        StyleCase { "invisibleShapes",
            "<path fill='none' d='M0 10H1'/><path fill='none' stroke='#000' d='M0 20H2'/>"
            "<path stroke='none' d='M0 30H3'/><g fill='none'><path d='M0 40H4'/>"
            "<path stroke='red' d='M0 50H5'/></g>"
            "<rect id='Bottom' fill='none' stroke='NONE' x='0' y='0' width='4' height='4'/>"
            "<style>.guide{fill:none;stroke:none}</style>"
            "<path class='guide' stroke='#000' d='M0 60H6'/>",
            "cuts 2 3 5 | folds", nullptr },
        StyleCase { "hiddenLayers",
            "<g style='display:none'><path stroke='#000' d='M0 10H1'/><g display='inline'>"
            "<path d='M0 20H2'/></g><rect id='Bottom' x='0' y='0' width='4' height='4'/></g>"
            "<style>#dims{display:none}</style><g id='dims'><path d='M0 30H3'/></g>"
            "<g><path d='M0 40H4'/><rect id='Bottom 2' x='10' y='10' width='4' height='4'/></g>",
            "cuts 4 | folds | bottom 12,88", nullptr },
        // A clone's style is inherited by what it refers to, whose own values win: the dash
        // that makes a crease comes from the clone, the layer around it, or the original.
        StyleCase { "clonesPassTheirStyleOn",
            "<defs><path id='c' d='M0 10H1'/><path id='d' d='M0 20H2' stroke-dasharray='none'/>"
            "</defs><use href='#c' stroke-dasharray='4'/><use href='#c' y='5'/>"
            "<use href='#d' style='stroke-dasharray:4'/>"
            "<g stroke-dasharray='3'><use href='#e'/></g><path id='e' d='M0 30H3'/>",
            "cuts 1 2 3 | folds 1 3", nullptr },
        // Symbols and definitions are drawn through clones only; a clone that is hidden or
        // never drawn is not followed, whatever it refers to.
        StyleCase { "symbolsAndDefinitionsOnlyThroughClones",
            "<symbol id='s'><path d='M0 10H1'/></symbol><use href='#s'/><use href='#s' x='3'/>"
            "<use href='#nothing' display='none'/><defs><use href='#nowhere'/></defs>"
            "<g style='display:none'><use href='#x'/></g><a><path d='M0 20H2'/></a>",
            "cuts 1 4 2 | folds", nullptr },
        // What SVG would draw and the reader does not read is named, once for each kind;
        // labels, pictures and other programs' elements are not.
        StyleCase { "unreadElementsAreNamed",
            "<foreignObject><path d='M0 10H1'/></foreignObject><Path d='M0 20H2'/>"
            "<Path d='M0 30H3'/><g display='none'><foo/></g><text>label</text>"
            "<o:data xmlns:o='urn:other'/><path d='M0 40H4'/>",
            "cuts 4 | folds",
            "SVG file 'test.svg': 2 'Path' element(s), the first on line 1, are not read: what "
            "they draw is no part of the dieline" },
        // An unread rule may be what strokes the shape: it stays, and the rule is named.
        StyleCase { "unreadRuleKeepsUnpaintedShapes",
            "<style>g > .c { stroke: #000 } .c{fill:none}</style>"
            "<g><path class='c' d='M0 10H1'/></g><g style='display:none'><path d='M0 20H2'/></g>",
            "cuts 1 | folds",
            "SVG file 'test.svg': the style rule 'g > .c' is not applied (only element, class "
            "and id selectors are read); shapes without stroke and fill are kept as part of the "
            "dieline" }),
    [](const ::testing::TestParamInfo<StyleCase> &row) { return row.param.what; });

// ---- Namespaces.

TEST(SvgImportStyleTest, prefixedRootAndElementsAreRead)
{
    const DieDrawing drawing = importText(
        "<svg:svg xmlns:svg='http://www.w3.org/2000/svg' xmlns:o='urn:other' width='100mm' "
        "height='50mm' viewBox='0 0 100 50'><svg:style>.fold{stroke-dasharray:2 1}</svg:style>"
        "<svg:g stroke='#000' fill='none'><svg:rect x='10' y='10' width='80' height='30'/>"
        "<svg:line class='fold' id='-90 Lid' x1='50' y1='10' x2='50' y2='40'/>"
        "<svg:circle id='Bottom' cx='30' cy='25' r='2'/><o:path d='M0 0H100'/></svg:g>"
        "</svg:svg>");
    const auto mm = [](double x, double y) { return quorvel::Point2 { x * kMm, y * kMm }; };
    DieDrawing expected;
    expected.width = 100 * kMm;
    expected.height = 50 * kMm;
    expected.cuts
        = { svgtest::polyline({ mm(10, 40), mm(90, 40), mm(90, 10), mm(10, 10), mm(10, 40) }) };
    expected.folds = { { -90, "Lid", "", { straight(50 * kMm, 40 * kMm, 50 * kMm, 10 * kMm) } } };
    expected.bottom = Anchor { mm(30, 25), "" };
    svgtest::expectDrawing(drawing, expected);
}

} // namespace
