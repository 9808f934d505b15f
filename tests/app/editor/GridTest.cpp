/*
 * Checks the zoomable grid view: how it maps y-up model points to y-down item pixels, which step
 * and line kinds it picks, and how wheel, press, move and release change the view or drive a tool.
 * TestGrid makes the event handlers callable and hands out a tool that writes its drags and its
 * end back into the grid, so a test reads both from one object. Tests that depend on the view set
 * a size first, because fitting uses it. The ruler is tested alone for labels and signals, then
 * beside a grid in a rendered page whose pixels are read back.
 */
#include "app/editor/Grid.h"
#include "app/editor/ITool.h"
#include "app/editor/Item.h"
#include "app/editor/Ruler.h"
#include "tests/support/Patience.h"

#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using app::editor::Grid;
using app::editor::Ruler;

namespace {

constexpr double kPointsPerCentimetre = 72.0 / 2.54;

// A tool that records its drags and its end.
class RecordingTool : public app::editor::ITool
{
public:
    explicit RecordingTool(QList<glm::vec2> *drags, int *ended)
        : m_drags(drags)
        , m_ended(ended)
    { }
    // A tool's end is its destruction, so the count rises when the last shared pointer to it is
    // dropped.
    ~RecordingTool() override { ++*m_ended; }
    void drag(glm::vec2 delta) override { m_drags->append(delta); }
    Qt::CursorShape cursorShape() const override { return Qt::ClosedHandCursor; }

private:
    QList<glm::vec2> *m_drags;
    int *m_ended;
};

// The view with a recording tool for every press; model points with x < 0 are interactive.
class TestGrid : public Grid
{
public:
    using Grid::Grid;
    using Grid::mouseMoveEvent;
    using Grid::mousePressEvent;
    using Grid::mouseReleaseEvent;
    using Grid::mouseUngrabEvent;
    using Grid::wheelEvent;

    std::shared_ptr<app::editor::ITool> createTool(
        const QPointF &point, Qt::KeyboardModifiers) override
    {
        presses.append(point);
        return std::make_shared<RecordingTool>(&drags, &ended);
    }
    bool isInteractiveAt(const QPointF &point) const override { return point.x() < 0.0; }

    QList<QPointF> presses;
    QList<glm::vec2> drags;
    int ended = 0;
};

void registerTypes()
{
    // A static initialised by a lambda runs once per process, so tests can call this again without
    // registering the types twice.
    static const bool registered = [] {
        qmlRegisterType<TestGrid>("QuorvelTest", 1, 0, "TestGrid");
        qmlRegisterType<Ruler>("QuorvelTest", 1, 0, "TestRuler");
        qmlRegisterType<app::editor::Item>("QuorvelTest", 1, 0, "TestItem");
        return true;
    }();
    (void)registered;
}

// A view of 400 by 200 pixels at `zoom`, its model origin at the bottom-left corner.
void showAt(Grid &grid, double zoom)
{
    // The size must come first, as the zoom is fitted to it. At zoom 2 the rectangle is 200 by 100
    // points, which fills 400 by 200 pixels exactly, with no margin to shift the origin.
    grid.setSize({ 400.0, 200.0 });
    grid.fitRect(0.0, 0.0, 400.0 / zoom, 200.0 / zoom);
}

QWheelEvent wheel(QPointF at, int angle)
{
    return QWheelEvent(
        at, at, QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
}

QMouseEvent mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QMouseEvent(type, at, at, at, Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
}

TEST(Grid, aNewViewShowsTheOriginAHundredPixelsInAndFiftyUp)
{
    TestGrid grid;
    grid.setSize({ 300.0, 200.0 });
    EXPECT_EQ(grid.zoom(), 1.0);
    // The origin sits 50 pixels above the bottom edge: 200 - 50 = 150. Model y points up, so 20
    // points further up is a smaller pixel y, 130.
    EXPECT_EQ(grid.transform().map(QPointF(0.0, 0.0)), QPointF(100.0, 150.0));
    EXPECT_EQ(grid.transform().map(QPointF(10.0, 20.0)), QPointF(110.0, 130.0));
    EXPECT_EQ(grid.inverse().map(QPointF(100.0, 150.0)), QPointF(0.0, 0.0));
    EXPECT_EQ(grid.visibleRect(), QRectF(-100.0, -50.0, 300.0, 200.0));
}

TEST(Grid, aResizeKeepsZoomAndPan)
{
    TestGrid grid;
    grid.setSize({ 300.0, 200.0 });
    grid.pan(5.0, 7.0);
    grid.setSize({ 500.0, 100.0 });
    // Pan adds (5, 7) to the offset from the bottom-left corner: x = 100 + 5 and y = 100 - 50 - 7
    // = 43, counted from the new height.
    EXPECT_EQ(grid.transform().map(QPointF(0.0, 0.0)), QPointF(105.0, 43.0));
}

struct StepCase
{
    const char *name;
    // Units per model point. The step is in units and the zoom is pixels per point, so zoom /
    // unitScale gives the pixels per unit.
    double unitScale;
    double zoom;
    double step;
};

void PrintTo(const StepCase &c, std::ostream *out) { *out << c.name; }

class GridStepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(GridStepTest, stepsAndLineKindsFollowThePixelsPerUnit)
{
    const StepCase &row = GetParam();
    TestGrid grid;
    grid.setUnitScale(row.unitScale);
    showAt(grid, row.zoom);
    ASSERT_DOUBLE_EQ(grid.zoom(), row.zoom);
    EXPECT_DOUBLE_EQ(grid.gridStep(), row.step);

    for (const auto *lines : { &grid.xLines(), &grid.yLines() }) {
        ASSERT_GE(lines->size(), 3);
        const double extent
            = lines == &grid.xLines() ? grid.visibleRect().width() : grid.visibleRect().height();
        EXPECT_LE(lines->front().value, 0.0);
        EXPECT_GE(lines->back().value, extent * row.unitScale);
        for (const Grid::GridLine &line : *lines) {
            const double multiple = line.value / row.step;
            EXPECT_NEAR(multiple, std::round(multiple), 1e-6) << line.value;
            EXPECT_NEAR(line.coordinate, line.value / row.unitScale, 1e-9);
            // The kind follows the line's whole multiple of the step, rounded to shed
            // floating-point noise. With step 50, the line at 0 is kind 0, 250 is multiple 5 and
            // kind 1, and 100 is kind 2.
            const long index = std::lround(multiple);
            const int kind = index == 0 ? 0 : index % 5 == 0 ? 1 : 2;
            EXPECT_EQ(line.kind, kind) << line.value;
        }
    }
    EXPECT_NEAR(grid.xLines()[1].screen,
        grid.transform().map(QPointF(grid.xLines()[1].coordinate, 0.0)).x(), 1e-6);
    EXPECT_NEAR(grid.yLines()[1].screen,
        grid.transform().map(QPointF(0.0, grid.yLines()[1].coordinate)).y(), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Units, GridStepTest,
    ::testing::Values(StepCase { "points", 1.0, 1.0, 50.0 },
        StepCase { "millimetres", 10.0 / kPointsPerCentimetre, 1.0, 10.0 },
        StepCase { "centimetres", 1.0 / kPointsPerCentimetre, 1.0, 1.0 },
        StepCase {
            "centimetresPast32", 1.0 / kPointsPerCentimetre, 32.01 / kPointsPerCentimetre, 0.2 },
        StepCase { "centimetresJustBelow32", 1.0 / kPointsPerCentimetre,
            31.99 / kPointsPerCentimetre, 1.0 },
        StepCase { "inches", 1.0 / 72.0, 1.0, 0.1 },
        StepCase { "inchesZoomedOut", 1.0 / 72.0, 0.1, 5.0 },
        StepCase { "pointsAtTheZoomLimit", 1.0, 1000.0, 0.05 },
        StepCase { "halfPointsAtTheZoomLimit", 0.5, 1000.0, 0.025 },
        StepCase { "pointsZoomedIn", 1.0, 200.0, 0.05 }, StepCase { "pointsAt4", 1.0, 4.5, 5.0 },
        StepCase { "pointsAt2", 1.0, 2.5, 10.0 }, StepCase { "pointsAtAQuarter", 1.0, 0.2, 100.0 },
        StepCase { "pointsAtAnEighth", 1.0, 0.1, 500.0 },
        StepCase { "pointsFarOut", 1.0, 0.05, 1000.0 },
        StepCase { "finestStep", 0.1, 1000.0, 0.005 }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Grid, unitScaleIsClampedAndSignalledOnlyWhenItChanges)
{
    TestGrid grid;
    QSignalSpy scale(&grid, &Grid::unitScaleChanged);
    QSignalSpy rebuilt(&grid, &Grid::gridChanged);
    // The scale starts at 1, so this call changes nothing. The two below are clamped to 1000 and
    // 0.001, and both are real changes that signal once and rebuild the grid once.
    grid.setUnitScale(1.0);
    EXPECT_EQ(scale.count(), 0);
    grid.setUnitScale(1e9);
    EXPECT_EQ(grid.unitScale(), 1000.0);
    grid.setUnitScale(0.0);
    EXPECT_EQ(grid.unitScale(), 0.001);
    EXPECT_EQ(scale.count(), 2);
    EXPECT_EQ(rebuilt.count(), 2);
}

TEST(Grid, fitRectFillsTheViewCentred)
{
    TestGrid grid;
    grid.setSize({ 400.0, 200.0 });
    QSignalSpy rebuilt(&grid, &Grid::gridChanged);
    grid.fitRect(0.0, 0.0, 100.0, 100.0);
    // The smaller ratio wins: 400 / 100 = 4 against 200 / 100 = 2. The square is then 200 pixels
    // wide, and half of the remaining 200 becomes the left margin of 100.
    EXPECT_EQ(grid.zoom(), 2.0);
    EXPECT_EQ(grid.transform().map(QPointF(0.0, 0.0)), QPointF(100.0, 200.0));
    EXPECT_EQ(grid.transform().map(QPointF(100.0, 100.0)), QPointF(300.0, 0.0));
    EXPECT_EQ(rebuilt.count(), 1);

    // Taller than the view: centred vertically.
    grid.fitRect(0.0, 0.0, 100.0, 200.0);
    EXPECT_EQ(grid.zoom(), 1.0);
    // Here the height decides, 200 / 200 = 1. The rectangle is 100 pixels wide, so the left margin
    // is (400 - 100) / 2 = 150.
    EXPECT_EQ(grid.transform().map(QPointF(0.0, 100.0)), QPointF(150.0, 100.0));
}

struct FitCase
{
    const char *name;
    QSizeF item;
    QRectF rect;
    double zoom;
};

void PrintTo(const FitCase &c, std::ostream *out) { *out << c.name; }

class FitRectTest : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(FitRectTest, zoomStaysInItsLimitsAndEmptyInputsAreIgnored)
{
    TestGrid grid;
    grid.setSize(GetParam().item);
    const QRectF r = GetParam().rect;
    grid.fitRect(r.x(), r.y(), r.width(), r.height());
    EXPECT_DOUBLE_EQ(grid.zoom(), GetParam().zoom);
}

INSTANTIATE_TEST_SUITE_P(Limits, FitRectTest,
    ::testing::Values(FitCase { "hugeRect", { 400, 200 }, { 0, 0, 1e9, 1e9 }, double(0.01f) },
        FitCase { "tinyRect", { 400, 200 }, { 0, 0, 0.001, 0.001 }, 1000.0 },
        FitCase { "itemWithoutWidth", { 0.5, 200 }, { 0, 0, 10, 10 }, 1.0 },
        FitCase { "itemWithoutHeight", { 400, 0 }, { 0, 0, 10, 10 }, 1.0 },
        FitCase { "rectWithoutWidth", { 400, 200 }, { 0, 0, 0, 10 }, 1.0 },
        FitCase { "rectWithoutHeight", { 400, 200 }, { 0, 0, 10, 0 }, 1.0 }),
    [](const auto &row) { return std::string(row.param.name); });

struct WheelCase
{
    const char *name;
    int angle;
    bool flip;
    double factor;
};

void PrintTo(const WheelCase &c, std::ostream *out) { *out << c.name; }

class WheelTest : public ::testing::TestWithParam<WheelCase>
{
};

TEST_P(WheelTest, zoomsAroundThePointer)
{
    TestGrid grid;
    grid.setSize({ 400.0, 200.0 });
    grid.setFlipMouse(GetParam().flip);
    const QPointF pointer(250.0, 80.0);
    // Kept in model points before the wheel turns. Mapping it again afterwards must give the same
    // pixel, or the drawing would slide away from under the pointer.
    const QPointF under = grid.inverse().map(pointer);
    QWheelEvent event = wheel(pointer, GetParam().angle);
    grid.wheelEvent(&event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_NEAR(grid.zoom(), GetParam().factor, 1e-12);
    const QPointF after = grid.transform().map(under);
    EXPECT_NEAR(after.x(), pointer.x(), 1e-9);
    EXPECT_NEAR(after.y(), pointer.y(), 1e-9);
}

// The factor is 1.03 to the power of angle / 120, so part steps and several steps at once both fit
// in: 60 gives about 1.0149 and -360 about 0.915. Flipping inverts the factor.
INSTANTIATE_TEST_SUITE_P(Steps, WheelTest,
    ::testing::Values(WheelCase { "oneStepIn", 120, false, 1.03 },
        WheelCase { "oneStepInFlipped", 120, true, 1.0 / 1.03 },
        WheelCase { "oneStepOut", -120, false, 1.0 / 1.03 },
        WheelCase { "halfAStep", 60, false, std::pow(1.03, 0.5) },
        WheelCase { "threeStepsOut", -360, false, 1.0 / std::pow(1.03, 3.0) }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Grid, wheelAtTheZoomLimitIsIgnoredAndLeavesTheCursor)
{
    TestGrid grid;
    showAt(grid, 1000.0);
    // A marker shape: if it is still there after the refused wheel step, the grid left the cursor
    // alone.
    grid.setCursor(Qt::WaitCursor);
    QSignalSpy rebuilt(&grid, &Grid::gridChanged);
    QWheelEvent event = wheel({ 10.0, 10.0 }, 120);
    grid.wheelEvent(&event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_EQ(grid.zoom(), 1000.0);
    EXPECT_EQ(rebuilt.count(), 0);
    EXPECT_EQ(grid.cursor().shape(), Qt::WaitCursor);

    QWheelEvent out = wheel({ 10.0, 10.0 }, -120);
    grid.wheelEvent(&out);
    EXPECT_NEAR(grid.zoom(), 1000.0 / 1.03, 1e-9);
    EXPECT_EQ(grid.cursor().shape(), Qt::OpenHandCursor);
}

TEST(Grid, aToolRunsFromPressToReleaseWithDeltasInModelPoints)
{
    TestGrid grid;
    showAt(grid, 2.0);
    QMouseEvent press = mouse(QEvent::MouseButtonPress, { 100.0, 100.0 });
    grid.mousePressEvent(&press);
    ASSERT_EQ(grid.presses.size(), 1);
    // (100, 100) pixels at zoom 2 is 50 points right and (200 - 100) / 2 = 50 points up from the
    // bottom.
    EXPECT_EQ(grid.presses[0], QPointF(50.0, 50.0));
    EXPECT_EQ(grid.cursor().shape(), Qt::ClosedHandCursor);

    // A second press while the tool is active starts nothing.
    grid.mousePressEvent(&press);
    EXPECT_EQ(grid.presses.size(), 1);

    QMouseEvent right = mouse(QEvent::MouseMove, { 110.0, 100.0 });
    grid.mouseMoveEvent(&right);
    QMouseEvent up = mouse(QEvent::MouseMove, { 110.0, 94.0 });
    grid.mouseMoveEvent(&up);
    ASSERT_EQ(grid.drags.size(), 2);
    EXPECT_EQ(grid.drags[0], glm::vec2(5.f, 0.f));
    // Deltas count from the previous move, not from the press, so this is (0, 3) and not (5, 3).
    // Six pixels up are three points of positive y.
    EXPECT_EQ(grid.drags[1], glm::vec2(0.f, 3.f));
    EXPECT_EQ(grid.ended, 0);

    // Released over an interactive point (x < 0): the arrow.
    QMouseEvent release = mouse(QEvent::MouseButtonRelease, { -10.0, 94.0 });
    grid.mouseReleaseEvent(&release);
    EXPECT_EQ(grid.ended, 1);
    EXPECT_EQ(grid.cursor().shape(), Qt::ArrowCursor);

    // Moves without a tool go nowhere.
    grid.mouseMoveEvent(&right);
    EXPECT_EQ(grid.drags.size(), 2);
}

TEST(Grid, losingThePointerEndsTheToolSoTheNextPressStartsOne)
{
    TestGrid grid;
    showAt(grid, 1.0);
    QMouseEvent press = mouse(QEvent::MouseButtonPress, { 100.0, 100.0 });
    grid.mousePressEvent(&press);
    // The ungrab stands in for a release that will not come. If the tool stayed active, the next
    // press would be ignored as a second one.
    grid.mouseUngrabEvent();
    EXPECT_EQ(grid.ended, 1);
    grid.mousePressEvent(&press);
    EXPECT_EQ(grid.presses.size(), 2);
    grid.releaseTool();
    EXPECT_EQ(grid.ended, 2);
}

struct LabelCase
{
    double value;
    const char *text;
};

void PrintTo(const LabelCase &c, std::ostream *out) { *out << c.value; }

class FormatLabelTest : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P(FormatLabelTest, keepsAtMostThreeDecimalsWithoutTrailingZeros)
{
    EXPECT_EQ(Ruler::formatLabel(GetParam().value), QString::fromLatin1(GetParam().text));
}

// -0.000001 rounds to zero and must lose its minus sign too. 0.2 + 0.1 is slightly above 0.3 in
// binary and must not show it. The zeros of 10 and 1000 are not decimals and stay.
INSTANTIATE_TEST_SUITE_P(Values, FormatLabelTest,
    ::testing::Values(LabelCase { 2.5, "2.5" }, LabelCase { 10.0, "10" },
        LabelCase { 0.000001, "0" }, LabelCase { -0.000001, "0" }, LabelCase { -0.125, "-0.125" },
        LabelCase { 0.005, "0.005" }, LabelCase { 0.2 + 0.1, "0.3" }, LabelCase { 1000.0, "1000" },
        LabelCase { 1.0004, "1" }, LabelCase { -50.0, "-50" }, LabelCase { 0.0, "0" }),
    qv::test::NameFromIndexAnd<&LabelCase::value>());

TEST(Ruler, masterSignalsAndPropertiesChangeOnce)
{
    app::editor::Item grid;
    Ruler ruler;
    QSignalSpy master(&ruler, &Ruler::masterChanged);
    QSignalSpy vertical(&ruler, &Ruler::verticalChanged);
    QSignalSpy background(&ruler, &Ruler::backgroundChanged);
    ruler.setMaster(&grid);
    ruler.setMaster(&grid);
    ruler.setVertical(true);
    ruler.setVertical(true);
    ruler.setBackground(Qt::black);
    ruler.setBackground(Qt::black);
    EXPECT_EQ(master.count(), 1);
    EXPECT_EQ(vertical.count(), 1);
    EXPECT_EQ(background.count(), 1);
    {
        // The ruler does not own its master. When the item dies first, master() must become null
        // rather than keep a dangling pointer.
        app::editor::Item shortLived;
        ruler.setMaster(&shortLived);
    }
    EXPECT_EQ(ruler.master(), nullptr);
}

// The editor without a presenter (the grid alone) and its two rulers, drawn on the display.
class GridPictureTest : public qv::test::QmlPageTest
{
protected:
    void load()
    {
        registerTypes();
        page().load(
            "import QtQuick 2.12\nimport QuorvelTest 1.0\n"
            "Item { width: 320; height: 240\n"
            "  TestItem { id: grid; objectName: 'grid'; x: 26; y: 26; width: 294;"
            "    height: 214; background: '#303030' }\n"
            "  TestRuler { objectName: 'top'; x: 26; width: 294; height: 26; master: grid;"
            "    background: '#202020' }\n"
            "  TestRuler { objectName: 'left'; y: 26; width: 26; height: 214; vertical: true;"
            "    master: grid; background: '#202020' }\n"
            "  TestRuler { objectName: 'alone'; x: 0; y: 0; width: 26; height: 26;"
            "    background: '#102030' }\n"
            "}\n");
        grid = page().root()->findChild<app::editor::Item *>(QStringLiteral("grid"));
        ASSERT_NE(grid, nullptr);
    }

    QImage settledPicture(const QString &name)
    {
        // Painted items draw on the next frame: wait until the grid's zero line is there.
        const QPoint zero = zeroLinePixel();
        // Polls by grabbing, so each try also draws a frame. The wait is expected, not asserted,
        // so a timeout still goes on to save a picture.
        EXPECT_TRUE(qv::test::waitUntil(
            [&] {
                return page().widget().grabFramebuffer().pixelColor(zero)
                    != QColor(0x30, 0x30, 0x30);
            },
            qv::test::kPatienceMs));
        return page().grab(name);
    }

    // A pixel of the vertical zero line, in page pixels.
    QPoint zeroLinePixel() const
    {
        const QPointF p = grid->transform().map(QPointF(0.0, 10.0));
        return QPoint(26 + int(std::floor(p.x())), 26 + int(p.y()));
    }

    app::editor::Item *grid = nullptr;
};

// Whether some pixel of the rectangle is almost white.
bool hasWhite(const QImage &image, const QRect &rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (QColor(image.pixel(x, y)).lightness() > 160)
                return true;
    return false;
}

TEST_F(GridPictureTest, drawsBackgroundLinesAndRulerLabels)
{
    load();
    grid->setUnitScale(1.0 / kPointsPerCentimetre);
    // Starting at -1 puts both zero lines just inside the view, where they can be sampled. The
    // height decides the zoom: 214 / 150, about 1.43.
    grid->fitRect(-1.0, -1.0, 200.0, 150.0);
    const QImage picture = settledPicture(QStringLiteral("centimetres"));

    // Between lines: the background.
    const double step = grid->gridStep() / grid->unitScale();
    // gridStep() is in centimetres here, and dividing it by the scale turned it into points. Half
    // a step from both zero lines is the middle of a cell.
    const QPointF between = grid->transform().map(QPointF(step / 2.0, step / 2.0));
    EXPECT_TRUE(
        qv::test::near(picture.pixelColor(26 + int(between.x()), 26 + int(between.y())).rgb(),
            QColor(0x30, 0x30, 0x30), 24));

    // The vertical zero line is drawn in the major colour (blended half a pixel wide).
    const QPoint zero = zeroLinePixel();
    QColor line = picture.pixelColor(zero);
    QColor beside = picture.pixelColor(zero.x() + 1, zero.y());
    // The line may spread over two pixels, so their blue is added up and compared with that of two
    // background pixels plus 20.
    EXPECT_GT(line.blue() + beside.blue(), 2 * 0x30 + 20) << "zero line at " << zero.x();

    // A major line on the top ruler has a tick and a label above it; the lone ruler has only
    // its background.
    bool labelled = false;
    for (const Grid::GridLine &major : grid->xLines()) {
        // Lines near the ends are skipped, so the sampled label box, 8 pixels to either side,
        // stays within the ruler's 294 pixels.
        if (major.kind == Grid::MajorLine && major.screen > 20 && major.screen < 274) {
            const int x = 26 + int(major.screen);
            // One readable label is enough for the test, while the tick, read in the ruler's last
            // row, is required of each major line in range.
            labelled = labelled || hasWhite(picture, QRect(x - 8, 4, 16, 18));
            EXPECT_GT(picture.pixelColor(x, 25).blue(), 0x20 + 10) << "tick at " << x;
        }
    }
    EXPECT_TRUE(labelled);
    EXPECT_TRUE(qv::test::near(picture.pixelColor(13, 13).rgb(), QColor(0x10, 0x20, 0x30), 4));
    EXPECT_FALSE(hasWhite(picture, QRect(1, 1, 24, 24)));

    // The vertical ruler labels its zero line.
    const int zeroY = 26 + int(grid->transform().map(QPointF(0.0, 0.0)).y());
    EXPECT_TRUE(hasWhite(picture, QRect(4, zeroY - 10, 18, 20)));
}

} // namespace
