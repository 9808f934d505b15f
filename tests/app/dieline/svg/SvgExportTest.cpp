/*
 * Checks the SVG text written for a die drawing, from whole files compared byte for byte with
 * stored ones down to single path commands. Drawings are built in memory, exported with a table of
 * marker names and searched for the expected attributes. Some results are also handed to
 * rsvg-convert, to show that a separate renderer accepts them. The path cases call writePathData
 * directly, without a drawing around the segments.
 */
#include "app/dieline/svg/SvgExport.h"
#include "tests/app/dieline/svg/SvgTestSupport.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

using namespace app::dieline::svg;
using quorvel::Anchor;
using quorvel::CubicSegment;
using quorvel::DieDrawing;
using quorvel::Fold;

using svgtest::expectRenders;
using svgtest::readData;
using svgtest::straight;

// Stands outside the unnamed namespace because other test files call it too. An ASSERT in here
// ends only this function, not the test that called it. The SVG and its PNG are put in the private
// test folder under the given name, so two calls with one name overwrite each other's files.
void svgtest::expectRenders(const QByteArray &svg, const QString &name)
{
    const QString path = qv::test::privateRoot() + QLatin1Char('/') + name;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(svg);
    // Closing writes out what is still buffered; the converter, a process of its own, could
    // otherwise read a file that is cut short.
    file.close();
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"),
        { QStringLiteral("-o"), path + QStringLiteral(".png"), path });
    ASSERT_TRUE(rsvg.waitForStarted(qv::test::kPatienceMs))
        << "rsvg-convert is missing (package librsvg2-bin)";
    ASSERT_TRUE(rsvg.waitForFinished(60000));
    // The exit code means something only after a normal exit, so a crash is checked for first.
    EXPECT_EQ(rsvg.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
}

namespace {

class SvgExportTest : public ::testing::Test
{
protected:
    // Fixes the application version, so that the comparison with the stored files cannot vary with
    // it.
    void SetUp() override { QCoreApplication::setApplicationVersion(QStringLiteral("3.4.4")); }
};

// A tray: outline with a rounded corner, two creases (one animated) and every anchor.
DieDrawing sampleDrawing()
{
    DieDrawing drawing;
    drawing.width = 200;
    drawing.height = 100.5;
    // Each segment starts where the one before ends and the last returns to (10, 10), which makes
    // the outline one closed path. The short slit after it is a cut of its own.
    drawing.cuts.push_back(
        { straight(10, 10, 150, 10), { { 150, 10 }, { 170, 10 }, { 190, 30 }, { 190, 50 } },
            { { 190, 50 }, { 190, 70 }, { 170, 90 }, { 150, 90 } }, straight(150, 90, 10, 90),
            straight(10, 90, 10, 10) });
    drawing.cuts.push_back({ straight(60, 40, 70, 45.25) });
    drawing.folds.push_back({ 90, "Lid", "", { straight(100, 10, 100, 90) } });
    drawing.folds.push_back({ -45.5, "dust flap", "0:0 1:-45.5", { straight(10, 50, 60, 50) } });
    drawing.bottom = Anchor { { 40, 30 }, "abc" };
    drawing.top = Anchor { { 40, 70 }, "" };
    // The ampersand has to be escaped in the output, or the file would not be well-formed XML.
    drawing.front = Anchor { { 120, 30 }, "x & y" };
    drawing.back = Anchor { { 120, 70 }, "" };
    return drawing;
}

TEST_F(SvgExportTest, emptyDrawingGivesHeaderRootAndEmptyGroup)
{
    DieDrawing drawing;
    drawing.width = 612;
    drawing.height = 792;
    const QByteArray svg = exportLayout(std::make_shared<const DieDrawing>(drawing), {});
    // The bytes are compared, so a change in spacing or attribute order fails here just as a
    // changed value does.
    EXPECT_EQ(svg, readData("empty-export.svg"));
    expectRenders(svg, QStringLiteral("empty.svg"));
}

TEST_F(SvgExportTest, sampleDrawingMatchesGoldenFileAndRenders)
{
    const auto drawing = std::make_shared<const DieDrawing>(sampleDrawing());
    const DieDrawing before = *drawing;
    const QByteArray svg = exportLayout(drawing, {});
    EXPECT_EQ(svg, readData("sample-export.svg"));
    EXPECT_EQ(*drawing, before); // the export works on its own copy
    expectRenders(svg, QStringLiteral("sample.svg"));
}

TEST_F(SvgExportTest, configuredNamesNameLayerAndSquares)
{
    MarkerNames names;
    setMarkerNames(names, DielineLayer, { QStringLiteral("My dieline") });
    setMarkerNames(names, Bottom, { QStringLiteral("Base"), QStringLiteral("Floor") });
    DieDrawing drawing;
    drawing.width = 10;
    drawing.height = 10;
    drawing.bottom = Anchor { { 5, 5 }, "abc" };
    const QString svg
        = QString::fromUtf8(exportLayout(std::make_shared<const DieDrawing>(drawing), names));
    // The configured layer name replaces the root's id with its blank kept, while the inner group
    // keeps the default name.
    EXPECT_TRUE(svg.contains(QStringLiteral("<svg id=\"My dieline\" version=\"1.1\"")));
    EXPECT_TRUE(svg.contains(QStringLiteral("<g serif:id=\"Quorvel\"")));
    // Only the first configured name is written, followed by the anchor's parameters. The id is
    // the escaped form, "Base_abc", and the other attributes hold the plain text. The square has a
    // side of 10 around the anchor: 5 - 10 / 2 = 0 on both axes.
    EXPECT_TRUE(svg.contains(QStringLiteral(
        "<rect quorvel:name=\"Base abc\" serif:id=\"Base abc\" data-name=\"Base abc\" "
        "id=\"Base_abc\" x=\"0.00000000\" y=\"0.00000000\" width=\"10.00000000\" "
        "height=\"10.00000000\"/>")))
        << svg.toStdString();
}

TEST_F(SvgExportTest, canvasSizesNeverUseExponents)
{
    // The common %g format would write 2e+06 for the third width and 5e-05 for the last height.
    // Long fractions are shortened and lose their trailing zeros, so 841.8898 becomes 841.89,
    // while 1234567.5 keeps its digits.
    struct
    {
        double width;
        double height;
        const char *attributes;
    } cases[] = {
        { 612, 792, "width=\"612pt\" height=\"792pt\" viewBox=\"0 0 612 792\"" },
        { 595.2756, 841.8898,
            "width=\"595.276pt\" height=\"841.89pt\" viewBox=\"0 0 595.276 841.89\"" },
        { 2e6, 1234567.5,
            "width=\"2000000pt\" height=\"1234567.5pt\" viewBox=\"0 0 2000000 1234567.5\"" },
        { 0.5, 0.00005, "width=\"0.5pt\" height=\"0.00005pt\" viewBox=\"0 0 0.5 0.00005\"" },
    };
    for (const auto &c : cases) {
        DieDrawing drawing;
        drawing.width = c.width;
        drawing.height = c.height;
        const QByteArray svg = exportLayout(std::make_shared<const DieDrawing>(drawing), {});
        EXPECT_TRUE(svg.contains(c.attributes)) << svg.toStdString();
    }
}

TEST_F(SvgExportTest, namesLoseCharactersThatXmlCannotHold)
{
    DieDrawing drawing;
    drawing.width = 100;
    drawing.height = 100;
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and "d" is one. XML 1.0 cannot hold this control character even as a reference, so it is
    // dropped and the fold is named "90 Lid".
    drawing.folds.push_back({ 90,
        std::string("Li\x01"
                    "d"),
        "", { straight(0, 0, 10, 0) } });
    const QByteArray svg = exportLayout(std::make_shared<const DieDrawing>(drawing), {});
    EXPECT_TRUE(svg.contains("quorvel:name=\"90 Lid\"")) << svg.toStdString();
    expectRenders(svg, QStringLiteral("control.svg"));
}

struct PathCase
{
    const char *what;
    quorvel::Path segments;
    const char *data;
};

void PrintTo(const PathCase &c, std::ostream *out) { *out << c.what; }

class WritePathDataTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(WritePathDataTest, writesShortestCommands)
{
    EXPECT_EQ(writePathData(GetParam().segments).toStdString(), GetParam().data);
}

// The last handle runs from (20, 10) to (20, 20), so a smooth successor has its first handle near
// (20, 30).
const CubicSegment kCurve { { 0, 0 }, { 10, 0 }, { 20, 10 }, { 20, 20 } };
// Continues kCurve: its first handle mirrors the previous outgoing one within a point.
const CubicSegment kSmooth { { 20, 20 }, { 20, 30.5 }, { 30, 40 }, { 40, 40 } };
// The first handle is 2 points away from the mirrored (20, 30), too far for the smooth command.
const CubicSegment kKinked { { 20, 20 }, { 22, 30 }, { 30, 40 }, { 40, 40 } };

// Relative and absolute forms compete on length, and a tie goes to the relative one: h100 beats
// H100, but H0 is shorter than h-100. A minus sign also separates numbers, which saves the comma
// in "l-5.00000000-2.50000000". The short s command needs a curve directly before it, so a curve
// after a line or a move is written with c even if its handle would fit. A gap of 0.05 points is
// joined, while one of 0.2 starts again with M.
INSTANTIATE_TEST_SUITE_P(Paths, WritePathDataTest,
    ::testing::Values(PathCase { "empty", {}, "" },
        PathCase { "rectangle",
            { straight(0, 0, 100, 0), straight(100, 0, 100, 50), straight(100, 50, 0, 50),
                straight(0, 50, 0, 0) },
            "M0.00000000,0.00000000h100.00000000v50.00000000H0.00000000V0.00000000" },
        PathCase { "diagonal", { straight(100, 100, 95, 97.5) },
            "M100.00000000,100.00000000l-5.00000000-2.50000000" },
        PathCase { "absolute line shorter", { straight(100, 100, 1, 2) },
            "M100.00000000,100.00000000L1.00000000,2.00000000" },
        PathCase { "smooth curve", { kCurve, kSmooth },
            "M0.00000000,0.00000000c10.00000000,0.00000000,20.00000000,10.00000000,"
            "20.00000000,20.00000000s10.00000000,20.00000000,20.00000000,20.00000000" },
        PathCase { "kinked curve", { kCurve, kKinked },
            "M0.00000000,0.00000000c10.00000000,0.00000000,20.00000000,10.00000000,"
            "20.00000000,20.00000000c2.00000000,10.00000000,10.00000000,20.00000000,"
            "20.00000000,20.00000000" },
        PathCase { "curve after line", { straight(20, 0, 20, 20), kSmooth },
            "M20.00000000,0.00000000v20.00000000c0.00000000,10.50000000,10.00000000,"
            "20.00000000,20.00000000,20.00000000" },
        PathCase { "curve after move",
            { kCurve, { { 20, 20.5 }, { 20, 30.5 }, { 30, 40 }, { 40, 40 } } },
            "M0.00000000,0.00000000c10.00000000,0.00000000,20.00000000,10.00000000,"
            "20.00000000,20.00000000M20.00000000,20.50000000c0.00000000,10.00000000,"
            "10.00000000,19.50000000,20.00000000,19.50000000" },
        PathCase { "small gap joined", { straight(0, 0, 10, 0), straight(10.03, 0.04, 20, 0.04) },
            "M0.00000000,0.00000000h10.00000000h10.00000000" },
        PathCase { "gap moves", { straight(0, 0, 10, 0), straight(10.2, 0, 20, 0) },
            "M0.00000000,0.00000000h10.00000000M10.20000000,0.00000000h9.80000000" }),
    [](const ::testing::TestParamInfo<PathCase> &row) {
        // GoogleTest allows only letters, digits and underscores in these names and needs them to
        // be unique: "curve after line" becomes "curve_after_line", and two cases that differ only
        // in punctuation would clash.
        std::string name = row.param.what;
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
