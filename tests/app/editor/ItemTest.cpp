/*
 * Checks the dieline editor item together with its presenter: hit testing, selecting, dragging
 * anchors, panning, zooming and the drawn pixels. It starts with hitTestCrease and an item without
 * a presenter; a fixture then folds a sample, builds a presenter on its element and shows the item
 * in a page. Mouse events go to the page's widget; a press selects or starts a drag, and the
 * release of a dragged anchor writes to the element through the undo stack. Labels are filled by
 * drawing, so a test must render before it can hit one.
 */
#include "app/editor/Item.h"
#include "app/editor/Presenter.h"
#include "tests/support/Patience.h"

#include "app/model/DieDrawing.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/shell/startup/registerAppTypes.h"
#include "fold/engine/Problem.h"
#include "tests/app/support/ControllerFixture.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Pixels.h"
#include "toolbox/qt/model/Document.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using app::editor::EditorCurve;
using app::editor::Item;
using app::editor::Presenter;

namespace {

const QString kPizzaBox = QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json");
constexpr int kCuts = 82;
constexpr int kCreases = 20;
// The presenter lists the cuts first, so the creases start at the index after the last cut. Tests
// add a small offset to reach a given crease.
constexpr int kFirstCrease = kCuts;
const QColor kBackground(0x09, 0x4C, 0x9D);

QString layout(const char *name)
{
    return QStringLiteral("json://" QV_TEST_DATA "/fold/") + QString::fromLatin1(name);
}

// Whether a pixel of the square of `radius` around `at` passes `test`.
template <typename Test> bool anyAround(const QImage &image, QPointF at, int radius, Test test)
{
    const QPoint centre = at.toPoint();
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            // Pixels outside the image are skipped, so a place near the border is judged by its
            // visible part. Radius 1 covers 3 by 3 pixels.
            if (image.rect().contains(x, y) && test(image.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

// Lit by a line of white pixels (a one-pixel line may fall on two pixel rows).
bool isWhite(QColor c) { return c.red() > 100 && c.green() > 130 && c.blue() > 170; }
bool isGreen(QColor c) { return c.green() > 200 && c.red() < 90 && c.blue() < 90; }
bool isRed(QColor c) { return c.red() > 200 && c.green() < 70 && c.blue() < 70; }

// A straight crease (or cut) from a to b, sampled as the presenter samples its curves.
EditorCurve straightCurve(glm::vec2 a, glm::vec2 b, bool isCut)
{
    EditorCurve curve;
    curve.isCut = isCut;
    curve.segments = { app::editor::CubicSegment(a, b) };
    // Dividing by kSamples - 1 puts the first sample at t = 0 and the last at t = 1, so both ends
    // of the curve are among the samples.
    for (int i = 0; i < EditorCurve::kSamples; ++i) {
        const glm::vec2 sample = app::editor::evaluatePath(
            curve.segments, float(i) / float(EditorCurve::kSamples - 1));
        curve.samples.push_back(sample);
        curve.boundsMin = glm::min(curve.boundsMin, sample);
        curve.boundsMax = glm::max(curve.boundsMax, sample);
    }
    return curve;
}

struct HitCase
{
    const char *what;
    float zoom;
    // The offset from the 10th sample, in pixels.
    float dx;
    float dy;
    bool cut;
    bool hit;
};

void PrintTo(const HitCase &c, std::ostream *out) { *out << c.what; }

class CreaseHitTest : public ::testing::TestWithParam<HitCase>
{
};

TEST_P(CreaseHitTest, reachesTwoPixelsAroundCreasesOnly)
{
    const HitCase &row = GetParam();
    const EditorCurve curve = straightCurve({ 0.f, 40.f }, { 100.f, 40.f }, row.cut);
    // Offset and tolerance are both divided by the zoom, so the reach stays two pixels on the
    // screen: 0.5 points at zoom 4, and 4 points at zoom 0.5. A distance of exactly two pixels
    // still hits.
    const glm::vec2 at = curve.samples[10] + glm::vec2(row.dx, row.dy) / row.zoom;
    EXPECT_EQ(Item::hitTestCrease(curve, at, 2.f / row.zoom), row.hit);
}

// The two cut rows aim 0 and 1 pixels away, well inside the reach, so their miss comes from isCut
// and not from the distance.
INSTANTIATE_TEST_SUITE_P(Pixels, CreaseHitTest,
    ::testing::Values(HitCase { "onIt", 1.f, 0.f, 0.f, false, true },
        HitCase { "twoAbove", 1.f, 0.f, 2.f, false, true },
        HitCase { "threeAbove", 1.f, 0.f, 3.f, false, false },
        HitCase { "twoBelowAtZoom4", 4.f, 0.f, -2.f, false, true },
        HitCase { "threeBelowAtZoom4", 4.f, 0.f, -3.f, false, false },
        HitCase { "twoAboveAtHalfZoom", 0.5f, 0.f, 2.f, false, true },
        HitCase { "threeAboveAtHalfZoom", 0.5f, 0.f, 3.f, false, false },
        HitCase { "betweenSamples", 1.f, 0.5f, 1.5f, false, true },
        HitCase { "onACut", 1.f, 0.f, 0.f, true, false },
        HitCase { "nearACut", 1.f, 0.f, 1.f, true, false }),
    [](const auto &row) { return std::string(row.param.what); });

TEST(CreaseHit, beyondTheEndsOnlyWithinTheTolerance)
{
    const EditorCurve curve = straightCurve({ 0.f, 40.f }, { 100.f, 40.f }, false);
    // The line runs from x = 0 to x = 100, so the four points lie 2 or 3 beyond an end: exactly at
    // the tolerance, then past it.
    EXPECT_TRUE(Item::hitTestCrease(curve, { -2.f, 40.f }, 2.f));
    EXPECT_FALSE(Item::hitTestCrease(curve, { -3.f, 40.f }, 2.f));
    EXPECT_TRUE(Item::hitTestCrease(curve, { 102.f, 40.f }, 2.f));
    EXPECT_FALSE(Item::hitTestCrease(curve, { 103.f, 40.f }, 2.f));
    // A crease of one point is hit around that point.
    const EditorCurve dot = straightCurve({ 5.f, 5.f }, { 5.f, 5.f }, false);
    // A line of zero length has no direction, so the distance to its one point has to decide: 1
    // hits and 3 misses.
    EXPECT_TRUE(Item::hitTestCrease(dot, { 6.f, 5.f }, 2.f));
    EXPECT_FALSE(Item::hitTestCrease(dot, { 8.f, 5.f }, 2.f));
}

TEST(ItemWithoutPresenter, changesNothing)
{
    Item item;
    item.setSize({ 320.0, 240.0 });
    // Taken after the size is set, so the comparison below shows just what the calls did. Index 0
    // is a valid anchor when there is a presenter; here there is nothing to write it to.
    const QTransform before = item.transform();
    item.zoomToFit();
    item.zoomToSelectedProblem();
    item.setPoint(0, { 10.0, 10.0 });
    item.removePoint(0);
    EXPECT_EQ(item.transform(), before);
    EXPECT_EQ(item.hitTestForPoint({ 10.0, 10.0 }), -1);
    for (const QVariant &exists : item.points())
        EXPECT_FALSE(exists.toBool());
    EXPECT_FALSE(item.isInteractiveAt({ 0.0, 0.0 }));
}

void registerTypes()
{
    static const bool registered = [] {
        qmlRegisterType<Item>("QuorvelTest", 1, 0, "EditorItem");
        return true;
    }();
    (void)registered;
}

// The editor over the pizza box, filling a page on the display.
class ItemTest : public qv::test::ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // Asked for before load() pulls a sample; the returned manager is not kept here.
        controller->document()->geometryManager();
    }

    void TearDown() override
    {
        // Null when a test made its own page or loaded none. The warnings are read while the page
        // lives. Then the page goes with its item, after it the presenter, and last the base
        // fixture.
        if (m_page) {
            for (const QQmlError &warning : m_page->warnings())
                ADD_FAILURE() << "QML warning: " << warning.toString().toStdString();
        }
        m_page.reset();
        presenter.reset();
        ControllerTest::TearDown();
    }

    void load(const QString &address = kPizzaBox)
    {
        registerTypes();
        pullSample(address);
        element = elementAt(0);
        // Presses select only once the element is folded.
        ASSERT_TRUE(qv::test::waitUntil(
            [this] { return element->status() != app::model::Processing; }, qv::test::kPatienceMs));
        // The item borrows the presenter. The fixture owns it, so a test can free or swap it in
        // the middle of a drag.
        presenter = std::make_unique<Presenter>(*element);
        m_page = std::make_unique<qv::test::QmlPage>();
        m_page->load("import QtQuick 2.12\nimport QuorvelTest 1.0\n"
                     "Item { width: 320; height: 240\n"
                     "  EditorItem { objectName: 'editor'; anchors.fill: parent;"
                     " background: '#094C9D' }\n}\n");
        item = m_page->root()->findChild<Item *>(QStringLiteral("editor"));
        ASSERT_NE(item, nullptr);
        item->setPresenter(presenter.get());
    }

    // The picture as drawn now; the item's labels then describe it.
    QImage render(const QString &name = QString())
    {
        // Both ways draw a frame, which is what fills labels(), so the unnamed call is enough when
        // a test needs the labels but no picture.
        return name.isEmpty() ? m_page->widget().grabFramebuffer() : m_page->grab(name);
    }

    QPointF screenOf(double x, double y) const { return item->transform().map(QPointF(x, y)); }

    // Zoom 2 around the bottom anchor.
    void zoomOnTheAnchor()
    {
        const app::editor::EditorAnchor &bottom = presenter->anchors()[0];
        // 160 by 120 points in an item of 320 by 240 pixels gives 320 / 160 = 2 on both sides,
        // with the anchor in the middle of the screen.
        item->fitRect(bottom.x - 80.0, bottom.y - 60.0, 160.0, 120.0);
        ASSERT_EQ(item->zoom(), 2.0);
        render();
        ASSERT_EQ(item->labels().size(), 1);
    }

    void mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget &widget = m_page->widget();
        const QPoint pos = at.toPoint();
        // Qt's convention: a move names no button of its own but reports the held one, while a
        // release names its button and reports none held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, widget.mapToGlobal(pos), button, buttons, modifiers);
        QCoreApplication::sendEvent(&widget, &event);
    }
    void press(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, at, modifiers);
    }
    void move(QPointF at) { mouse(QEvent::MouseMove, at); }
    void release(QPointF at) { mouse(QEvent::MouseButtonRelease, at); }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(at, modifiers);
        release(at);
    }

    // The middle of a curve on the screen.
    QPointF middleOf(int curve) const
    {
        // Sample 31 stands for the middle. It is mapped with the view of the moment, so a position
        // taken before a zoom or pan no longer fits afterwards.
        const glm::vec2 p = presenter->curves()[curve].samples[31];
        return screenOf(double(p.x), double(p.y));
    }

    // count() includes commands that were undone but can be redone, so undo() alone does not lower
    // it.
    int undoSteps() const { return controller->undoStack()->count(); }

    std::shared_ptr<app::model::QuorvelElement> element;
    std::unique_ptr<Presenter> presenter;
    Item *item = nullptr;

private:
    std::unique_ptr<qv::test::QmlPage> m_page;
};

TEST_F(ItemTest, theRegisteredEditorTakesItsPresenterFromQml)
{
    // Registers the application's own types, unlike load(), which uses a name made for the tests.
    // DielineEditorItem in the page below comes from here.
    registerAppTypes();
    pullSample(kPizzaBox);
    element = elementAt(0);
    presenter = std::make_unique<Presenter>(*element);
    qv::test::QmlPage page(presenter.get());
    // The presenter is passed through the root property "shown". Written as "presenter:
    // presenter", the name on the right would mean the item's own property, and the binding would
    // refer to itself.
    page.load("import QtQuick 2.12\nimport Quorvel 1.0\n"
              "Item { width: 320; height: 240\n  property var shown: presenter\n"
              "  DielineEditorItem { objectName: 'editor'; anchors.fill: parent;"
              " presenter: shown }\n}\n");
    auto *editor = page.root()->findChild<Item *>(QStringLiteral("editor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->presenter(), presenter.get());
    for (const QQmlError &warning : page.warnings())
        ADD_FAILURE() << warning.toString().toStdString();
}

TEST_F(ItemTest, zoomToFitShowsEveryControlPointWithRoomToSpare)
{
    load();
    item->zoomToFit();
    // The box starts inverted, so the first segment replaces both corners and the later ones widen
    // it.
    glm::vec2 low(1e9f), high(-1e9f);
    for (const EditorCurve &curve : presenter->curves()) {
        for (const auto &segment : curve.segments) {
            low = glm::min(low, glm::min(segment.p0(), segment.p3()));
            high = glm::max(high, glm::max(segment.p0(), segment.p3()));
        }
    }
    // The visible rectangle is in model points with y up, so its top() is the smallest y and is
    // compared with low.y. The margin is in points as well, and 1e-6 absorbs rounding.
    const QRectF shown = item->visibleRect();
    const double margin = 113.386;
    EXPECT_LE(shown.left(), double(low.x) - margin + 1e-6);
    EXPECT_LE(shown.top(), double(low.y) - margin + 1e-6);
    EXPECT_GE(shown.right(), double(high.x) + margin - 1e-6);
    EXPECT_GE(shown.bottom(), double(high.y) + margin - 1e-6);
    // One side fits exactly.
    EXPECT_TRUE(std::abs(shown.width() - (double(high.x - low.x) + 2 * margin)) < 1e-3
        || std::abs(shown.height() - (double(high.y - low.y) + 2 * margin)) < 1e-3);
}

TEST_F(ItemTest, zoomToFitWithoutCurvesAndWithoutAProblemLeavesTheView)
{
    load();
    const QTransform before = item->transform();
    item->zoomToSelectedProblem();
    EXPECT_EQ(item->transform(), before) << "no problem selected";

    // An element of its own with an empty dieline.
    const auto empty = toolbox::qt::model::create<app::model::QuorvelElement>(element->document());
    // A presenter on an empty dieline has no curves and so no bounds to fit. It is local, so the
    // fixture's presenter is set back before the scope ends.
    Presenter bare(*empty);
    item->setPresenter(&bare);
    item->zoomToFit();
    EXPECT_EQ(item->transform(), before);
    item->setPresenter(presenter.get());
}

TEST_F(ItemTest, aProblemWithoutPointsZoomsToTheWholeDieline)
{
    // The open outline's first problem names no place in the drawing.
    load(layout("open-outline.json"));
    ASSERT_EQ(element->status(), app::model::Error);
    const auto problem = presenter->selectedProblemEntry();
    ASSERT_TRUE(problem);
    ASSERT_TRUE(problem->points.empty() && problem->segments.empty() && problem->curves.empty());
    item->zoomToFit();
    const QTransform fit = item->transform();
    // Moves the view away from the fit first, so the equality below proves that the zoom acted and
    // did not just leave things alone.
    item->pan(50.0, 50.0);
    item->zoomToSelectedProblem();
    EXPECT_EQ(item->transform(), fit);
}

TEST_F(ItemTest, pointsSetPointAndRemovePointWorkOnTheAnchorsByIndex)
{
    load();
    const QVariantMap points = item->points();
    EXPECT_TRUE(points.value(QStringLiteral("bottom")).toBool());
    EXPECT_FALSE(points.value(QStringLiteral("front")).toBool());
    EXPECT_FALSE(points.value(QStringLiteral("top")).toBool());
    EXPECT_FALSE(points.value(QStringLiteral("back")).toBool());

    const int steps = undoSteps();
    // The anchors have the indices 0 to 3. 4 and -1 fall outside and must be ignored without an
    // undo step.
    item->setPoint(4, { 50.0, 50.0 });
    item->removePoint(-1);
    EXPECT_EQ(undoSteps(), steps);

    item->setPoint(1, { 100.0, 140.0 });
    EXPECT_EQ(undoSteps(), steps + 1);
    ASSERT_TRUE(item->points().value(QStringLiteral("front")).toBool());
    const QPointF expected = item->inverse().map(QPointF(100.0, 140.0));
    // setPoint takes item pixels, while the stored point is in model points. The value passes
    // through a float on the way, so the expected double is narrowed in the same way; without
    // that, exact equality could fail.
    EXPECT_EQ(element->dieline()->front()->get_point()->x(), double(float(expected.x())));
    EXPECT_EQ(element->dieline()->front()->get_point()->y(), double(float(expected.y())));

    item->removePoint(1);
    EXPECT_EQ(undoSteps(), steps + 2);
    EXPECT_FALSE(item->points().value(QStringLiteral("front")).toBool());
}

TEST_F(ItemTest, aClickOnALabelSelectsTheAnchorAndChangesNothing)
{
    load();
    zoomOnTheAnchor();
    const QPointF label = screenOf(presenter->anchors()[0].x, presenter->anchors()[0].y);
    EXPECT_EQ(item->hitTestForPoint(label), app::editor::Bottom);
    // hitTestForPoint takes item pixels but isInteractiveAt takes model points, hence the inverse
    // mapping.
    EXPECT_TRUE(item->isInteractiveAt(item->inverse().map(label)));
    const int steps = undoSteps();
    click(label);
    EXPECT_EQ(presenter->selectedElement(), Presenter::AnchorSelected);
    EXPECT_TRUE(presenter->anchors()[0].selected);
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(ItemTest, draggingALabelTenPixelsAtZoomTwoMovesTheAnchorFivePoints)
{
    load();
    zoomOnTheAnchor();
    // A copy, so that the expected end is counted from the start even after the drag has changed
    // the presenter's anchor.
    const app::editor::EditorAnchor start = presenter->anchors()[0];
    const QPointF label = screenOf(start.x, start.y);
    const int steps = undoSteps();

    press(label);
    move(label + QPointF(4.0, 0.0));
    // Both offsets count from the press, so this move adds 6 pixels to the first 4. The total of
    // 10 is 5 points at zoom 2; adding up 4 and 10 would give 7.
    move(label + QPointF(10.0, 0.0));
    render(QStringLiteral("dragging"));
    // The label follows the pointer but is not hit while it is dragged; nothing is written yet.
    EXPECT_TRUE(item->labels().isEmpty());
    EXPECT_EQ(item->hitTestForPoint(label + QPointF(10.0, 0.0)), -1);
    EXPECT_EQ(undoSteps(), steps);

    release(label + QPointF(10.0, 0.0));
    // The whole drag is one undo step, however many moves it had, so a single undo below takes the
    // anchor back to its start.
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(element->dieline()->bottom()->get_point()->x(), double(float(start.x + 5.0)));
    EXPECT_EQ(element->dieline()->bottom()->get_point()->y(), double(float(start.y)));
    render(QStringLiteral("dropped"));
    EXPECT_EQ(item->hitTestForPoint(label + QPointF(10.0, 0.0)), app::editor::Bottom);

    controller->undoStack()->undo();
    EXPECT_EQ(presenter->anchors()[0].x, start.x);
}

TEST_F(ItemTest, creasesAreSelectedByClicksAndAddedWithControl)
{
    load();
    item->zoomToFit();
    render();
    const int first = kFirstCrease + 6;
    const int second = kFirstCrease + 8;
    click(middleOf(first));
    EXPECT_EQ(presenter->selectedElement(), Presenter::CreasesSelected);
    ASSERT_EQ(presenter->selectedCreases().size(), 1);
    // The selection holds the stored crease object itself, so it is compared by pointer and not by
    // index.
    EXPECT_EQ(presenter->selectedCreases()[0], presenter->curves()[first].store.data());

    click(middleOf(second), Qt::ControlModifier);
    EXPECT_EQ(presenter->selectedCreases().size(), 2);
    EXPECT_EQ(presenter->selectedCreaseAngle(), 90.0);

    // A plain click replaces the selection, even on a crease that is already part of it: two go
    // down to one.
    click(middleOf(second));
    EXPECT_EQ(presenter->selectedCreases().size(), 1);
}

TEST_F(ItemTest, emptyCanvasClearsOnAClickAndPansOnADrag)
{
    load();
    item->zoomToFit();
    render();
    click(middleOf(kFirstCrease + 6));
    ASSERT_EQ(presenter->selectedElement(), Presenter::CreasesSelected);

    // Far below the dieline: nothing there.
    const QPointF empty(160.0, 235.0);
    ASSERT_FALSE(item->isInteractiveAt(item->inverse().map(empty)));
    const double panX = item->panX();
    press(empty);
    move(empty + QPointF(20.0, 0.0));
    release(empty + QPointF(20.0, 0.0));
    // A drag of 20 pixels moves the view by 20 / zoom points and keeps the selection. A press and
    // release on the same spot, as in the click below, clears it.
    EXPECT_NEAR(item->panX(), panX + 20.0 / item->zoom(), 1e-4);
    EXPECT_EQ(presenter->selectedElement(), Presenter::CreasesSelected);

    click(empty);
    EXPECT_EQ(presenter->selectedElement(), Presenter::NothingSelected);
}

TEST_F(ItemTest, aPressOnACutSelectsNothingAndPans)
{
    load();
    item->zoomToFit();
    render();
    // The first cut is the left edge of a flap, away from the creases' middles.
    const QPointF cut = middleOf(0);
    ASSERT_FALSE(item->isInteractiveAt(item->inverse().map(cut)));
    const double panY = item->panY();
    press(cut);
    move(cut + QPointF(0.0, -10.0));
    release(cut + QPointF(0.0, -10.0));
    EXPECT_EQ(presenter->selectedElement(), Presenter::NothingSelected);
    // Dragging up lowers the pixel y by 10, yet panY rises, because model y points up.
    EXPECT_NEAR(item->panY(), panY + 10.0 / item->zoom(), 1e-4);
}

TEST_F(ItemTest, whileTheElementIsProcessingEveryPressPans)
{
    load();
    zoomOnTheAnchor();
    const QPointF label = screenOf(presenter->anchors()[0].x, presenter->anchors()[0].y);
    // Selected before the status changes: while the element is processing a press cannot select,
    // and the last check needs something to clear.
    presenter->selectAnchor(app::editor::Bottom);
    element->setStatus(app::model::Processing);
    ASSERT_FALSE(presenter->selectionEnabled());

    const int steps = undoSteps();
    const double panX = item->panX();
    press(label);
    move(label + QPointF(10.0, 0.0));
    release(label + QPointF(10.0, 0.0));
    // 10 pixels at zoom 2 are 5 points of pan. The press lands on the label, but it must move the
    // view and not the anchor.
    EXPECT_NEAR(item->panX(), panX + 5.0, 1e-6);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(presenter->selectedElement(), Presenter::AnchorSelected) << "a drag keeps it";

    click(label);
    EXPECT_EQ(presenter->selectedElement(), Presenter::NothingSelected) << "a click clears it";
}

TEST_F(ItemTest, aPresenterFreedDuringADragEndsItWithoutWriting)
{
    load();
    zoomOnTheAnchor();
    const QPointF label = screenOf(presenter->anchors()[0].x, presenter->anchors()[0].y);
    const double x = element->dieline()->bottom()->get_point()->x();
    const int steps = undoSteps();

    press(label);
    move(label + QPointF(10.0, 0.0));
    // Destroys the presenter while a drag is still running on it. The item does not own it and has
    // to notice, and the move and release that follow must not reach it.
    presenter.reset();
    EXPECT_EQ(item->presenter(), nullptr);
    move(label + QPointF(20.0, 0.0));
    release(label + QPointF(20.0, 0.0));
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(element->dieline()->bottom()->get_point()->x(), x);
    render(QStringLiteral("without-presenter"));
    EXPECT_TRUE(item->labels().isEmpty());

    // A pan whose presenter goes away ends quietly too.
    presenter = std::make_unique<Presenter>(*element);
    item->setPresenter(presenter.get());
    press({ 160.0, 235.0 });
    presenter.reset();
    release({ 160.0, 235.0 });
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(ItemTest, aDragWhoseElementWasUndoneAwayEndsWithoutWriting)
{
    load();
    zoomOnTheAnchor();
    const QPointF label = screenOf(presenter->anchors()[0].x, presenter->anchors()[0].y);
    const double x = element->dieline()->bottom()->get_point()->x();
    press(label);
    move(label + QPointF(10.0, 0.0));

    // Ctrl+Z during the drag takes the element out again; the page drops its presenter.
    QUndoStack *stack = controller->undoStack().data();
    const int steps = stack->count();
    stack->undo();
    ASSERT_EQ(elementCount(), 0);
    EXPECT_FALSE(presenter->elementInDocument());
    // Taking the presenter away ends the drag. With the element in the document that would commit
    // it, as the next test shows; here the element is out, so nothing may be written.
    item->setPresenter(nullptr);
    release(label + QPointF(10.0, 0.0));
    EXPECT_EQ(stack->count(), steps);
    // The count alone cannot tell: a new command would replace the undone one, and one minus one
    // leaves the same number. It would also discard what can be redone, so canRedo() is the check
    // that catches a write.
    ASSERT_TRUE(stack->canRedo()) << "the element can still come back";
    EXPECT_EQ(element->dieline()->bottom()->get_point()->x(), x);
    stack->redo();
    EXPECT_EQ(elementCount(), 1);
    EXPECT_TRUE(presenter->elementInDocument());
}

TEST_F(ItemTest, anotherPresenterCommitsTheDragToTheOneItStartedWith)
{
    load();
    zoomOnTheAnchor();
    const app::editor::EditorAnchor start = presenter->anchors()[0];
    const QPointF label = screenOf(start.x, start.y);
    const int steps = undoSteps();
    press(label);
    move(label + QPointF(10.0, 0.0));

    Presenter next(*element);
    // Swapping presenters ends the drag at once. The move is written through the presenter it
    // began with, and the later release finds no drag to commit a second time.
    item->setPresenter(&next);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(element->dieline()->bottom()->get_point()->x(), double(float(start.x + 5.0)));
    release(label + QPointF(10.0, 0.0));
    EXPECT_EQ(undoSteps(), steps + 1);
    item->setPresenter(presenter.get());
}

// The pictures.

// The lit and unlit runs of pixels along the screen row y from x0 to x1 (lit: the brightest
// of the rows around y is far from the background).
QVector<QPair<bool, int>> runsAlong(const QImage &image, double y, int x0, int x1)
{
    QVector<QPair<bool, int>> runs;
    for (int x = x0; x <= x1; ++x) {
        int brightest = 0;
        // Taking the brightest of the rows makes the result independent of the pixel row on which
        // the line falls.
        for (int row = int(std::floor(y - 1.0)); row <= int(std::ceil(y + 1.0)); ++row)
            brightest = std::max(brightest, image.pixelColor(x, row).lightness());
        const bool lit = brightest > kBackground.lightness() + 60;
        // A new run starts when the state changes: two lit columns, four dark ones and one lit
        // give (true, 2), (false, 4), (true, 1).
        if (runs.isEmpty() || runs.back().first != lit)
            runs.append({ lit, 0 });
        ++runs.back().second;
    }
    return runs;
}

TEST_F(ItemTest, drawsCutsCreasesAndTheAnchorLabelOverTheGrid)
{
    load();
    item->zoomToFit();
    const QImage picture = render(QStringLiteral("fit"));

    // The background between grid lines, beside the dieline.
    const QPointF corner(item->xLines()[1].screen + 3.0, item->yLines()[1].screen - 3.0);
    // The point is three pixels right of one grid line and three above another, so it lies inside
    // a cell and clear of both.
    EXPECT_TRUE(qv::test::near(picture.pixelColor(corner.toPoint()).rgb(), kBackground, 6));

    // White along the cuts.
    for (int cut : { 0, 10, 20, 40, 81 }) {
        EXPECT_TRUE(anyAround(picture, middleOf(cut), 1, isWhite)) << "cut " << cut;
    }

    // The "BOTTOM" label: grey text in a box of half-pixel lines around the anchor.
    ASSERT_EQ(item->labels().size(), 1);
    // Label boxes are kept in model points. mapRect turns this one into screen pixels and gives a
    // normal rectangle in spite of the flipped y axis.
    const QRectF box = item->transform().mapRect(item->labels()[0].rect);
    EXPECT_GT(box.width(), box.height() * 2.0) << "a word wider than high";
    int text = 0;
    // Starts two pixels in, so the frame itself is not counted as text.
    for (int y = int(box.top()) + 2; y < int(box.bottom()) - 1; ++y)
        for (int x = int(box.left()) + 2; x < int(box.right()) - 1; ++x)
            if (qv::test::colourDistance(picture.pixelColor(x, y), QColor(150, 150, 150)) <= 30)
                ++text;
    EXPECT_GT(text, 20) << "grey letters";
    int edge = 0;
    for (int x = int(box.left()) + 2; x < int(box.right()) - 1; ++x) {
        edge += anyAround(picture, QPointF(x, box.top()), 1,
                    [](QColor c) { return c.red() > kBackground.red() + 25; })
            ? 1
            : 0;
    }
    EXPECT_GT(edge, int(box.width() * 0.8)) << "the box's top edge";
}

TEST_F(ItemTest, creasesAreDashedAndTheSelectedOneIsGreenUnderBlack)
{
    load();
    // A long horizontal crease at zoom 1: dashes 2 pixels long with 4-pixel gaps.
    const int index = kFirstCrease + 6;
    const EditorCurve &crease = presenter->curves()[index];
    ASSERT_NEAR(crease.boundsMin.y, crease.boundsMax.y, 0.01f);
    const glm::vec2 middle = crease.samples[31];
    // The rectangle has the item's own size, 320 by 240, which gives zoom 1, so dash lengths in
    // points and in pixels are the same.
    item->fitRect(double(middle.x) - 160.0, double(middle.y) - 120.0, 320.0, 240.0);
    ASSERT_EQ(item->zoom(), 1.0);
    const double y = screenOf(0.0, double(middle.y)).y();
    const QImage dashed = render(QStringLiteral("dashed"));

    const QVector<QPair<bool, int>> runs = runsAlong(dashed, y, 40, 280);
    int lit = 0;
    int litRuns = 0;
    // The first and last runs are cut off by the range of columns, so their lengths prove nothing
    // and are skipped.
    for (int i = 1; i + 1 < runs.size(); ++i) {
        if (runs[i].first) {
            ++litRuns;
            lit += runs[i].second;
            EXPECT_LE(runs[i].second, 3) << "a dash";
        } else {
            EXPECT_GE(runs[i].second, 3) << "a gap";
            EXPECT_LE(runs[i].second, 5) << "a gap";
        }
    }
    // A period is 2 lit and 4 dark pixels, so 240 columns hold about 40 dashes, and about a third
    // of the pixels are lit.
    EXPECT_NEAR(litRuns, 240 / 6, 3);
    EXPECT_NEAR(double(lit) / (litRuns * 6.0), 1.0 / 3.0, 0.12);

    presenter->selectCrease(index, false);
    item->update();
    const QImage selected = render(QStringLiteral("selected"));
    // Column by column across the line's rows: green where the black dashes leave the
    // highlight, darkened where a dash lies on it (a one-pixel line may fall on two rows).
    int green = 0;
    int dark = 0;
    for (int x = 40; x <= 280; ++x) {
        int least = 255;
        for (int row = int(std::floor(y - 1.0)); row <= int(std::ceil(y)); ++row) {
            const QColor c = selected.pixelColor(x, row);
            // White has a high red as well, so a low red shows that no white dash is left on the
            // selected crease.
            EXPECT_LT(c.red(), 90) << x << "," << row;
            least = std::min(least, c.green());
        }
        // The least green of the rows decides for a column. Dashes cover 2 of 6 pixels, so about
        // 160 columns stay bright and about 80 are dark. Values from 150 to 200 are blends and
        // count as neither.
        green += least > 200 ? 1 : 0;
        dark += least < 150 ? 1 : 0;
        EXPECT_TRUE(anyAround(selected, QPointF(x, y), 1, isGreen)) << "green around " << x;
    }
    EXPECT_NEAR(green, 240 * 2 / 3, 30);
    EXPECT_NEAR(dark, 240 / 3, 30);
}

TEST_F(ItemTest, theSelectedProblemIsRedWithItsMarkerUntilSomethingIsSelected)
{
    // Its one problem has a point and a segment.
    load(layout("near-miss-sheet.json"));
    ASSERT_EQ(element->status(), app::model::Warning);
    ASSERT_EQ(presenter->selectedProblem(), 0);
    const auto problem = presenter->selectedProblemEntry();
    ASSERT_TRUE(problem);
    ASSERT_FALSE(problem->points.empty());
    item->zoomToSelectedProblem();
    const QImage picture = render(QStringLiteral("problem"));

    bool red = false;
    for (int y = 0; y < picture.height() && !red; ++y)
        for (int x = 0; x < picture.width() && !red; ++x)
            red = isRed(picture.pixelColor(x, y));
    EXPECT_TRUE(red);
    for (const quorvel::Point2 &point : problem->points) {
        const QPointF at = screenOf(point.x, point.y);
        // Thin lines blend with the background: the cross and the rings are told by how much
        // red they add.
        const auto reddish = [](QColor c) {
            return c.red() > 110 && c.red() > c.green() + 60 && c.red() > c.blue() + 30;
        };
        EXPECT_TRUE(anyAround(picture, at, 1, reddish)) << "the cross";
        // Each ring is probed at one spot: the red one 10 pixels to the right of the point, the
        // other four below it, at radii from 18 to 42 in steps of 8.
        EXPECT_TRUE(anyAround(picture, at + QPointF(10.0, 0.0), 1, reddish)) << "the red ring";
        for (double radius : { 18.0, 26.0, 34.0, 42.0 }) {
            EXPECT_TRUE(anyAround(picture, at + QPointF(0.0, radius), 1,
                [](QColor c) { return c.red() > kBackground.red() + 30; }))
                << "the ring of radius " << radius;
        }
    }

    // With an anchor selected the problem is not drawn.
    presenter->setAnchorPosition(app::editor::Front, { 20.f, 20.f });
    presenter->selectAnchor(app::editor::Front);
    // Setting the anchor can send the element into processing again. The wait lasts until that is
    // over and the problem is selected; otherwise the missing red could come from a missing
    // problem and not from the selected anchor.
    ASSERT_TRUE(qv::test::waitUntil(
        [this] {
            return element->status() != app::model::Processing && presenter->selectedProblem() == 0;
        },
        qv::test::kPatienceMs));
    ASSERT_EQ(presenter->selectedElement(), Presenter::AnchorSelected);
    item->update();
    const QImage withAnchor = render(QStringLiteral("anchor-selected"));
    for (int y = 0; y < withAnchor.height(); ++y)
        for (int x = 0; x < withAnchor.width(); ++x)
            ASSERT_FALSE(isRed(withAnchor.pixelColor(x, y))) << x << "," << y;
}

} // namespace
