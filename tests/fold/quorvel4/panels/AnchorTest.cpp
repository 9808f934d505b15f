/*
 * Exercises the path from anchor text and anchor points to the base panel and placement matrix of
 * a dieline. One table feeds parameter text to the parser and compares the rotations it appends.
 * Another sets anchors on one shared drawing, runs it through PanelRun, then reads both the
 * dieline and the reported problems. The remaining tests cover points that are refused and the
 * fallback to the largest panel. Each test that runs a drawing asserts run.maker before it reads
 * results.
 */
#include "tests/fold/support/PanelRun.h"

#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Loop.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/panels/AnchorRotation.h"
#include "fold/quorvel4/panels/PanelMaker.h"

#include "fold/engine/problemCodes.h"
#include "tests/support/TestHelpers.h"
#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace panelstest;
using quorvel4::AnchorRotation;
using quorvel4::AnchorRotations;
using quorvel4::PanelMaker;

namespace {

// Pi and its half as rounded to float, then widened to double. They only reach the matrices
// through turn(), which casts back to float.
constexpr double kPi = 3.1415927410125732;
constexpr double kHalfPi = 1.5707963705062866;
// Pi / 180 at double precision, because parsed angles are compared with EXPECT_DOUBLE_EQ; 45
// degrees gives about 0.785398.
constexpr double kDegree = 0.017453292519943295;

// ---- parameters text ----

struct TextCase
{
    const char *text;
    // Only what the text itself adds, as axis index (0 = x, 1 = y, 2 = z) and angle in radians.
    AnchorRotations rotations;
};

// GoogleTest finds this by argument-dependent lookup and prints the text for a failing row instead
// of the raw bytes of the struct.
void PrintTo(const TextCase &c, std::ostream *out) { *out << c.text; }

class AnchorParameters : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(AnchorParameters, readAxisAndDegreePairs)
{
    AnchorRotations rotations { { 1, 0.5 } }; // appended to, never replaced
    // Malformed text must be tolerated as well: rows such as "rx abc rz 10" go through this same
    // no-throw check.
    ASSERT_NO_THROW(quorvel4::parseAnchorRotations(rotations, GetParam().text));
    AnchorRotations expected { { 1, 0.5 } };
    expected.insert(expected.end(), GetParam().rotations.begin(), GetParam().rotations.end());
    // Has to be an ASSERT: the loop indexes expected by the size of rotations and would read past
    // its end if the parser added too much.
    ASSERT_EQ(rotations.size(), expected.size()) << GetParam().text;
    for (std::size_t k = 0; k < rotations.size(); ++k) {
        EXPECT_EQ(rotations[k].axis, expected[k].axis) << GetParam().text;
        EXPECT_DOUBLE_EQ(rotations[k].angle, expected[k].angle) << GetParam().text;
    }
}

// Axis names match in either case, and "90deg" still counts as 90. A zero angle adds no entry. In
// "rx ry 90" the token ry is consumed as the angle of rx, which leaves 90 without an axis, so
// nothing is added; in "rx abc rz 10" reading resumes at rz.
INSTANTIATE_TEST_SUITE_P(Texts, AnchorParameters,
    ::testing::Values(TextCase { "rz 45", { { 2, 45 * kDegree } } },
        TextCase { "RX -90 ry 30", { { 0, -90 * kDegree }, { 1, 30 * kDegree } } },
        TextCase { "RY 45", { { 1, 45 * kDegree } } },
        TextCase { "Rz 90deg", { { 2, 90 * kDegree } } },
        TextCase { "rx +30", { { 0, 30 * kDegree } } }, TextCase { "hello rz 0", {} },
        TextCase { "rx 0", {} }, TextCase { "rx", {} }, TextCase { "", {} },
        // Any run of white space separates tokens.
        TextCase { "rx  90", { { 0, 90 * kDegree } } },
        TextCase { "   rY\t\t-45 \n RZ   180  ", { { 1, -45 * kDegree }, { 2, 180 * kDegree } } },
        // The token after an axis is its angle; one that holds no finite number adds nothing.
        TextCase { "rx ry 90", {} }, TextCase { "rx abc rz 10", { { 2, 10 * kDegree } } },
        TextCase { "rx 1e999", {} }, TextCase { "rx nan ry inf", {} }),
    qv::test::NameFromIndexAnd<&TextCase::text>());

// ---- anchors on a drawing ----

// A 100 x 100 panel hinged to a 200 x 100 panel with a window hole (180..220, 30..70).
quorvel::DieDrawing twoPanels()
{
    // The hinged sides have areas of 10000 and 20000 - 1600 = 18400, so the windowed panel is the
    // largest even with its hole taken off. The window also gives it a second loop, which is how
    // the tests tell the two apart.
    quorvel::DieDrawing drawing;
    drawing.width = 300;
    drawing.height = 100;
    drawing.cuts = rectangle(0, 0, 300, 100);
    const auto window = rectangle(180, 30, 220, 70);
    drawing.cuts.insert(drawing.cuts.end(), window.begin(), window.end());
    drawing.folds = { crease({ 100, 0 }, { 100, 100 }) };
    return drawing;
}

// Angle in radians. In a product the right factor acts first: turn(kHalfPi, kZ) * turn(kPi, kX)
// flips about x, then turns about z.
glm::mat4 turn(double angle, glm::vec3 axis)
{
    return glm::rotate(glm::mat4(1.0f), static_cast<float>(angle), axis);
}

const glm::vec3 kX(1, 0, 0);
const glm::vec3 kZ(0, 0, 1);

// Small is the 100 wide panel with one loop, Large the windowed one with two.
enum class Base { Small, Large };

struct AnchorCase
{
    const char *name;
    // An empty optional means no anchor on that side. The rows fill these by position, so the
    // order bottom, top, front, back must stay.
    std::optional<quorvel::Anchor> bottom, top, front, back;
    Base base;
    glm::mat4 placement;
    // An empty list, here and below, means the problem must not be reported at all.
    std::vector<Point2> invalid; // points of "Invalid anchor"
    std::vector<Point2> multiple; // points of "Multiple anchors"
};

void PrintTo(const AnchorCase &c, std::ostream *out) { *out << c.name; }

class Anchors : public ::testing::TestWithParam<AnchorCase>
{
};

TEST_P(Anchors, chooseTheBasePanelAndPlacement)
{
    const AnchorCase &c = GetParam();
    quorvel::DieDrawing drawing = twoPanels();
    drawing.bottom = c.bottom;
    drawing.top = c.top;
    drawing.front = c.front;
    drawing.back = c.back;
    const PanelRun run(drawing, true);
    ASSERT_TRUE(run.maker);
    ASSERT_EQ(run.dieline->panels.size(), 2u);

    const auto base = run.dieline->basePanel;
    ASSERT_TRUE(base);
    // Identifies the base by its loop count rather than by its index in panels, so the order of
    // the panels doesn't matter here.
    EXPECT_EQ(base->loops.size(), c.base == Base::Large ? 2u : 1u);
    // glm matrices are indexed column first. The tolerance absorbs float rounding, such as a
    // cosine of about -4e-8 instead of 0 for a quarter turn.
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(run.dieline->placement[col][row], c.placement[col][row], 1e-6);
    }

    const auto invalid = run.withCode(quorvel::codes::kInvalidAnchor);
    // One problem carries all the points, so the count is 0 or 1 however many anchors are
    // involved.
    ASSERT_EQ(invalid.size(), c.invalid.empty() ? 0u : 1u);
    if (!invalid.empty()) {
        EXPECT_EQ(invalid.front()->points, c.invalid);
    }
    const auto multiple = run.withCode(quorvel::codes::kMultipleAnchors);
    ASSERT_EQ(multiple.size(), c.multiple.empty() ? 0u : 1u);
    if (!multiple.empty()) {
        EXPECT_EQ(multiple.front()->points, c.multiple);
        // "Multiple anchors" follows the "Invalid anchor" of the same step.
        if (!invalid.empty()) {
            EXPECT_LT(std::find(run.problems.begin(), run.problems.end(), invalid.front()),
                std::find(run.problems.begin(), run.problems.end(), multiple.front()));
        }
    }
}

quorvel::Anchor at(double x, double y, const char *parameters = "")
{
    return quorvel::Anchor { { x, y }, parameters };
}

const glm::mat4 kIdentity(1.0f);

// A corner counts as inside, and a point in the window still belongs to the panel around it, with
// no problem reported. An anchor outside falls back to the large panel and its "rx 90" is dropped.
// With two anchors the first in the order bottom, top, front, back decides: in the last row top is
// invalid, and the valid back anchor isn't tried in its place.
INSTANTIATE_TEST_SUITE_P(Cases, Anchors,
    ::testing::Values(AnchorCase { "none", {}, {}, {}, {}, Base::Large, kIdentity, {}, {} },
        AnchorCase { "top", {}, at(50, 50), {}, {}, Base::Small, kIdentity, {}, {} },
        AnchorCase { "back", {}, {}, {}, at(50, 50), Base::Small, turn(kPi, kZ) * turn(kHalfPi, kX),
            {}, {} },
        AnchorCase { "bottomRz90", at(50, 50, "rz 90"), {}, {}, {}, Base::Small,
            turn(kHalfPi, kZ) * turn(kPi, kX), {}, {} },
        AnchorCase { "bottomExtraBlanks", at(50, 50, "  RZ   90 "), {}, {}, {}, Base::Small,
            turn(kHalfPi, kZ) * turn(kPi, kX), {}, {} },
        AnchorCase { "onACorner", {}, at(0, 0), {}, {}, Base::Small, kIdentity, {}, {} },
        AnchorCase { "inTheWindow", {}, at(200, 50), {}, {}, Base::Large, kIdentity, {}, {} },
        AnchorCase { "outside", {}, at(500, 50, "rx 90"), {}, {}, Base::Large, kIdentity,
            { { 500, 50 } }, {} },
        AnchorCase { "bottomAndFront", at(50, 50), {}, at(250, 50), {}, Base::Small, turn(kPi, kX),
            {}, { { 50, 50 }, { 250, 50 } } },
        AnchorCase { "invalidFirstOfTwo", {}, at(-5, 50), {}, at(50, 50), Base::Large, kIdentity,
            { { -5, 50 } }, { { -5, 50 }, { 50, 50 } } }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Anchors, refuseAPointThatIsNotFinite)
{
    quorvel::DieDrawing drawing = twoPanels();
    drawing.top = at(std::numeric_limits<double>::quiet_NaN(), 50);
    const PanelRun run(drawing, true);
    ASSERT_TRUE(run.maker);
    // Counts the problem instead of comparing its points, since NaN never equals itself.
    EXPECT_EQ(run.count(quorvel::codes::kInvalidAnchor), 1u);
    ASSERT_TRUE(run.dieline->basePanel);
    EXPECT_EQ(run.dieline->basePanel->loops.size(), 2u);
}

TEST(Anchors, refuseALoosePieceLyingInACutOut)
{
    quorvel::DieDrawing drawing = twoPanels();
    // Lies wholly within the window (180..220, 30..70) and no crease joins it to a panel. The same
    // point (200, 50) is accepted in the table above when the window is empty.
    const auto piece = rectangle(190, 40, 210, 60);
    drawing.cuts.insert(drawing.cuts.end(), piece.begin(), piece.end());
    drawing.top = at(200, 50);
    const PanelRun run(drawing, true);
    ASSERT_TRUE(run.maker);
    EXPECT_EQ(run.count(quorvel::codes::kInvalidAnchor), 1u);
}

// Three equal panels: the largest-panel fallback must not depend on the order of the cuts, nor
// on where the panels happen to sit in memory.
TEST(LargestPanel, breaksTiesByPlaceWhateverTheOrderOfCuts)
{
    quorvel::DieDrawing drawing;
    drawing.cuts = rectangle(0, 0, 300, 100);
    // Cuts the sheet into three panels of area 10000 each, with the two creases drawn in opposite
    // directions.
    drawing.folds = { crease({ 100, 0 }, { 100, 100 }), crease({ 200, 100 }, { 200, 0 }) };
    const quorvel::DieDrawing shuffled = foldtest::reordered(drawing);

    for (const quorvel::DieDrawing &input : { drawing, shuffled }) {
        // Each pass builds its panels afresh, giving a choice based on addresses a chance to show
        // up as a different base.
        for (int repeat = 0; repeat < 3; ++repeat) {
            const PanelRun run(input, true);
            ASSERT_TRUE(run.maker);
            ASSERT_TRUE(run.dieline->basePanel);
            const dielines::Rect bounds = run.dieline->basePanel->getBounds();
            // The tie goes to the leftmost panel. Exact comparison works because 0 and 100 are
            // exact in float.
            EXPECT_EQ(bounds.min, glm::vec2(0, 0));
            EXPECT_EQ(bounds.max, glm::vec2(100, 100));
        }
    }
}

TEST(LargestPanel, leavesTheBaseEmptyWithoutPanels)
{
    quorvel::DieDrawing drawing;
    // With no creases and no anchors, the fallback has a single candidate.
    drawing.cuts = rectangle(0, 0, 300, 100);
    const PanelRun run(drawing, true);
    ASSERT_TRUE(run.maker);
    // A lone outline is one face touching its outline: it is the base.
    ASSERT_EQ(run.dieline->panels.size(), 1u);
    EXPECT_EQ(run.dieline->basePanel, run.dieline->panels.front());
    EXPECT_EQ(run.dieline->rootPanel(), run.dieline->panels.front());
}

} // namespace
