#include "app/editor/Item.h"
#include "app/editor/Presenter.h"

#include "app/model/DieDrawing.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/GeometryManager.h"
#include "fold/engine/Problem.h"
#include "tests/app/ControllerFixture.h"
#include "tests/qmlui/support/QmlPage.h"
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
constexpr int kFirstCrease = kCuts;
const QColor kBackground(0x09, 0x4C, 0x9D);

// A straight crease (or cut) from a to b, sampled as the presenter samples its curves.
EditorCurve straightCurve(glm::vec2 a, glm::vec2 b, bool isCut)
{
    EditorCurve curve;
    curve.isCut = isCut;
    curve.segments = { app::editor::CubicSegment(a, b) };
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

class CreaseHitTest : public ::testing::TestWithParam<HitCase>
{
};

TEST_P(CreaseHitTest, reachesTwoPixelsAroundCreasesOnly)
{
    const HitCase &row = GetParam();
    const EditorCurve curve = straightCurve({ 0.f, 40.f }, { 100.f, 40.f }, row.cut);
    const glm::vec2 at = curve.samples[10] + glm::vec2(row.dx, row.dy) / row.zoom;
    EXPECT_EQ(Item::hitTestCrease(curve, at, 2.f / row.zoom), row.hit);
}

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
    EXPECT_TRUE(Item::hitTestCrease(curve, { -2.f, 40.f }, 2.f));
    EXPECT_FALSE(Item::hitTestCrease(curve, { -3.f, 40.f }, 2.f));
    EXPECT_TRUE(Item::hitTestCrease(curve, { 102.f, 40.f }, 2.f));
    EXPECT_FALSE(Item::hitTestCrease(curve, { 103.f, 40.f }, 2.f));
    // A crease of one point is hit around that point.
    const EditorCurve dot = straightCurve({ 5.f, 5.f }, { 5.f, 5.f }, false);
    EXPECT_TRUE(Item::hitTestCrease(dot, { 6.f, 5.f }, 2.f));
    EXPECT_FALSE(Item::hitTestCrease(dot, { 8.f, 5.f }, 2.f));
}

TEST(ItemWithoutPresenter, changesNothing)
{
    Item item;
    item.setSize({ 320.0, 240.0 });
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
        controller->document()->geometryManager();
    }

    void TearDown() override
    {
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
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return element->status() != app::model::Processing; }, 30000));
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
        return name.isEmpty() ? m_page->widget().grabFramebuffer() : m_page->grab(name);
    }

    QPointF screenOf(double x, double y) const { return item->transform().map(QPointF(x, y)); }

    // Zoom 2 around the bottom anchor.
    void zoomOnTheAnchor()
    {
        const app::editor::EditorAnchor &bottom = presenter->anchors()[0];
        item->fitRect(bottom.x - 80.0, bottom.y - 60.0, 160.0, 120.0);
        ASSERT_EQ(item->zoom(), 2.0);
        render();
        ASSERT_EQ(item->labels().size(), 1);
    }

    void mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget &widget = m_page->widget();
        const QPoint pos = at.toPoint();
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
        const glm::vec2 p = presenter->curves()[curve].samples[31];
        return screenOf(double(p.x), double(p.y));
    }

    int undoSteps() const { return controller->undoStack()->count(); }

    std::shared_ptr<app::model::QuorvelElement> element;
    std::unique_ptr<Presenter> presenter;
    Item *item = nullptr;

private:
    std::unique_ptr<qv::test::QmlPage> m_page;
};

TEST_F(ItemTest, zoomToFitShowsEveryControlPointWithRoomToSpare)
{
    load();
    item->zoomToFit();
    glm::vec2 low(1e9f), high(-1e9f);
    for (const EditorCurve &curve : presenter->curves()) {
        for (const auto &segment : curve.segments) {
            low = glm::min(low, glm::min(segment.p0(), segment.p3()));
            high = glm::max(high, glm::max(segment.p0(), segment.p3()));
        }
    }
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
    Presenter bare(*empty);
    item->setPresenter(&bare);
    item->zoomToFit();
    EXPECT_EQ(item->transform(), before);
    item->setPresenter(presenter.get());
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
    item->setPoint(4, { 50.0, 50.0 });
    item->removePoint(-1);
    EXPECT_EQ(undoSteps(), steps);

    item->setPoint(1, { 100.0, 140.0 });
    EXPECT_EQ(undoSteps(), steps + 1);
    ASSERT_TRUE(item->points().value(QStringLiteral("front")).toBool());
    const QPointF expected = item->inverse().map(QPointF(100.0, 140.0));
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
    const app::editor::EditorAnchor start = presenter->anchors()[0];
    const QPointF label = screenOf(start.x, start.y);
    const int steps = undoSteps();

    press(label);
    move(label + QPointF(4.0, 0.0));
    move(label + QPointF(10.0, 0.0));
    render(QStringLiteral("dragging"));
    // The label follows the pointer but is not hit while it is dragged; nothing is written yet.
    EXPECT_TRUE(item->labels().isEmpty());
    EXPECT_EQ(item->hitTestForPoint(label + QPointF(10.0, 0.0)), -1);
    EXPECT_EQ(undoSteps(), steps);

    release(label + QPointF(10.0, 0.0));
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
    EXPECT_EQ(presenter->selectedCreases()[0], presenter->curves()[first].store.data());

    click(middleOf(second), Qt::ControlModifier);
    EXPECT_EQ(presenter->selectedCreases().size(), 2);
    EXPECT_EQ(presenter->selectedCreaseAngle(), 90.0);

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
    EXPECT_NEAR(item->panY(), panY + 10.0 / item->zoom(), 1e-4);
}

TEST_F(ItemTest, whileTheElementIsProcessingEveryPressPans)
{
    load();
    zoomOnTheAnchor();
    const QPointF label = screenOf(presenter->anchors()[0].x, presenter->anchors()[0].y);
    presenter->selectAnchor(app::editor::Bottom);
    element->setStatus(app::model::Processing);
    ASSERT_FALSE(presenter->selectionEnabled());

    const int steps = undoSteps();
    const double panX = item->panX();
    press(label);
    move(label + QPointF(10.0, 0.0));
    release(label + QPointF(10.0, 0.0));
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
    item->setPresenter(&next);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(element->dieline()->bottom()->get_point()->x(), double(float(start.x + 5.0)));
    release(label + QPointF(10.0, 0.0));
    EXPECT_EQ(undoSteps(), steps + 1);
    item->setPresenter(presenter.get());
}

} // namespace
