/*
 * Tests the translation between a die drawing and its JSON layout text in both directions. Tables
 * of accepted and refused texts run through layoutFromJson, refusals arriving as a
 * LoadingException whose exact wording is compared; further tests pin the text that layoutToJson
 * writes. Reading rounds numbers to single precision and gives one cut curve or fold per path,
 * while writing keeps doubles and splits curves into segments. A round trip is therefore exact
 * just for drawings already in that form, which the round-trip and fixture tests use.
 */
#include "app/dieline/json/JsonLayout.h"
#include "app/common/Exception.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <functional>
#include <ostream>
#include <string>
#include <type_traits>

using namespace app::dieline::json;
using quorvel::Anchor;
using quorvel::CubicSegment;
using quorvel::DieDrawing;
using quorvel::Fold;

namespace quorvel {

// Failure messages name the drawing by its layout text.
void PrintTo(const DieDrawing &drawing, std::ostream *out)
{
    *out << layoutToJson(std::make_shared<const DieDrawing>(drawing)).toStdString();
}

} // namespace quorvel

namespace {

// Reads `text` into `drawing`; a refused layout fails with its reason.
::testing::AssertionResult reads(const QByteArray &text, DieDrawing *drawing)
{
    // Turning the exception into an assertion result puts the reason for the refusal into the
    // test's failure message.
    try {
        layoutFromJson(text, drawing);
        return ::testing::AssertionSuccess();
    } catch (const LoadingException &refused) {
        return ::testing::AssertionFailure() << refused.message().toStdString();
    }
}

CubicSegment straight(double x0, double y0, double x1, double y1)
{
    // Each control point lies on its end of the segment. In the layout this is the path x0, y0,
    // x0, y0, x1, y1, x1, y1.
    return { { x0, y0 }, { x0, y0 }, { x1, y1 }, { x1, y1 } };
}

DieDrawing canvas(double width, double height)
{
    DieDrawing drawing;
    drawing.width = width;
    drawing.height = height;
    return drawing;
}

DieDrawing withCuts(DieDrawing drawing, std::vector<quorvel::Path> cuts)
{
    drawing.cuts = std::move(cuts);
    return drawing;
}

DieDrawing withFolds(DieDrawing drawing, std::vector<Fold> folds)
{
    drawing.folds = std::move(folds);
    return drawing;
}

// Sets all four anchors at once, so a nullopt clears an anchor that the drawing had before.
DieDrawing withAnchors(DieDrawing drawing, std::optional<Anchor> bottom, std::optional<Anchor> top,
    std::optional<Anchor> front, std::optional<Anchor> back)
{
    drawing.bottom = bottom;
    drawing.top = top;
    drawing.front = front;
    drawing.back = back;
    return drawing;
}

std::string cutsOf(const char *paths)
{
    // The canvas is the one member a layout must have, so an empty one is added to keep a case
    // about its cuts alone. Several paths are passed as one text with their own commas.
    return std::string(R"({"canvas": {}, "cuts": [)") + paths + "]}";
}

std::string creasesOf(const char *creases)
{
    return std::string(R"({"canvas": {}, "creases": [)") + creases + "]}";
}

QByteArray bytes(const std::string &text) { return QByteArray::fromStdString(text); }

// ---------------------------------------------------------------------------------------------
// Accepted layouts

struct ReadCase
{
    const char *what;
    std::string text;
    DieDrawing drawing;
};

// Lets a failed case show the layout text it was reading.
std::ostream &operator<<(std::ostream &out, const ReadCase &c) { return out << c.text; }

class LayoutRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(LayoutRead, givesTheDrawing)
{
    DieDrawing drawing;
    ASSERT_TRUE(reads(bytes(GetParam().text), &drawing));
    EXPECT_EQ(drawing, GetParam().drawing);
}

// Shows what the reader tolerates. Missing sizes are 0, and 1e-50, too small for single precision,
// also becomes 0 instead of being refused. Numbers may come as texts with outer spaces: " -3e2 "
// gives -300. Crease names and animations are trimmed, but anchor parameters keep their spaces. An
// empty anchor object counts as no anchor, while one with a single coordinate gets 0 for the
// other. A "bottom" inside the canvas is an unknown member there, not an anchor.
const ReadCase kReadCases[] = {
    { "empty canvas", R"({"canvas": {}})", canvas(0, 0) },
    { "canvas extras and unknown members ignored",
        R"({"canvas": {"width": 200, "height": 100, "left": 5, "bottom": "x"},)"
        R"( "version": [1, {}]})",
        canvas(200, 100) },
    { "sizes pass through single precision", R"({"canvas": {"width": 100.1, "height": 1e-50}})",
        canvas(100.0999984741211, 0) },
    { "numbers given as texts", R"({"canvas": {"width": "12.5", "height": " -3e2 "}})",
        canvas(12.5, -300) },
    { "cuts one segment each, extra members ignored",
        cutsOf(R"({"path": [0, 0, 0, 0, 10, 0, 10, 0], "kind": 1},)"
               R"( {"path": [10, 0, 12.5, 1, 13, 2, 10, 10]})"),
        withCuts(canvas(0, 0),
            { { straight(0, 0, 10, 0) }, { { { 10, 0 }, { 12.5, 1 }, { 13, 2 }, { 10, 10 } } } }) },
    { "crease with every member",
        creasesOf(R"({"path": [0, 5, 0, 5, 10, 5, 10, 5], "angle": -90,)"
                  R"( "name": "Lid", "animation": "2"})"),
        withFolds(canvas(0, 0), { Fold { -90, "Lid", "2", { straight(0, 5, 10, 5) } } }) },
    { "crease without angle name and animation", creasesOf(R"({"path": [1, 2, 3, 4, 5, 6, 7, 8]})"),
        withFolds(
            canvas(0, 0), { Fold { 0, "", "", { { { 1, 2 }, { 3, 4 }, { 5, 6 }, { 7, 8 } } } } }) },
    { "crease texts trimmed, angle rounded",
        creasesOf(R"({"path": [0, 0, 0, 0, 1, 0, 1, 0], "angle": 45.3, "name": "  Lid ",
                   "animation": "\t0:0 1:90\n", "unused": null})"),
        withFolds(canvas(0, 0),
            { Fold { 45.29999923706055, "Lid", "0:0 1:90", { straight(0, 0, 1, 0) } } }) },
    { "crease name in UTF 8",
        creasesOf(R"({"path": [0, 0, 0, 0, 1, 0, 1, 0], "name": "Deckel \u00fc\u2013\u6298"})"),
        withFolds(canvas(0, 0),
            { Fold {
                0, "Deckel \xc3\xbc\xe2\x80\x93\xe6\x8a\x98", "", { straight(0, 0, 1, 0) } } }) },
    { "anchors present absent and partial",
        R"({"canvas": {}, "bottom": {"x": 10}, "top": {},
         "front": {"y": "2.5", "parameters": " a b "},
         "back": {"x": -1, "y": 1e3, "parameters": ""}})",
        withAnchors(canvas(0, 0), Anchor { { 10, 0 }, "" }, std::nullopt,
            Anchor { { 0, 2.5 }, " a b " }, Anchor { { -1, 1000 }, "" }) },
    { "empty lists", R"({"canvas": {"width": 1}, "cuts": [], "creases": []})", canvas(1, 0) },
};

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutRead, ::testing::ValuesIn(kReadCases), qv::test::NameFromWhat());

TEST(LayoutReadInto, appendsCurvesAndOverwritesCanvasAndAnchors)
{
    // The old drawing differs from the layout in every part tested. The old curve stays first and
    // the new one follows it; the size 5 by 5 becomes 0 by 0, because the canvas gives none, and
    // the old top anchor disappears because the layout has no "top".
    DieDrawing drawing = withCuts(canvas(5, 5), { { straight(0, 0, 1, 1) } });
    drawing.top = Anchor { { 1, 1 }, "old" };
    ASSERT_TRUE(reads(bytes(cutsOf(R"({"path": [2, 2, 2, 2, 3, 3, 3, 3]})")), &drawing));
    const DieDrawing expected
        = withCuts(canvas(0, 0), { { straight(0, 0, 1, 1) }, { straight(2, 2, 3, 3) } });
    EXPECT_EQ(drawing, expected);
}

// ---------------------------------------------------------------------------------------------
// Refused layouts: a clear reason, and the caller's drawing untouched

// A row's layout text. The largest are made only when their case runs: every process of this
// program lists the whole table, and building tens of megabytes of text for each would cost
// seconds before a case starts.
class LayoutText
{
public:
    // Keeps a finished text, wrapped in a callable so that short and large rows are used alike.
    LayoutText(std::string text)
        : m_make([text = std::move(text)] { return text; })
    { }
    // Lets the table use plain literals: going from a literal to std::string to LayoutText would
    // take two user-defined conversions, and the language applies just one by itself.
    LayoutText(const char *text)
        : LayoutText(std::string(text))
    { }
    // Accepts callables whose result converts to std::string. The condition keeps other types out
    // of this constructor, so a wrong table entry fails where it is written and not inside
    // std::function.
    template <typename Make, typename = std::enable_if_t<std::is_invocable_r_v<std::string, Make>>>
    LayoutText(Make make)
        : m_make(std::move(make))
    { }
    std::string make() const { return m_make(); }

private:
    // Called anew by each make(), so a large text lives only as long as the case that uses it.
    std::function<std::string()> m_make;
};

struct RefusedCase
{
    const char *what;
    LayoutText text;
    std::string reason;
};

// Prints the case's name instead of its text, since printing would otherwise have to build texts
// of many megabytes.
std::ostream &operator<<(std::ostream &out, const RefusedCase &c) { return out << c.what; }

class LayoutRefused : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(LayoutRefused, withAReasonAndTheDrawingUntouched)
{
    // Holds a size, a cut and a fold, so a reader that stored part of a refused layout, or cleared
    // the drawing first, would be noticed.
    const DieDrawing before = withFolds(withCuts(canvas(7, 8), { { straight(0, 0, 1, 1) } }),
        { Fold { 90, "keep", "", { straight(0, 0, 0, 1) } } });
    DieDrawing drawing = before;
    try {
        layoutFromJson(bytes(GetParam().text.make()), &drawing);
        // Does not stop the test, so the drawing is still compared after an unexpected success.
        ADD_FAILURE() << "read without a refusal";
    } catch (const LoadingException &refused) {
        EXPECT_EQ(refused.message().toStdString(), GetParam().reason);
    }
    EXPECT_EQ(drawing, before);
}

std::string nested(int depth)
{
    // Opens `depth` arrays inside the layout object, so the deepest level is depth + 1. The text
    // before the first bracket is 24 characters long, which explains the offset expected for 5000
    // arrays: the parser allows 1024 levels, the object takes one, and the 1024th bracket, ending
    // at 24 + 1024 = 1048, is one too many.
    return R"({"canvas": {}, "extra": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// `count` entries, separated by commas.
std::string repeated(const std::string &entry, int count)
{
    // The comma goes before every entry but the first: "0" three times gives "0,0,0".
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + entry;
    return list;
}

// One complete path of eight numbers, the smallest valid cut. Repeated copies reach the size
// limits without breaking another rule first.
const std::string kCut = R"({"path": [0, 0, 0, 0, 1, 1, 1, 1]})";
const std::string kCrease = R"({"path": [0, 0, 0, 0, 1, 1, 1, 1], "angle": 90})";

// The refusal of a drawing too complex to fold, for what it holds more of.
std::string tooComplex(const char *what)
{
    // `what` brings both the number and the unit, such as "5000 crease segments"; the advice after
    // it is the same for every limit.
    return std::string("Dieline is too complex: it holds more than ") + what
        + ". The dieline has too many curve pieces, crease lines or crossing lines to fold. "
          "Simplify it or split it into several dielines.";
}

const RefusedCase kRefusedCases[] = {
    // Not a layout at all
    { "empty text", "", "the text is empty" },
    { "blank text", " \n\t", "the text is empty" },
    { "empty array", "[]", "the top level is not a JSON object" },
    { "array of a layout", R"([{"canvas": {}}])", "the top level is not a JSON object" },
    { "bare number", "42", "the top level is not a JSON object" },
    { "bare text", R"("canvas")", "the top level is not a JSON object" },
    { "bare null", "null", "the top level is not a JSON object" },
    { "empty object", "{}", "the layout object is empty" },
    { "no canvas", R"({"cuts": []})", "missing member \"canvas\"" },
    // Syntax: truncated, trailing or illegal text
    { "truncated in a number", R"({"canvas": {"width": 10)",
        "JSON syntax error at offset 23: invalid termination by number" },
    { "truncated in a text", R"({"canvas": {}, "name": "Li)",
        "JSON syntax error at offset 27: unterminated string" },
    { "truncated object", R"({"canvas": {})",
        "JSON syntax error at offset 13: unterminated object" },
    { "garbage after the object", R"({"canvas": {}} x)",
        "JSON syntax error at offset 15: garbage at the end of the document" },
    { "NaN literal", R"({"canvas": {"width": NaN}})",
        "JSON syntax error at offset 21: illegal number" },
    { "number beyond double", R"({"canvas": {"width": 1e400}})",
        "JSON syntax error at offset 26: illegal number" },
    { "deep nesting", [] { return nested(5000); },
        "JSON syntax error at offset 1048: too deeply nested document" },
    // Qt's reader would take gigabytes for it; refused before parsing.
    { "text over 64 MB", [] { return R"({"canvas": {}})" + std::string(64 << 20, ' '); },
        "the layout is larger than 64 MB" },
    // Wrong types
    { "canvas a number", R"({"canvas": 5})", "\"canvas\" is not an object" },
    { "canvas an array", R"({"canvas": [100, 100]})", "\"canvas\" is not an object" },
    { "width true", R"({"canvas": {"width": true}})", "\"canvas.width\" is not a number" },
    { "height null", R"({"canvas": {"height": null}})", "\"canvas.height\" is not a number" },
    { "width a word", R"({"canvas": {"width": "wide"}})", "\"canvas.width\" is not a number" },
    { "width an object", R"({"canvas": {"width": {}}})", "\"canvas.width\" is not a number" },
    { "cuts an object", R"({"canvas": {}, "cuts": {}})", "\"cuts\" is not an array" },
    { "creases a text", R"({"canvas": {}, "creases": "none"})", "\"creases\" is not an array" },
    { "cut a number", cutsOf(R"({"path": [0, 0, 0, 0, 1, 1, 1, 1]}, 5)"),
        "\"cuts[1]\" is not an object" },
    { "path an object", cutsOf(R"({"path": {}})"), "\"cuts[0].path\" is not an array" },
    { "path element null", cutsOf(R"({"path": [0, 0, 0, null, 1, 1, 1, 1]})"),
        "\"cuts[0].path[3]\" is not a number" },
    { "path element a list", cutsOf(R"({"path": [0, 0, 0, 0, 1, 1, 1, [1]]})"),
        "\"cuts[0].path[7]\" is not a number" },
    { "angle a word", creasesOf(R"({"path": [0, 0, 0, 0, 1, 1, 1, 1], "angle": "ninety"})"),
        "\"creases[0].angle\" is not a number" },
    { "name a number", creasesOf(R"({"path": [0, 0, 0, 0, 1, 1, 1, 1], "name": 7})"),
        "\"creases[0].name\" is not a text" },
    { "animation null", creasesOf(R"({"path": [0, 0, 0, 0, 1, 1, 1, 1], "animation": null})"),
        "\"creases[0].animation\" is not a text" },
    { "anchor a number", R"({"canvas": {}, "bottom": 3})", "\"bottom\" is not an object" },
    { "anchor an array", R"({"canvas": {}, "back": [1, 2]})", "\"back\" is not an object" },
    { "anchor x null", R"({"canvas": {}, "top": {"x": null, "y": 1}})",
        "\"top.x\" is not a number" },
    { "anchor parameters a number", R"({"canvas": {}, "front": {"x": 1, "parameters": 2}})",
        "\"front.parameters\" is not a text" },
    // Missing required members and paths of the wrong length
    { "cut without path", cutsOf(R"({"path": [0, 0, 0, 0, 1, 1, 1, 1]}, {"line": []})"),
        "\"cuts[1]\" has no member \"path\"" },
    { "crease without path", creasesOf(R"({"angle": 90})"),
        "\"creases[0]\" has no member \"path\"" },
    { "path of seven", cutsOf(R"({"path": [0, 0, 0, 0, 1, 1, 1]})"),
        "\"cuts[0].path\" holds 7 values instead of 8" },
    { "path of nine", creasesOf(R"({"path": [0, 0, 0, 0, 1, 1, 1, 1, 1]})"),
        "\"creases[0].path\" holds 9 values instead of 8" },
    { "empty path", cutsOf(R"({"path": []})"), "\"cuts[0].path\" holds 0 values instead of 8" },
    // Numbers that single precision cannot hold
    { "width beyond float", R"({"canvas": {"width": 1e39}})",
        "\"canvas.width\" is beyond single precision" },
    { "coordinate beyond float", cutsOf(R"({"path": [0, 0, 0, 0, 1, -3.5e38, 1, 1]})"),
        "\"cuts[0].path[5]\" is beyond single precision" },
    { "angle beyond float", creasesOf(R"({"path": [0, 0, 0, 0, 1, 1, 1, 1], "angle": 1e300})"),
        "\"creases[0].angle\" is beyond single precision" },
    { "text beyond float", R"({"canvas": {}, "top": {"y": "1e39"}})",
        "\"top.y\" is beyond single precision" },
    { "text beyond double", R"({"canvas": {"height": "1e400"}})",
        "\"canvas.height\" is not a number" },
    { "NaN text", R"({"canvas": {"width": "nan"}})", "\"canvas.width\" is not a finite number" },
    { "infinite text", cutsOf(R"({"path": [0, 0, 0, 0, 1, 1, "-inf", 1]})"),
        "\"cuts[0].path[6]\" is not a finite number" },
    // More than any fold engine takes: counted before the JSON reader builds the text, so a
    // layout of a million creases costs only the first few thousand (the reading stops there:
    // what follows, here no JSON, is never read).
    { "more crease segments than folded",
        [] { return creasesOf((repeated(kCrease, 5001) + ", no JSON").c_str()); },
        tooComplex("5000 crease segments") },
    { "creases under an escaped name",
        [] { return R"({"canvas": {}, "cre\u0061ses": [)" + repeated(kCrease, 5001) + "]}"; },
        tooComplex("5000 crease segments") },
    { "more paths than folded", [] { return cutsOf(repeated(kCut, 255001).c_str()); },
        tooComplex("255000 paths") },
    { "more values than a layout holds",
        [] { return R"({"canvas": {}, "ignored": [)" + repeated("0", 4000001) + "]}"; },
        "the layout holds more than 4000000 values" },
};

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutRefused, ::testing::ValuesIn(kRefusedCases), qv::test::NameFromWhat());

// The largest drawings the engines still fold are read: the limits refuse only what no engine
// takes.
TEST(LayoutReadLimits, asManySegmentsAsTheEnginesFoldAreRead)
{
    // Sits exactly on the limits: 5000 creases are the most allowed, and with 250000 cuts they
    // make 255000 paths, the number named in the refusal for paths. One more crease would be
    // refused.
    DieDrawing drawing;
    ASSERT_TRUE(reads(bytes(R"({"canvas": {}, "cuts": [)" + repeated(kCut, 250000)
                          + R"(], "creases": [)" + repeated(kCrease, 5000) + "]}"),
        &drawing));
    EXPECT_EQ(drawing.cuts.size(), 250000u);
    EXPECT_EQ(drawing.folds.size(), 5000u);
}

TEST(LayoutReadNesting, nestingWithinTheParserLimitIsIgnoredLikeAnyUnknownMember)
{
    DieDrawing drawing;
    // 1000 arrays inside the object make 1001 levels, under the 1024 that the JSON parser accepts.
    EXPECT_TRUE(reads(bytes(nested(1000)), &drawing));
    EXPECT_EQ(drawing, canvas(0, 0));
}

TEST(ReadAnchor, absentPresentOrRefusedWithTheReason)
{
    // Covers the outcomes in one layout: "bottom" is missing, "top" is empty, "back" is complete,
    // "front" has the wrong type and "left" has a bad coordinate. The function takes any member
    // name, so "left" works although a layout has no such anchor.
    const QJsonObject layout = QJsonObject::fromVariantMap({
        { "top", QVariantMap() },
        { "front", 4 },
        { "back", QVariantMap { { "x", 1.5 }, { "y", 2 }, { "parameters", "  p " } } },
        { "left", QVariantMap { { "x", QVariantMap() } } },
    });
    // Starts with old text to show that a call without an error clears it. The caller can then
    // tell an absent anchor from a refused one, as both return nullopt: the error is empty for the
    // first and filled for the second.
    QString error = QStringLiteral("stale");
    EXPECT_EQ(readAnchor(layout, "bottom", &error), std::nullopt);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(readAnchor(layout, "top", &error), std::nullopt);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(readAnchor(layout, "back", &error), (Anchor { { 1.5, 2 }, "  p " }));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(readAnchor(layout, "front", &error), std::nullopt);
    EXPECT_EQ(error, QStringLiteral("\"front\" is not an object"));
    // The error argument may be left out; a refused anchor then looks the same as an absent one.
    EXPECT_EQ(readAnchor(layout, "left"), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(LayoutWrite, indentedSortedShortestNumbers)
{
    // Each value tests one rule of the writer. The double 100.1 is printed in its shortest form
    // and 3e-7 as 3e-07. The crease texts lose their outer white space, so "\t1" becomes "1".
    DieDrawing drawing = canvas(566.9290161132812, 100.1);
    // One curve of two segments, which the writer splits into two entries of "cuts".
    drawing.cuts = { { straight(566.9290161132812, 0, 0, 0),
        { { 0, 0 }, { -1.25, 2 }, { 3e-7, 4 }, { 5, 6 } } } };
    drawing.folds = { Fold { 90, "  Lid ", "\t1", { straight(0, 1, 2, 1) } } };
    drawing.front = Anchor { { 1, 2 }, "a=1" };
    drawing.bottom = Anchor { { -3.5, 0 }, "" };

    // Members appear in alphabetical order at every level. The bottom anchor has empty parameters,
    // so that member is left out, and the anchors that are not set are missing altogether. The
    // text ends with a line break after the last brace; since it is compared character for
    // character, the indentation here is part of the test.
    const char *expected = R"({
    "bottom": {
        "x": -3.5,
        "y": 0
    },
    "canvas": {
        "height": 100.1,
        "width": 566.9290161132812
    },
    "creases": [
        {
            "angle": 90,
            "animation": "1",
            "name": "Lid",
            "path": [
                0,
                1,
                0,
                1,
                2,
                1,
                2,
                1
            ]
        }
    ],
    "cuts": [
        {
            "path": [
                566.9290161132812,
                0,
                566.9290161132812,
                0,
                0,
                0,
                0,
                0
            ]
        },
        {
            "path": [
                0,
                0,
                -1.25,
                2,
                3e-07,
                4,
                5,
                6
            ]
        }
    ],
    "front": {
        "parameters": "a=1",
        "x": 1,
        "y": 2
    }
}
)";
    EXPECT_EQ(layoutToJson(std::make_shared<const DieDrawing>(drawing)).toStdString(), expected);
}

TEST(LayoutWrite, emptyDrawingWritesCanvasAndEmptyListsOnly)
{
    // The canvas is written even when both sizes are 0, because the reader refuses a layout
    // without it. An empty list still puts its closing bracket on a line of its own.
    const char *expected = R"({
    "canvas": {
        "height": 0,
        "width": 0
    },
    "creases": [
    ],
    "cuts": [
    ]
}
)";
    EXPECT_EQ(layoutToJson(std::make_shared<const DieDrawing>()).toStdString(), expected);
}

TEST(LayoutWrite, oneObjectPerSegmentThatReadsBackAsOneSegmentCurves)
{
    const CubicSegment a = straight(0, 0, 10, 0);
    const CubicSegment b = straight(10, 0, 10, 10);
    const CubicSegment c = { { 10, 10 }, { 5, 12 }, { 2, 8 }, { 0, 0 } };
    // The three segments form one closed curve. The layout has no way to say that they belong
    // together, so they come back as three curves of one segment.
    DieDrawing drawing = withCuts(canvas(20, 20), { { a, b, c } });
    // A fold of two segments is written as two creases, and each repeats the angle, name and
    // animation.
    drawing.folds
        = { Fold { -45, " Side", "0:0 2:-45 ", { straight(0, 5, 4, 5), straight(4, 5, 8, 5) } } };

    DieDrawing read;
    ASSERT_TRUE(reads(layoutToJson(std::make_shared<const DieDrawing>(drawing)), &read));
    DieDrawing expected = withCuts(canvas(20, 20), { { a }, { b }, { c } });
    // The spaces around " Side" and "0:0 2:-45 " are gone, so this drawing differs from the one
    // written in its texts as well as in its number of folds.
    expected.folds = { Fold { -45, "Side", "0:0 2:-45", { straight(0, 5, 4, 5) } },
        Fold { -45, "Side", "0:0 2:-45", { straight(4, 5, 8, 5) } } };
    EXPECT_EQ(read, expected);
}

TEST(LayoutWrite, doublesAreWrittenExactlyAndReadBackInSinglePrecision)
{
    const QByteArray text = layoutToJson(std::make_shared<const DieDrawing>(canvas(100.1, 0.1)));
    // The line break in the searched text shows that no further digits follow 100.1. Width is the
    // last member of the canvas, so no comma stands between them.
    EXPECT_TRUE(text.contains("\"width\": 100.1\n")) << text.toStdString();
    DieDrawing read;
    ASSERT_TRUE(reads(text, &read));
    EXPECT_EQ(read.width, 100.0999984741211);
    // Widening 0.1f to double gives the same rounded value the reader produces, which differs from
    // the double 0.1.
    EXPECT_EQ(read.height, static_cast<double>(0.1f));
}

TEST(LayoutRoundTrip, writeThenReadGivesTheSameDrawing)
{
    // Values single precision holds, one segment per cut and trimmed texts survive unchanged.
    DieDrawing drawing = withCuts(canvas(566.9290161132812, 1328.4849853515625),
        { { straight(10, 10, 200.5, 10) },
            { { { 200.5, 10 }, { 230.25, 40 }, { 230.25, 80 }, { 200.5, 110 } } } });
    // The angles -179.5 and 0.125 are sums of powers of two, so rounding leaves them as they are.
    // The name with an accented letter checks that UTF-8 passes through both directions.
    drawing.folds = { Fold { 90, "Lid", "1", { straight(10, 60, 200.5, 60) } },
        Fold { -179.5, "", "0:0 1:-90 2:-179.5", { straight(50, 10, 50, 60) } },
        Fold { 0.125f, "Flap \xc3\xa9", "", { straight(60, 10, 60, 60) } } };
    // The top anchor at 0, 0 must come back as present, since it is not the same as no anchor. The
    // spaces in " x " survive because anchor parameters are not trimmed, unlike the texts of a
    // crease.
    drawing = withAnchors(drawing, Anchor { { 539.5150146484375, 664.2424926757812 }, "" },
        Anchor { { 0, 0 }, "tilt=10 spin=-5" }, std::nullopt, Anchor { { -20.75, 1e6 }, " x " });

    DieDrawing read;
    ASSERT_TRUE(reads(layoutToJson(std::make_shared<const DieDrawing>(drawing)), &read));
    EXPECT_EQ(read, drawing);
}

// ---------------------------------------------------------------------------------------------
// The shared layouts of the engine tests: each reads, has its expected shape, and is stored
// in the writer's own form, so write(read(file)) gives the file byte for byte.

struct FixtureCase
{
    const char *what;
    const char *file;
    // The number of cut curves after reading, which equals the number of entries in the file's
    // "cuts" list, since each entry holds one segment.
    std::size_t cuts;
    std::size_t folds;
    bool bottomAnchor;
};

// Names the file in the failure message, so the layout to look at is known at once.
std::ostream &operator<<(std::ostream &out, const FixtureCase &c) { return out << c.file; }

class LayoutFixture : public ::testing::TestWithParam<FixtureCase>
{
};

TEST_P(LayoutFixture, readsAndWritesBackByteForByte)
{
    // QV_TEST_DATA is a string literal set by the build; the compiler joins it with "/fold/".
    QFile file(QStringLiteral(QV_TEST_DATA "/fold/") + QString::fromLatin1(GetParam().file));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam().file;
    const QByteArray text = file.readAll();

    DieDrawing drawing;
    ASSERT_TRUE(reads(text, &drawing));
    EXPECT_EQ(drawing.cuts.size(), GetParam().cuts);
    EXPECT_EQ(drawing.folds.size(), GetParam().folds);
    EXPECT_EQ(drawing.bottom.has_value(), GetParam().bottomAnchor);
    // Missing sizes are read as 0 without an error, so a layout that lost its width or height is
    // caught here.
    EXPECT_GT(drawing.width, 0);
    EXPECT_GT(drawing.height, 0);

    const QByteArray written = layoutToJson(std::make_shared<const DieDrawing>(drawing));
    // A layout added to the table must be saved in the writer's form, with sorted members and its
    // indentation, or this comparison fails even though the file reads well.
    EXPECT_EQ(written.toStdString(), text.toStdString());
    DieDrawing again;
    ASSERT_TRUE(reads(written, &again));
    // Reading the written text once more shows that nothing is rounded a second time: the first
    // read already brought the numbers to single precision.
    EXPECT_EQ(again, drawing);
}

// The counts belong to the files' contents, so whoever edits a layout must update its row. The
// tuck end flap is the one with a bottom anchor.
INSTANTIATE_TEST_SUITE_P(Fixtures, LayoutFixture,
    ::testing::Values(FixtureCase { "rectangle with crease", "rectangle-crease.json", 6, 1, false },
        FixtureCase { "rectangle with window", "rectangle-window.json", 8, 0, false },
        FixtureCase { "tuck end flap", "tuck-end.json", 8, 1, true },
        FixtureCase { "two shapes", "two-shapes.json", 8, 0, false },
        FixtureCase { "open outline", "open-outline.json", 3, 0, false },
        FixtureCase { "curved cut", "curved-cut.json", 4, 0, false }),
    qv::test::NameFromWhat());

} // namespace
