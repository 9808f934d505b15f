/*
 * Draws VantrelUI controls on a 320 x 240 page and checks the rendered pixels against theme
 * colours. The parameterised table looks at one point of a still control; the ControlPicture tests
 * cover states that need areas, rows or several frames. Because controls animate, the tests poll
 * grabbed frames until the expected colour or shape appears, and fail if it does not come in time.
 * Sample points are fixed coordinates, so moving a control in a page means moving its points too.
 */
#include "qmlui/QmlTheme.h"
#include "qmlui/QmlWidget.h"
#include "tests/support/Patience.h"

#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

namespace {

using qv::test::near;

QByteArray controlsPage(const char *body)
{
    return QByteArray(
               "import QtQuick 2.12\nimport VantrelUI 2.1\nItem {\n    width: 320; height: 240\n")
        + body + "\n}\n";
}

// Waits until the pixel shows the colour (animations of 100 ms may still run), then leaves the
// page's picture. The last colour seen, for the failure message.
QColor waitForPixel(qv::test::QmlPage &page, QPoint at, QColor expected, const QString &name)
{
    // A timeout is not reported here: the last colour is returned either way, and the caller must
    // compare it with the expected one.
    QColor seen;
    (void)qv::test::waitUntil(
        [&] {
            seen = page.widget().grabFramebuffer().pixelColor(at);
            return near(seen, expected);
        },
        qv::test::kPatienceMs);
    page.grab(name);
    return seen;
}

// ---- still pictures of single controls -----------------------------------------------------

struct PixelCase
{
    const char *what;
    const char *body;
    // Sample point in page coordinates. A slider at x 10 with width 200 and value 0.25 is filled
    // to about x 60, so x 40 lies in the fill and x 120 on the bare track.
    QPoint at;
    const char *colour; // of the default theme
};

void PrintTo(const PixelCase &c, std::ostream *out) { *out << c.what; }

class ControlPixelTest : public qv::test::QmlPageTest,
                         public ::testing::WithParamInterface<PixelCase>
{
};

TEST_P(ControlPixelTest, drawsWithTheThemeColour)
{
    page().load(controlsPage(GetParam().body));
    page().activate();
    const QColor expected(QString::fromLatin1(GetParam().colour));
    const QColor seen = waitForPixel(page(), GetParam().at, expected, QStringLiteral("page"));
    EXPECT_TRUE(near(seen, expected))
        << seen.name().toStdString() << " instead of " << expected.name().toStdString();
}

// Focus-free controls sit at (10, 10); points avoid text and rounded corners.
INSTANTIATE_TEST_SUITE_P(Controls, ControlPixelTest,
    ::testing::Values(PixelCase { "focused button in activeTint",
                          "Button { x: 10; y: 10; width: 100; text: ''; Component.onCompleted: "
                          "forceActiveFocus() }",
                          { 20, 26 }, "#FF8000" },
        PixelCase { "unfocused button in inactiveTint",
            "Button { x: 10; y: 10; width: 100; text: '' }", { 20, 26 }, "#404040" },
        PixelCase { "disabled button", "Button { x: 10; y: 10; enabled: false; text: '' }",
            { 20, 26 }, "#202020" },
        PixelCase { "check box knob at the left end when unchecked",
            "CheckBox { x: 10; y: 10; width: 40; text: '' }", { 36, 16 }, "#FFFFFF" },
        PixelCase { "unchecked check box track beside the knob",
            "CheckBox { x: 10; y: 10; width: 40; text: '' }", { 44, 16 }, "#404040" },
        PixelCase { "check box knob at the right end when checked",
            "CheckBox { x: 10; y: 10; width: 40; text: ''; checked: true }", { 44, 16 },
            "#FFFFFF" },
        PixelCase { "checked check box track where the knob was",
            "CheckBox { x: 10; y: 10; width: 40; text: ''; checked: true }", { 36, 16 },
            "#FF8000" },
        PixelCase { "disabled check box track",
            "CheckBox { x: 10; y: 10; width: 40; text: ''; enabled: false }", { 44, 16 },
            "#202020" },
        PixelCase { "unchecked classic check box", "ClassicCheckBox { x: 10; y: 10; text: '' }",
            { 13, 18 }, "#E8E8E8" },
        PixelCase { "checked classic check box",
            "ClassicCheckBox { x: 10; y: 10; text: ''; checked: true }", { 12, 18 }, "#FF8000" },
        PixelCase { "slider fill up to the position",
            "Slider { x: 10; y: 10; width: 200; value: 0.25 }", { 40, 14 }, "#FF8000" },
        PixelCase { "slider track after the position",
            "Slider { x: 10; y: 10; width: 200; value: 0.25 }", { 120, 14 }, "#DDDFE3" },
        PixelCase { "disabled slider hides its fill",
            "Slider { x: 10; y: 10; width: 200; value: 0.25; enabled: false }", { 40, 14 },
            "#202020" },
        PixelCase { "text field background", "TextField { x: 10; y: 10; text: '' }", { 20, 20 },
            "#FFFFFF" },
        PixelCase { "disabled text field", "TextField { x: 10; y: 10; text: ''; enabled: false }",
            { 20, 20 }, "#202020" },
        PixelCase { "progress bar up to position times width",
            "ProgressBar { x: 10; y: 10; width: 200; value: 0.5 }", { 100, 14 }, "#FF8000" },
        PixelCase { "progress bar track after it",
            "ProgressBar { x: 10; y: 10; width: 200; value: 0.5 }", { 150, 14 }, "#DDDFE3" },
        PixelCase {
            "combo box back", "ComboBox { x: 10; y: 10; model: [] }", { 20, 20 }, "#E8E8E8" }),
    qv::test::NameFromWhat());

// ---- pictures that need more than one pixel ------------------------------------------------

using ControlPicture = qv::test::QmlPageTest;

// White pixels of the 16 x 16 box at (10, 10) outside its central 6 x 6 square.
int whiteOutsideCentre(const QImage &image)
{
    // Of the 256 pixels, the 36 in the centre and 4 in each corner are skipped, which leaves 204
    // that can count.
    int count = 0;
    for (int y = 10; y < 26; ++y) {
        for (int x = 10; x < 26; ++x) {
            const bool centre = x >= 15 && x < 21 && y >= 15 && y < 21;
            // Columns and rows 10, 11, 24 and 25 meet in a 2 x 2 block at each corner, where the
            // page behind a rounded box could show as white.
            const bool corner = (x < 12 || x > 23) && (y < 12 || y > 23);
            if (!centre && !corner && near(image.pixelColor(x, y), Qt::white))
                ++count;
        }
    }
    return count;
}

TEST_F(ControlPicture, partlyCheckedClassicBoxShowsTheSquareAndNoMark)
{
    page().load(controlsPage(R"(
        ClassicCheckBox { objectName: "box"; x: 10; y: 10; text: ''; tristate: true
                          checkState: Qt.PartiallyChecked })"));
    // The wait assigns each grab to this image, so the checks after it look at the very frame that
    // showed white in the centre.
    QImage partly;
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return near((partly = page().grab("partly")).pixelColor(18, 18), Qt::white); },
        qv::test::kPatienceMs));
    EXPECT_EQ(whiteOutsideCentre(partly), 0) << "no check mark";
    EXPECT_TRUE(near(partly.pixelColor(11, 18), QColor("#FF8000")));

    // The count outside the centre was 0 for the partly checked box, so white pixels found there
    // now belong to the check mark.
    page().root()->findChild<QQuickItem *>("box")->setProperty("checkState", Qt::Checked);
    QImage checked;
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return whiteOutsideCentre(checked = page().grab("checked")) > 0; },
        qv::test::kPatienceMs))
        << "the check mark reaches beyond the centre";
}

TEST_F(ControlPicture, oneThemeChangeRecoloursButtonFieldAndCheckBoxAtOnce)
{
    page().load(controlsPage(R"(
        Button { x: 10; y: 10; width: 100; text: '' }
        TextField { x: 10; y: 60; text: '' }
        CheckBox { x: 10; y: 110; width: 40; text: ''; checked: true })"));
    // Waiting for the checked track first lets it reach its starting colour, so the later picture
    // shows the effect of the theme change alone.
    ASSERT_TRUE(
        near(waitForPixel(page(), { 36, 116 }, QColor("#FF8000"), "before"), QColor("#FF8000")));

    // Each role gets a colour of its own, so a control that reads the wrong role fails. The page
    // gives the button no focus, so it must follow inactiveTint.
    QmlTheme theme;
    theme.inactiveTint = QColor("#0000C0");
    theme.textFieldBack = QColor("#00C000");
    theme.activeTint = QColor("#C00000");
    page().widget().setTheme(theme);

    // There is a single grab and no wait: all three controls must show their new colours in the
    // same frame, so a colour that fades in would fail here.
    const QImage after = page().grab("after");
    EXPECT_TRUE(near(after.pixelColor(20, 26), theme.inactiveTint)) << "button";
    EXPECT_TRUE(near(after.pixelColor(20, 70), theme.textFieldBack)) << "text field";
    EXPECT_TRUE(near(after.pixelColor(36, 116), theme.activeTint)) << "check box";
}

// The columns of row y whose pixel has the colour.
QList<int> columnsOf(const QImage &image, int y, QColor colour)
{
    // Filled from left to right, so first() and last() are the outer lit columns. The list can be
    // empty, and callers must test that before they call either.
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (near(image.pixelColor(x, y), colour))
            columns << x;
    }
    return columns;
}

TEST_F(ControlPicture, indeterminateBarSweepsAndReturnsToPositionTimesWidth)
{
    page().load(
        controlsPage(R"(ProgressBar { objectName: "bar"; x: 10; y: 10; width: 200; value: 0.5 })"));
    const QColor tint("#FF8000");
    QQuickItem *bar = page().root()->findChild<QQuickItem *>("bar");
    bar->setProperty("indeterminate", true);

    // The sweep passes the left part of the track, then its right end.
    bool seenLeft = false;
    // Each poll sees one frame, so the flags carry what was seen from poll to poll. seenRight can
    // be set only once seenLeft is, which fixes the order of the two sightings.
    bool seenRight = false;
    ASSERT_TRUE(qv::test::waitUntil(
        [&] {
            const QList<int> lit = columnsOf(page().widget().grabFramebuffer(), 14, tint);
            if (!lit.isEmpty() && lit.first() <= 12 && lit.last() < 110)
                seenLeft = true;
            // The track spans columns 10 to 209, so a last lit column of 205 or more means that
            // the sweep has reached the right end.
            if (seenLeft && !lit.isEmpty() && lit.last() >= 205)
                seenRight = true;
            return seenRight;
        },
        qv::test::kPatienceMs))
        << "left " << seenLeft;
    page().grab("sweeping");
    const QList<int> sweep = columnsOf(page().grab("sweep"), 14, tint);
    // 35 % of 200 is 70 columns, with 2 more allowed. Only an upper limit is checked, so a frame
    // with part of the sweep out of view passes too.
    EXPECT_LE(sweep.size(), 72) << "the bar is 35 % of the track";

    // The value is still 0.5, so the fill must go back to 0.5 x 200 = 100 columns, 10 to 109; the
    // check below accepts a last column from 105 to 110.
    bar->setProperty("indeterminate", false);
    QList<int> lit;
    ASSERT_TRUE(qv::test::waitUntil(
        [&] {
            lit = columnsOf(page().widget().grabFramebuffer(), 14, tint);
            return !lit.isEmpty() && lit.first() <= 12 && lit.last() >= 105 && lit.last() <= 110;
        },
        qv::test::kPatienceMs))
        << (lit.isEmpty() ? -1 : lit.first()) << ".." << (lit.isEmpty() ? -1 : lit.last());
    page().grab("determinate");
}

} // namespace
