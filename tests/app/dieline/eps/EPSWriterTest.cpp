/*
 * Pins the PostScript text that a die drawing turns into, line by line and in order. The first
 * group passes drawings and two colour names through layoutToEps; the second drives an EPSWriter
 * by hand to show the state it keeps between calls: width, cap, join, dash, colour and the open
 * path. Output is cut into lines first, so a test can compare the tail of the list from a fixed
 * offset. Those offsets rest on an eight-line header, so a line added there shifts the
 * expectations that follow.
 */
#include "app/dieline/eps/EPSWriter.h"
#include "app/dieline/eps/layoutToEps.h"
#include "fold/engine/DieDrawing.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QList>

using app::dieline::eps::EPSWriter;
using app::dieline::eps::layoutToEps;

namespace {

// The procedure turns the tint on the stack into four CMYK values: "dup c mul exch" leaves a
// product beneath the tint, and the last multiplication uses the tint up. With tint 1 the stack
// ends as 0 0.949996 0.919997 0, the components the header lists for Cut.
const char *const kCutSeparation
    = "[/Separation (Cut) /DeviceCMYK { dup 0 mul exch dup 0.949996 mul exch dup 0.919997 mul "
      "exch 0 mul } ] setcolorspace 1 setcolor";
const char *const kCreaseSeparation
    = "[/Separation (Crease) /DeviceCMYK { dup 0.650004 mul exch dup 0 mul exch dup 1 mul exch 0 "
      "mul } ] setcolorspace 1 setcolor";

QList<QByteArray> linesOf(const QByteArray &eps)
{
    // split gives an empty piece after the closing newline, and removeLast drops it. EXPECT does
    // not stop the function, so for output without that newline the failure is recorded and the
    // last real line is dropped instead.
    EXPECT_TRUE(eps.endsWith('\n'));
    QList<QByteArray> lines = eps.split('\n');
    lines.removeLast();
    return lines;
}

quorvel::CubicSegment straight(double x0, double y0, double x1, double y1)
{
    // The control points sit on the two ends, so straight(10, 10, 190, 10) is expected as "10 10
    // 190 10 190 10 curveto", with the start left to moveto or to the curve before.
    return { { x0, y0 }, { x0, y0 }, { x1, y1 }, { x1, y1 } };
}

std::vector<QByteArray> asVector(const QList<QByteArray> &lines)
{
    return std::vector<QByteArray>(lines.begin(), lines.end());
}

TEST(LayoutToEps, writesTheDielineWithSpotColoursAndSharedPaths)
{
    quorvel::DieDrawing drawing;
    drawing.width = 200;
    drawing.height = 100;
    // Each side starts where the one before it ends, so the rectangle needs one moveto, four
    // curveto lines and one stroke.
    drawing.cuts = { { straight(10, 10, 190, 10), straight(190, 10, 190, 90),
        straight(190, 90, 10, 90), straight(10, 90, 10, 10) } };
    drawing.folds = { quorvel::Fold { 90, "", "", { straight(100, 10, 100, 90) } } };

    const QList<QByteArray> lines = linesOf(layoutToEps(drawing, "Cut", "Crease"));
    // ASSERT, because the indexing and begin() + 2 below need the lines to exist. The 25 are eight
    // of header, four of page and line state, seven for the cuts with their colour and six for the
    // crease with its dash, cap and colour.
    ASSERT_EQ(lines.size(), 25);
    EXPECT_EQ(lines[0], "%!PS-Adobe-3.0 EPSF-3.0");
    EXPECT_TRUE(lines[1].startsWith("%%Creator: ")) << lines[1].constData();
    const std::vector<QByteArray> rest(lines.begin() + 2, lines.end());
    // The header names Crease ahead of Cut although the cuts are drawn first. The Creator line
    // stays out of this list because just its prefix is fixed.
    const std::vector<QByteArray> expected = { "%%BoundingBox: 0 0 200 100",
        "%%DocumentCustomColors: (Crease)", "%%+ (Cut)",
        "%%CMYKCustomColor: 0.650004 0 1 0 (Crease)", "%%+ 0 0.949996 0.919997 0 (Cut)",
        "%%EndComments", "<</PageSize [200 100] >> setpagedevice", "1 setlinewidth", "1 setlinecap",
        "1 setlinejoin", kCutSeparation, "10 10 moveto", "10 10 190 10 190 10 curveto",
        "190 10 190 90 190 90 curveto", "190 90 10 90 10 90 curveto", "10 90 10 10 10 10 curveto",
        "stroke", "[3] 1 setdash", "0 setlinecap", kCreaseSeparation, "100 10 moveto",
        "100 10 100 90 100 90 curveto", "stroke" };
    EXPECT_EQ(rest, expected);
}

TEST(LayoutToEps, emptyDrawingHasHeaderAndStateButNoStroke)
{
    const QList<QByteArray> lines = linesOf(layoutToEps(quorvel::DieDrawing {}, "Cut", "Crease"));
    // Past the eight header lines comes the set-up. Dash, cap and both colours are written
    // although nothing is drawn.
    const std::vector<QByteArray> tail(lines.begin() + 8, lines.end());
    const std::vector<QByteArray> expected
        = { "<</PageSize [0 0] >> setpagedevice", "1 setlinewidth", "1 setlinecap", "1 setlinejoin",
              kCutSeparation, "[3] 1 setdash", "0 setlinecap", kCreaseSeparation };
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(lines[2], "%%BoundingBox: 0 0 0 0");
    EXPECT_FALSE(lines.contains("stroke"));
}

TEST(LayoutToEps, chainsBreakWhereSegmentsDoNotMeetAndAtTheCreases)
{
    quorvel::DieDrawing drawing;
    drawing.width = 50;
    drawing.height = 50;
    // A cut from the origin, a second cut continuing it, a third elsewhere; the crease starts
    // where the last cut ends.
    drawing.cuts
        = { { straight(0, 0, 10, 0) }, { straight(10, 0, 10, 10) }, { straight(20, 20, 30, 30) } };
    // The crease needs its own moveto even though it continues the last cut: PostScript applies
    // the dash in force at stroke, so the cut must be stroked before the dash changes.
    drawing.folds = { quorvel::Fold { 90, "", "", { straight(30, 30, 40, 40) } } };

    const QList<QByteArray> lines = linesOf(layoutToEps(drawing, "Cut", "Crease"));
    // Thirteen lines come before the drawing: the header's eight, then page size, width, cap, join
    // and the cut colour.
    const std::vector<QByteArray> drawn(lines.begin() + 13, lines.end());
    // The first two cuts are separate paths but meet at 10 0, so they share one moveto and one
    // stroke; the gap to 20 20 ends that chain.
    const std::vector<QByteArray> expected = { "0 0 moveto", "0 0 10 0 10 0 curveto",
        "10 0 10 10 10 10 curveto", "stroke", "20 20 moveto", "20 20 30 30 30 30 curveto", "stroke",
        "[3] 1 setdash", "0 setlinecap", kCreaseSeparation, "30 30 moveto",
        "30 30 40 40 40 40 curveto", "stroke" };
    EXPECT_EQ(drawn, expected);
}

TEST(LayoutToEps, equalNamesGiveOneColourWithTheCreaseComponents)
{
    quorvel::DieDrawing drawing;
    drawing.cuts = { { straight(0, 0, 1, 1) } };
    drawing.folds = { quorvel::Fold { 90, "", "", { straight(5, 5, 6, 6) } } };
    const QByteArray eps = layoutToEps(drawing, "Die", "Die");
    const QList<QByteArray> lines = linesOf(eps);
    EXPECT_TRUE(lines.contains("%%DocumentCustomColors: (Die)"));
    EXPECT_TRUE(lines.contains("%%CMYKCustomColor: 0.650004 0 1 0 (Die)"));
    EXPECT_FALSE(eps.contains("%%+"));
    // The crease asks for the colour that is already set, so no second colour line is written.
    EXPECT_EQ(eps.count("/Separation"), 1);
    EXPECT_LT(eps.indexOf("/Separation"), eps.indexOf("moveto"));
}

TEST(LayoutToEps, sizesAreWrittenWithSixSignificantDigits)
{
    quorvel::DieDrawing drawing;
    drawing.width = 595.2756;
    drawing.height = 841.8898;
    const QList<QByteArray> lines = linesOf(layoutToEps(drawing, "Cut", "Crease"));
    // 841.8898 rounds to 841.890 and loses its last zero, while 595.2756 becomes 595.276.
    EXPECT_EQ(lines[2], "%%BoundingBox: 0 0 595.276 841.89");
    EXPECT_EQ(lines[8], "<</PageSize [595.276 841.89] >> setpagedevice");
}

TEST(LayoutToEps, spotColourNamesAreEscapedPostScriptStrings)
{
    const std::string hostile = "Cut) pop\\ (x\n%%EOF\x01\xC3\xA9";
    const QByteArray eps = layoutToEps(quorvel::DieDrawing {}, hostile, "Crease");
    // Parentheses and the backslash get a backslash in front; the newline, the control byte and
    // the two UTF-8 bytes become three octal digits, as 0xC3 becomes 303.
    const QByteArray escaped = "(Cut\\) pop\\\\ \\(x\\012%%EOF\\001\\303\\251)";
    const QList<QByteArray> lines = linesOf(eps);
    // The same 16 lines as an empty drawing with plain names: eight of header and eight of set-up.
    EXPECT_EQ(lines.size(), 16) << "a name cannot add lines";
    EXPECT_TRUE(lines.contains("%%+ " + escaped));
    EXPECT_TRUE(lines.contains("%%+ 0 0.949996 0.919997 0 " + escaped));
    EXPECT_TRUE(eps.contains("[/Separation " + escaped + " /DeviceCMYK"));
}

// ---- the writer's cached state ---------------------------------------------------------

TEST(EPSWriter, firstRequestsForTheInitialStateWriteNothing)
{
    EPSWriter writer;
    writer.setLineWidth(0);
    writer.setLineCap(0);
    writer.setLineJoin(0);
    writer.setDash(0);
    writer.stroke();
    EXPECT_TRUE(writer.data().isEmpty());
}

TEST(EPSWriter, stateLinesAreWrittenOnlyOnChange)
{
    EPSWriter writer;
    writer.setLineWidth(0.5);
    writer.setLineWidth(0.5);
    writer.setLineCap(2);
    writer.setLineCap(2);
    writer.setLineJoin(1);
    writer.setLineJoin(1);
    writer.setDash(4);
    writer.setDash(4);
    // Going from 4 back to 0 is a change, so it is written, as the empty array PostScript takes
    // for a solid line.
    writer.setDash(0);
    writer.setCmykColor(0.1, 0.2, 0.3, 0.4);
    writer.setCmykColor(0.1, 0.2, 0.3, 0.4);
    EXPECT_EQ(asVector(linesOf(writer.data())),
        (std::vector<QByteArray> { "0.5 setlinewidth", "2 setlinecap", "1 setlinejoin",
            "[4] 1 setdash", "[] 0 setdash", "0.1 0.2 0.3 0.4  setcmykcolor" }));
}

TEST(EPSWriter, processColourClearsTheSpotColourSoItIsWrittenAgain)
{
    EPSWriter writer;
    writer.addSpotColor("Cut", 0, 0.95, 0.92, 0);
    writer.setSpotColor("Cut", 1);
    writer.setSpotColor("Cut", 1);
    // The tint belongs to the remembered colour: Cut at 1 again adds nothing, but Cut at 0.5 does.
    writer.setSpotColor("Cut", 0.5);
    writer.setCmykColor(0, 0, 0, 1);
    // The process colour has replaced the spot colour in the output, so the same request as before
    // must be written once more.
    writer.setSpotColor("Cut", 0.5);
    writer.setSpotColor("Unknown", 1);
    const QList<QByteArray> lines = linesOf(writer.data());
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].endsWith("setcolorspace 1 setcolor"));
    EXPECT_TRUE(lines[1].endsWith("setcolorspace 0.5 setcolor"));
    EXPECT_EQ(lines[2], "0 0 0 1  setcmykcolor");
    EXPECT_EQ(lines[3], lines[1]);
    EXPECT_EQ(lines[4],
        "[/Separation (Unknown) /DeviceCMYK { dup 0.00392157 mul exch dup "
        "0.00392157 mul exch dup 0.00392157 mul exch 0.00392157 mul } ] "
        "setcolorspace 1 setcolor");
}

TEST(EPSWriter, aStateChangeStrokesTheOpenPathFirst)
{
    EPSWriter writer;
    writer.curveTo(0, 0, 1, 1, 2, 2, 3, 3);
    // The open path has to be stroked before the new width is written, or it would be drawn 2
    // wide. The next curve then gets its own moveto, though it starts where this one ended.
    writer.setLineWidth(2);
    writer.curveTo(3, 3, 4, 4, 5, 5, 6, 6);
    writer.stroke();
    writer.stroke();
    EXPECT_EQ(asVector(linesOf(writer.data())),
        (std::vector<QByteArray> { "0 0 moveto", "1 1 2 2 3 3 curveto", "stroke", "2 setlinewidth",
            "3 3 moveto", "4 4 5 5 6 6 curveto", "stroke" }));
}

TEST(EPSWriter, numbersUseTheShortestSixDigitForm)
{
    EPSWriter writer;
    // The exponent form begins below 0.0001 and at a million, so 100000 stays plain. Neighbouring
    // widths must differ, or the writer would skip the repeated one.
    for (double width : { 0.00001, 1234567.0, -3.5, 100000.0, 0.0001, 12.3456789, 1e-300 })
        writer.setLineWidth(width);
    EXPECT_EQ(asVector(linesOf(writer.data())),
        (std::vector<QByteArray> { "1e-05 setlinewidth", "1.23457e+06 setlinewidth",
            "-3.5 setlinewidth", "100000 setlinewidth", "0.0001 setlinewidth",
            "12.3457 setlinewidth", "1e-300 setlinewidth" }));
}

} // namespace
