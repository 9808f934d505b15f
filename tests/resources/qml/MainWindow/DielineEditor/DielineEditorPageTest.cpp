// The 2D dieline editor in the main window's page: the canvas page at the dieline panel, the
// crease and anchor panels, the anchors' menu and the problems list, driven by mouse and keys.

#include "app/common/Settings.h"
#include "app/dieline/DielineManager.h"
#include "app/dieline/LongOperation.h"
#include "app/dieline/json/JSONDataProvider.h"
#include "app/editor/Item.h"
#include "app/editor/Presenter.h"
#include "app/model/Curve2d.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/shell/controller/AppController.h"
#include "fold/engine/Problem.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/qmlui/support/ModalAnswer.h"
#include "tests/support/Patience.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/physical/units.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

using qv::test::differingPixels;
using qv::test::itemNamed;
using qv::test::near;
using ElementPtr = std::shared_ptr<app::model::QuorvelElement>;
using app::editor::EditorAnchor;
using app::editor::EditorCurve;

const QString kPizza = QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json");
const QColor kEditorBackground(QStringLiteral("#094C9D"));

QString foldLayout(const char *name)
{
    return QStringLiteral("json://" QV_TEST_DATA "/fold/") + QString::fromLatin1(name);
}

// The pixels of the rectangle that are pure red, as the selected problem is drawn.
int redPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += qRed(pixel) > 220 && qGreen(pixel) < 60 && qBlue(pixel) < 60 ? 1 : 0;
        }
    }
    return count;
}

// The smallest rectangle around the white pixels of the area (cut lines and crease dashes; the
// grid, the background and the grey labels are darker), null when there is none.
QRect whiteExtent(const QImage &image, const QRect &area)
{
    QRect extent;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200)
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

// The smallest rectangle around the points added, in single precision as the editor keeps them.
struct Box
{
    void add(float x, float y)
    {
        low = { std::min(low.x(), double(x)), std::min(low.y(), double(y)) };
        high = { std::max(high.x(), double(x)), std::max(high.y(), double(y)) };
    }
    QRectF rect() const { return low.x() <= high.x() ? QRectF(low, high) : QRectF(); }

    QPointF low { std::numeric_limits<double>::max(), std::numeric_limits<double>::max() };
    QPointF high { -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max() };
};

class DielineEditorPage : public qv::test::MainWindowPage
{
protected:
    // The page on the dieline panel with the Pizza Box selected, its fold ended and the view
    // fitted to it.
    void loadPizzaBox()
    {
        settings->set(QStringLiteral("LastLeftPanel"), 1);
        load();
        element = pullSample(kPizza);
        ASSERT_NE(element, nullptr);
        ASSERT_TRUE(waitForFolds({ element }));
        ASSERT_EQ(element->status(), app::model::OK);
        controller->setSelectedElement(element.get());
        leftMenuSelect(2);
        canvas = qobject_cast<app::editor::Item *>(waitFor(QStringLiteral("dielineEditorItem")));
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return canvas->presenter() && canvas->zoom() != 1.0; }, qv::test::kPatienceMs));
        presenter = canvas->presenter();
        // The labels' hit areas come with the first paint.
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return !canvas->labels().isEmpty(); }, qv::test::kPatienceMs));
    }

    // Pulls the layout of tests/data/fold into the document, folds it to its end and selects
    // it with the page on the dieline panel: the editor shows it in the view the page chose.
    void showFoldedLayout(const char *name, app::model::QuorvelGeometryStatus status)
    {
        settings->set(QStringLiteral("LastLeftPanel"), 2);
        load();
        element = pullSample(foldLayout(name));
        ASSERT_NE(element, nullptr);
        ASSERT_TRUE(waitForFolds({ element }));
        ASSERT_EQ(element->status(), status);
        controller->setSelectedElement(element.get());
        canvas = qobject_cast<app::editor::Item *>(waitFor(QStringLiteral("dielineEditorItem")));
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return canvas->presenter() && canvas->zoom() != 1.0; }, qv::test::kPatienceMs));
        presenter = canvas->presenter();
    }

    // Window pixels of a model point (points).
    QPoint toWindow(const QPointF &model)
    {
        return canvas->mapToScene(canvas->transform().map(model)).toPoint();
    }
    QPoint toWindow(glm::vec2 model) { return toWindow(QPointF(model.x, model.y)); }

    std::vector<int> creaseIndexes()
    {
        std::vector<int> found;
        for (int i = 0; i < int(presenter->curves().size()); ++i) {
            if (!presenter->curves()[i].isCut)
                found.push_back(i);
        }
        return found;
    }
    // The middle of curve `index`, in window pixels.
    QPoint curveMiddle(int index)
    {
        const EditorCurve &curve = presenter->curves()[index];
        return toWindow(curve.samples[EditorCurve::kSamples / 2]);
    }
    app::model::Curve2d *creaseStore(int index) { return presenter->curves()[index].store.data(); }

    const EditorAnchor *anchorAt(int location)
    {
        for (const EditorAnchor &anchor : presenter->anchors()) {
            if (anchor.location == location)
                return &anchor;
        }
        return nullptr;
    }
    QPoint labelCentre(int location)
    {
        for (const auto &label : canvas->labels()) {
            if (label.location == location)
                return toWindow(label.rect.center());
        }
        ADD_FAILURE() << "no label " << location;
        return {};
    }

    void clickAt(const QPoint &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(&page().widget(), Qt::LeftButton, modifiers, at);
    }
    // Presses at `from`, moves in two steps to `to` and releases there, as a mouse does.
    void dragFromTo(const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(&page().widget(), Qt::LeftButton, Qt::NoModifier, from);
        const QPoint half = (from + to) / 2;
        for (const QPoint &at : { half, to }) {
            QMouseEvent move(QEvent::MouseMove, at, page().widget().mapToGlobal(at), Qt::NoButton,
                Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&page().widget(), &move);
            QCoreApplication::processEvents();
        }
        QTest::mouseRelease(&page().widget(), Qt::LeftButton, Qt::NoModifier, to);
    }
    // Types `text` into the field after selecting what it holds, then Return.
    void typeInto(const QString &field, const QString &text)
    {
        QQuickItem *input = item(field);
        ASSERT_NE(input, nullptr);
        page().click(centreOf(input));
        QTest::keyClick(&page().widget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&page().widget(), text);
        QTest::keyClick(&page().widget(), Qt::Key_Return);
    }
    QString fieldText(const QString &name)
    {
        QQuickItem *found = itemNamed(root(), name);
        return found ? found->property("text").toString() : QStringLiteral("<none>");
    }
    int undoSteps() { return controller->undoStack()->index(); }

    // Right-clicks at `at` and chooses `entry` of the menu with the keys (Escape for none); the
    // entries are kept in `menuEntries`. Returns whether a menu opened.
    bool chooseFromMenu(const QPoint &at, const QString &entry)
    {
        menuEntries.clear();
        qv::test::ModalAnswer answer(qv::test::ModalAnswer::ofClass<QMenu>(), [&](QWidget *widget) {
            auto *menu = qobject_cast<QMenu *>(widget);
            for (QAction *action : menu->actions())
                menuEntries << action->text();
            qv::test::chooseMenuEntry(*menu, entry);
        });
        QTest::mouseClick(&page().widget(), Qt::RightButton, Qt::NoModifier, at);
        // The entries run on the next turn of the event loop.
        QCoreApplication::processEvents();
        return answer.answered();
    }

    // Whether a right click at `at` opens a menu (which is closed at once).
    bool menuOpensAt(const QPoint &at)
    {
        bool opened = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&opened] {
            if (QWidget *menu = QApplication::activePopupWidget()) {
                opened = true;
                menu->close();
            }
        });
        closer.start(20);
        // A menu runs its own loop inside the click.
        QTest::mouseClick(&page().widget(), Qt::RightButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        return opened;
    }

    // Waits until the element's fold has ended.
    void settle()
    {
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return element->status() != app::model::Processing; }, qv::test::kPatienceMs));
    }

    // The lightest red channel within one pixel of `at`: a white line antialiased over two
    // pixels lights one of them at least halfway, while the background and the grid stay dark
    // in red.
    static int lightestRedNear(const QImage &image, const QPoint &at)
    {
        int lightest = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx)
                lightest = std::max(lightest, qRed(image.pixel(at.x() + dx, at.y() + dy)));
        }
        return lightest;
    }

    ElementPtr element;
    app::editor::Item *canvas = nullptr;
    app::editor::Presenter *presenter = nullptr;
    // The right area's part of a picture.
    QImage rightArea(const QImage &picture)
    {
        auto *panel = find<QQuickItem>(QStringLiteral("rightPanel"));
        return picture.copy(QRect(int(panel->x()), 0, int(panel->width()), int(panel->height())));
    }
    // The 3D preview once it has stopped changing.
    QImage settledPreview(const QString &name)
    {
        return qv::test::settledPicture([&] { return rightArea(page().grab(name)); },
            QStringLiteral("the 3D preview ") + name, qv::test::kPatienceMs);
    }

    // The settled 3D preview, switched to with the editor's button.
    QImage previewIn3D(const QString &name)
    {
        page().click(centreOf(item(QStringLiteral("switchTo3DButton"))));
        EXPECT_EQ(leftIndex(), 1);
        return settledPreview(name);
    }
    // The dieline panel again, with its canvas and presenter made anew.
    void backToTheEditor()
    {
        leftMenuSelect(2);
        canvas = qobject_cast<app::editor::Item *>(waitFor(QStringLiteral("dielineEditorItem")));
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(
            qv::test::waitUntil([&] { return canvas->presenter() && !canvas->labels().isEmpty(); },
                qv::test::kPatienceMs));
        presenter = canvas->presenter();
    }

    // The box over every control point of the dieline's curves (points).
    QRectF dielineBox()
    {
        Box box;
        for (const EditorCurve &curve : presenter->curves()) {
            for (const app::editor::CubicSegment &segment : curve.segments) {
                for (glm::vec2 p : { segment.p0(), segment.p1(), segment.p2(), segment.p3() })
                    box.add(p.x, p.y);
            }
        }
        return box.rect();
    }
    // The box over the selected problem's points, segments and curves (points).
    QRectF problemBox()
    {
        const auto problem = presenter->selectedProblemEntry();
        Box box;
        if (!problem)
            return box.rect();
        const auto add = [&box](const quorvel::Point2 &p) { box.add(float(p.x), float(p.y)); };
        for (const quorvel::Point2 &p : problem->points)
            add(p);
        for (const quorvel::Point2 &p : problem->segments)
            add(p);
        for (const quorvel::CubicSegment &curve : problem->curves) {
            for (const quorvel::Point2 &p :
                { curve.start, curve.control1, curve.control2, curve.end })
                add(p);
        }
        return box.rect();
    }
    // The canvas's middle, in canvas pixels.
    QPointF canvasMiddle() { return { canvas->width() / 2, canvas->height() / 2 }; }

    // One turn of the mouse wheel by `angle` eighths of a degree (120 a notch) at `at`
    // (window pixels).
    void wheelAt(const QPoint &at, int angle)
    {
        QWheelEvent wheel(QPointF(at), QPointF(page().widget().mapToGlobal(at)), QPoint(),
            QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&page().widget(), &wheel);
    }

    // Resizes the window to `size` and waits until the canvas has followed.
    void resizeWindow(const QSize &size)
    {
        const QSizeF before(canvas->width(), canvas->height());
        page().widget().setFixedSize(size);
        page().window().adjustSize();
        ASSERT_TRUE(qv::test::waitUntil(
            [&] {
                return canvas->width() != before.width() && canvas->height() != before.height();
            },
            qv::test::kPatienceMs));
    }

    QRect canvasArea()
    {
        return canvas->mapRectToScene(QRectF(0, 0, canvas->width(), canvas->height()))
            .toAlignedRect()
            .adjusted(0, 0, -1, -1);
    }

    QStringList menuEntries;
};

TEST_F(DielineEditorPage, withoutSelectionShowsThePlaceholderAndSwitchesBackTo3D)
{
    settings->set(QStringLiteral("LastLeftPanel"), 1);
    load();
    leftMenuSelect(2);
    ASSERT_NE(waitFor(QStringLiteral("dielineEditor")), nullptr);
    EXPECT_TRUE(item(QStringLiteral("nothingSelectedPlaceholder"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("realEditorLoader"))->property("active").toBool());
    EXPECT_EQ(itemNamed(root(), QStringLiteral("dielineEditorItem")), nullptr);

    QQuickItem *editor = item(QStringLiteral("dielineEditor"));
    const QImage picture = page().grab(QStringLiteral("placeholder"));
    const QPoint corner = editor->mapToScene(QPointF(10, 10)).toPoint();
    EXPECT_TRUE(near(picture.pixel(corner), QColor(QStringLiteral("#E8E8E8"))));

    page().click(centreOf(item(QStringLiteral("switchTo3DButton"))));
    EXPECT_EQ(leftIndex(), 1);
    EXPECT_TRUE(item(QStringLiteral("previewPanel"))->isVisible());
}

TEST_F(DielineEditorPage, showsTheDielineOverTheGridWithRulersAndTheBottomLabel)
{
    loadPizzaBox();
    ASSERT_NE(anchorAt(app::editor::Bottom), nullptr);
    EXPECT_EQ(canvas->labels().size(), 1);
    const QImage picture = page().grab(QStringLiteral("pizza-box"));

    // The corner square between the rulers and the blue separator beside it.
    QQuickItem *editor = item(QStringLiteral("realEditor"));
    EXPECT_TRUE(
        near(picture.pixel(editor->mapToScene(QPointF(13, 13)).toPoint()), kEditorBackground));
    EXPECT_TRUE(near(picture.pixel(editor->mapToScene(QPointF(26, 13)).toPoint()),
        QColor(QStringLiteral("#5483BB"))));

    // Most of the canvas is its background; the cuts are white where the view puts them.
    const QRect area
        = canvas->mapRectToScene(QRectF(0, 0, canvas->width(), canvas->height())).toAlignedRect();
    int background = 0;
    for (int y = area.top(); y < area.bottom(); y += 4) {
        for (int x = area.left(); x < area.right(); x += 4)
            background += near(picture.pixel(x, y), kEditorBackground) ? 1 : 0;
    }
    EXPECT_GT(background, area.width() * area.height() / 16 / 2);
    int cuts = 0;
    for (int i = 0; i < int(presenter->curves().size()); ++i) {
        if (!presenter->curves()[i].isCut)
            continue;
        ++cuts;
        EXPECT_GT(lightestRedNear(picture, curveMiddle(i)), 120) << "cut " << i;
    }
    EXPECT_GT(cuts, 4);

    // The rulers carry their labels: light pixels on their background.
    QQuickItem *ruler = item(QStringLiteral("horizontalRuler"));
    const QRect strip
        = ruler->mapRectToScene(QRectF(0, 0, ruler->width(), ruler->height())).toAlignedRect();
    int light = 0;
    for (int y = strip.top(); y < strip.bottom(); ++y) {
        for (int x = strip.left(); x < strip.right(); ++x)
            light += qGray(picture.pixel(x, y)) > 180 ? 1 : 0;
    }
    EXPECT_GT(light, 20);
}

TEST_F(DielineEditorPage, creaseAnglesTypedForOneOrTwoCreasesAreSingleUndoSteps)
{
    loadPizzaBox();
    const std::vector<int> creases = creaseIndexes();
    ASSERT_GE(creases.size(), 2u);
    const int first = creases[0];
    const int second = creases[1];
    const double secondAngle = creaseStore(second)->angle();
    ASSERT_NE(secondAngle, 30.0);

    clickAt(curveMiddle(first));
    ASSERT_NE(waitFor(QStringLiteral("creaseLine")), nullptr);
    EXPECT_EQ(presenter->selectedElement(), 1);
    EXPECT_EQ(fieldText(QStringLiteral("creaseAngle")),
        QString::number(creaseStore(first)->angle(), 'f', 2));
    page().grab(QStringLiteral("crease-selected"));

    int steps = undoSteps();
    typeInto(QStringLiteral("creaseAngle"), QStringLiteral("30"));
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return creaseStore(first)->angle() == 30.0; }, qv::test::kPatienceMs));
    EXPECT_EQ(undoSteps(), steps + 1);

    // Ctrl adds a crease of another angle: no common angle to show.
    clickAt(curveMiddle(second), Qt::ControlModifier);
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return fieldText(QStringLiteral("creaseAngle")).isEmpty(); }, qv::test::kPatienceMs));
    EXPECT_EQ(presenter->selectedCreases().size(), 2);
    EXPECT_TRUE(item(QStringLiteral("creaseAngle"))
                    ->property("numericField")
                    .value<QObject *>()
                    ->property("placeholderText")
                    .toString()
        == QStringLiteral("---"));
    page().grab(QStringLiteral("two-creases"));

    steps = undoSteps();
    typeInto(QStringLiteral("creaseAngle"), QStringLiteral("45"));
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return creaseStore(first)->angle() == 45.0 && creaseStore(second)->angle() == 45.0; },
        qv::test::kPatienceMs));
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(fieldText(QStringLiteral("creaseAngle")), QStringLiteral("45.00"));

    controller->undoStack()->undo();
    EXPECT_EQ(creaseStore(first)->angle(), 30.0);
    EXPECT_EQ(creaseStore(second)->angle(), secondAngle);
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return fieldText(QStringLiteral("creaseAngle")).isEmpty(); }, qv::test::kPatienceMs));
}

TEST_F(DielineEditorPage, creaseNameAndAnimationAreWrittenOnReturn)
{
    loadPizzaBox();
    const int crease = creaseIndexes().at(0);
    clickAt(curveMiddle(crease));
    ASSERT_NE(waitFor(QStringLiteral("creaseName")), nullptr);

    const int steps = undoSteps();
    typeInto(QStringLiteral("creaseName"), QStringLiteral("Lid"));
    EXPECT_EQ(creaseStore(crease)->name(), QStringLiteral("Lid"));
    typeInto(QStringLiteral("creaseAnimation"), QStringLiteral("2"));
    EXPECT_EQ(creaseStore(crease)->animation(), QStringLiteral("2"));
    EXPECT_EQ(undoSteps(), steps + 2);

    // The same text again writes nothing.
    typeInto(QStringLiteral("creaseName"), QStringLiteral("Lid"));
    EXPECT_EQ(undoSteps(), steps + 2);

    // A click on empty canvas ends the selection and the panel.
    clickAt(canvas->mapToScene(QPointF(5, 5)).toPoint());
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return presenter->selectedElement() == 0; }, qv::test::kPatienceMs));
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return !itemNamed(root(), QStringLiteral("creaseLine")); }, qv::test::kPatienceMs));
    EXPECT_TRUE(item(QStringLiteral("dielineHint"))->isVisible());
}

TEST_F(DielineEditorPage, anchorMenuAddsAndRemovesAnAnchorAsSingleUndoSteps)
{
    loadPizzaBox();
    const QPoint empty = canvas->mapToScene(QPointF(40, 40)).toPoint();
    const QPointF model = canvas->inverse().map(QPointF(40, 40));

    int steps = undoSteps();
    ASSERT_TRUE(chooseFromMenu(empty, QStringLiteral("Add 'Front' here")));
    EXPECT_EQ(menuEntries,
        QStringList({ QStringLiteral("Move 'Bottom' here"), QStringLiteral("Add 'Front' here"),
            QStringLiteral("Add 'Top' here"), QStringLiteral("Add 'Back' here") }));
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return anchorAt(app::editor::Front) != nullptr; }, qv::test::kPatienceMs));
    EXPECT_NEAR(anchorAt(app::editor::Front)->x, model.x(), 0.01);
    EXPECT_NEAR(anchorAt(app::editor::Front)->y, model.y(), 0.01);
    EXPECT_EQ(undoSteps(), steps + 1);

    // On a label the menu offers only its removal, once the fold has ended.
    settle();
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return canvas->labels().size() == 2; }, qv::test::kPatienceMs));
    page().grab(QStringLiteral("front-added"));
    steps = undoSteps();
    ASSERT_TRUE(chooseFromMenu(labelCentre(app::editor::Front), QStringLiteral("Remove 'Front'")));
    EXPECT_EQ(menuEntries, QStringList({ QStringLiteral("Remove 'Front'") }));
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return anchorAt(app::editor::Front) == nullptr; }, qv::test::kPatienceMs));
    EXPECT_EQ(undoSteps(), steps + 1);
    ASSERT_NE(anchorAt(app::editor::Bottom), nullptr);

    // While the element is folding no menu opens.
    settle();
    EXPECT_TRUE(menuOpensAt(empty));
    element->setStatus(app::model::Processing);
    EXPECT_FALSE(menuOpensAt(empty));
    EXPECT_EQ(item(QStringLiteral("dielineHint"))->property("text").toString(),
        QStringLiteral("Processing the dieline..."));
}

TEST_F(DielineEditorPage, bottomLabelDraggedTenPixelsAtZoomTwoMovesTheAnchorFivePoints)
{
    loadPizzaBox();
    const EditorAnchor bottom = *anchorAt(app::editor::Bottom);
    const double w = canvas->width() / 2;
    const double h = canvas->height() / 2;
    canvas->fitRect(bottom.x - w / 2, bottom.y - h / 2, w, h);
    ASSERT_DOUBLE_EQ(canvas->zoom(), 2.0);
    // The label's hit area follows the zoom at the next paint.
    const double before = canvas->labels().at(0).rect.width();
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return canvas->labels().at(0).rect.width() < before; }, qv::test::kPatienceMs));

    const int steps = undoSteps();
    const QPoint from = labelCentre(app::editor::Bottom);
    dragFromTo(from, from + QPoint(10, 0));
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return std::abs(anchorAt(app::editor::Bottom)->x - (bottom.x + 5)) < 1e-3; },
        qv::test::kPatienceMs));
    EXPECT_NEAR(anchorAt(app::editor::Bottom)->y, bottom.y, 1e-3);
    EXPECT_EQ(undoSteps(), steps + 1);
    page().grab(QStringLiteral("dragged"));

    // The anchor stays selected, with its parameters in the panel.
    EXPECT_EQ(presenter->selectedElement(), 2);
    ASSERT_NE(waitFor(QStringLiteral("anchorParameters")), nullptr);
    typeInto(QStringLiteral("anchorParameters"), QStringLiteral("base"));
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return anchorAt(app::editor::Bottom)->parameters == QStringLiteral("base"); },
        qv::test::kPatienceMs));
    EXPECT_EQ(undoSteps(), steps + 2);
}

TEST_F(DielineEditorPage, bottomLabelDraggedOntoAnotherPanelMakesItTheBaseAndTurnsThePreview)
{
    loadPizzaBox();
    const QImage before = previewIn3D(QStringLiteral("base-before"));
    backToTheEditor();

    // Across the crease nearest to the anchor, half as far beyond it as the anchor is before it:
    // inside a panel folded off the base.
    const EditorAnchor bottom = *anchorAt(app::editor::Bottom);
    const glm::vec2 at(bottom.x, bottom.y);
    glm::vec2 middle = at;
    float nearest = std::numeric_limits<float>::max();
    for (int index : creaseIndexes()) {
        const glm::vec2 m = presenter->curves()[index].samples[EditorCurve::kSamples / 2];
        if (glm::distance(m, at) < nearest) {
            nearest = glm::distance(m, at);
            middle = m;
        }
    }
    const glm::vec2 target = middle + (middle - at) * 0.5f;
    const int steps = undoSteps();
    const QPoint from = labelCentre(app::editor::Bottom);
    dragFromTo(from, from + (toWindow(target) - toWindow(at)));
    // Where the mouse let go, to a pixel.
    const float pixel = float(1.0 / canvas->zoom());
    EXPECT_TRUE(qv::test::waitUntil(
        [&] {
            const EditorAnchor &moved = *anchorAt(app::editor::Bottom);
            return glm::distance(glm::vec2(moved.x, moved.y), target) < 2.0f * pixel;
        },
        qv::test::kPatienceMs));
    EXPECT_EQ(undoSteps(), steps + 1);
    page().grab(QStringLiteral("base-moved"));

    page().click(centreOf(item(QStringLiteral("switchTo3DButton"))));
    settle();
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return differingPixels(before, settledPreview(QStringLiteral("base-after"))) > 500; },
        qv::test::kPatienceMs));
}

TEST_F(DielineEditorPage, aFailingFoldOpensTheEditorWithItsProblemsListedAndTheFirstChosen)
{
    settings->set(QStringLiteral("LastLeftPanel"), 1);
    load();
    // Its two problems have no place: the view fits the whole dieline.
    element = pullSample(foldLayout("open-outline.json"));
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(qv::test::waitUntil([&] { return leftIndex() == 2; }, qv::test::kPatienceMs));
    canvas = qobject_cast<app::editor::Item *>(waitFor(QStringLiteral("dielineEditorItem")));
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return canvas->presenter() != nullptr; }, qv::test::kPatienceMs));
    presenter = canvas->presenter();
    ASSERT_EQ(presenter->status(), app::model::Error);
    ASSERT_NE(waitFor(QStringLiteral("problemsListView")), nullptr);
    QQuickItem *list = item(QStringLiteral("problemsListView"));
    ASSERT_EQ(presenter->problems().size(), 2);
    EXPECT_EQ(list->property("count").toInt(), 2);
    EXPECT_EQ(list->property("currentIndex").toInt(), 0);
    EXPECT_EQ(presenter->selectedProblem(), 0);

    ASSERT_TRUE(qv::test::waitUntil([&] { return canvas->zoom() != 1.0; }, qv::test::kPatienceMs));
    const double zoom = canvas->zoom();
    canvas->zoomToFit();
    EXPECT_DOUBLE_EQ(canvas->zoom(), zoom);

    const QColor current(QStringLiteral("#FECD0A"));
    const auto rowColour = [&](const QImage &picture, const QString &name) {
        QQuickItem *row = item(name);
        return picture.pixel(row->mapToScene(QPointF(2, row->height() / 2)).toPoint());
    };
    QImage picture = page().grab(QStringLiteral("first-problem"));
    EXPECT_TRUE(near(rowColour(picture, QStringLiteral("problem-0")), current));
    EXPECT_TRUE(
        near(rowColour(picture, QStringLiteral("problem-1")), QColor(QStringLiteral("#F0F0F0"))));

    page().click(centreOf(item(QStringLiteral("problem-1"))));
    EXPECT_EQ(presenter->selectedProblem(), 1);
    picture = page().grab(QStringLiteral("second-problem"));
    EXPECT_TRUE(near(rowColour(picture, QStringLiteral("problem-1")), current));
}

TEST_F(DielineEditorPage, aWarningShowsItsLocatedProblemInRedUntilACreaseIsSelected)
{
    ASSERT_NO_FATAL_FAILURE(showFoldedLayout("near-miss-sheet.json", app::model::Warning));
    ASSERT_EQ(presenter->selectedProblem(), 0);

    // The view is the problem's, not the whole dieline's.
    const double zoom = canvas->zoom();
    const double panX = canvas->panX();
    canvas->zoomToSelectedProblem();
    EXPECT_DOUBLE_EQ(canvas->zoom(), zoom);
    EXPECT_DOUBLE_EQ(canvas->panX(), panX);
    EXPECT_NE(item(QStringLiteral("problemsListView")), nullptr);
    EXPECT_GT(redPixels(page().grab(QStringLiteral("problem")), canvasArea()), 10);

    const std::vector<int> creases = creaseIndexes();
    if (creases.empty())
        return;
    clickAt(curveMiddle(creases[0]));
    ASSERT_NE(waitFor(QStringLiteral("creaseLine")), nullptr);
    EXPECT_TRUE(qv::test::waitUntil(
        [&] {
            return redPixels(page().grab(QStringLiteral("crease-selected")), canvasArea()) == 0;
        },
        qv::test::kPatienceMs));
}

TEST_F(DielineEditorPage, unitsFromTheSettingsChangeTheGridAtOnce)
{
    settings->set(QStringLiteral("Units"), QStringLiteral("cm"));
    loadPizzaBox();
    EXPECT_DOUBLE_EQ(canvas->unitScale(), 1 / toolbox::physical::units::kPointsPerCentimeter);
    const double centimetres = canvas->gridStep();
    page().grab(QStringLiteral("centimetres"));

    settings->set(QStringLiteral("Units"), QStringLiteral("inches"));
    EXPECT_DOUBLE_EQ(canvas->unitScale(), 1.0 / 72);
    EXPECT_NE(canvas->gridStep(), centimetres);
    page().grab(QStringLiteral("inches"));

    // An unknown unit counts as points.
    settings->set(QStringLiteral("Units"), QStringLiteral("furlongs"));
    EXPECT_DOUBLE_EQ(canvas->unitScale(), 1.0);
}

TEST_F(DielineEditorPage, zoomToFitFromTheMenuRestoresTheFittedView)
{
    loadPizzaBox();
    const double fitted = canvas->zoom();
    const double panX = canvas->panX();
    canvas->fitRect(0, 0, 50, 50);
    ASSERT_NE(canvas->zoom(), fitted);

    emit controller->menuSceneZoomToFit();
    EXPECT_TRUE(
        qv::test::waitUntil([&] { return canvas->zoom() == fitted; }, qv::test::kPatienceMs));
    EXPECT_DOUBLE_EQ(canvas->panX(), panX);
}

TEST_F(DielineEditorPage, anotherSelectionGetsItsOwnPresenterAndTheOldOneStopsFollowing)
{
    loadPizzaBox();
    const ElementPtr first = element;
    const ElementPtr second = pullSample(kPizza);
    ASSERT_NE(second, nullptr);
    const QPointer<app::editor::Presenter> old = presenter;
    const int crease = creaseIndexes().at(0);
    old->selectCrease(crease, false);
    app::model::Curve2d *store = creaseStore(crease);
    const double angle = store->angle();

    controller->setSelectedElement(second.get());
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return canvas->presenter() != old.data(); }, qv::test::kPatienceMs));
    ASSERT_NE(canvas->presenter(), nullptr);
    EXPECT_EQ(root()->property("dielinePresenter").value<QObject *>(), canvas->presenter());

    // The old presenter was shut down: it no longer follows its element.
    store->set_angle(angle == 10.0 ? 20.0 : 10.0);
    if (old) {
        EXPECT_EQ(old->selectedCreaseAngle(), angle);
    }

    // Away from the dieline panel a new selection drops the presenter.
    leftMenuSelect(1);
    controller->setSelectedElement(first.get());
    EXPECT_TRUE(root()->property("dielinePresenter").value<QObject *>() == nullptr);
    leftMenuSelect(2);
    EXPECT_TRUE(qv::test::waitUntil(
        [&] {
            auto *shown = qobject_cast<app::editor::Item *>(
                itemNamed(root(), QStringLiteral("dielineEditorItem")));
            return shown && shown->presenter() != nullptr;
        },
        qv::test::kPatienceMs));
}

TEST_F(DielineEditorPage, aNewDielineForTheShownElementIsFittedOnceFolded)
{
    loadPizzaBox();
    const double pizzaZoom = canvas->zoom();

    // Received again from another source, as "Receive Dieline" does for a selected element.
    app::dieline::DielineManager manager([this] { return controller->document(); },
        { { app::dieline::eProviderType::JSON,
            [] { return std::make_shared<app::dieline::json::JSONDataProvider>(); } } });
    std::unique_ptr<app::dieline::LongOperation> operation(manager.prepareOperation(element.get()));
    bool done = false;
    QObject::connect(operation.get(), &app::dieline::LongOperation::done, [&done] { done = true; });
    manager.pull(operation.get(), app::dieline::DielineId(foldLayout("rectangle-crease.json")));
    ASSERT_TRUE(qv::test::waitUntil([&] { return done; }, qv::test::kPatienceMs));
    ASSERT_EQ(canvas->presenter(), presenter);
    settle();
    ASSERT_EQ(element->status(), app::model::OK);

    EXPECT_TRUE(
        qv::test::waitUntil([&] { return canvas->zoom() != pizzaZoom; }, qv::test::kPatienceMs));
    const double zoom = canvas->zoom();
    canvas->zoomToFit();
    EXPECT_DOUBLE_EQ(canvas->zoom(), zoom);
    page().grab(QStringLiteral("new-dieline"));
}

TEST_F(DielineEditorPage, twoCreasesSetTo45RefoldThePreviewAndUndoFoldsItBack)
{
    loadPizzaBox();
    const QImage folded = previewIn3D(QStringLiteral("folded"));
    backToTheEditor();
    const std::vector<int> creases = creaseIndexes();
    clickAt(curveMiddle(creases[0]));
    clickAt(curveMiddle(creases[1]), Qt::ControlModifier);
    ASSERT_EQ(presenter->selectedCreases().size(), 2);
    const double first = creaseStore(creases[0])->angle();
    const double second = creaseStore(creases[1])->angle();
    const int steps = undoSteps();
    typeInto(QStringLiteral("creaseAngle"), QStringLiteral("45"));
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(creaseStore(creases[0])->angle(), 45.0);
    EXPECT_EQ(creaseStore(creases[1])->angle(), 45.0);

    page().click(centreOf(item(QStringLiteral("switchTo3DButton"))));
    settle();
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return differingPixels(folded, settledPreview(QStringLiteral("at-45"))) > 500; },
        qv::test::kPatienceMs));

    controller->undoStack()->undo();
    EXPECT_EQ(creaseStore(creases[0])->angle(), first);
    EXPECT_EQ(creaseStore(creases[1])->angle(), second);
    settle();
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return differingPixels(folded, settledPreview(QStringLiteral("undone"))) < 200; },
        qv::test::kPatienceMs));
}

TEST_F(DielineEditorPage, choosingAnotherProblemZoomsToItAndChoosingTheFirstReturns)
{
    // Its two cuts that miss their neighbours are at opposite ends of a long sheet.
    ASSERT_NO_FATAL_FAILURE(showFoldedLayout("two-near-misses.json", app::model::Warning));
    ASSERT_EQ(presenter->problems().size(), 2);
    ASSERT_EQ(presenter->selectedProblem(), 0);

    // The problem's box, grown alike on every side, is centred in the view, and its markers
    // are drawn in red where the view puts its points.
    const auto expectShown = [&](const QString &name) {
        const QRectF box = problemBox();
        EXPECT_FALSE(box.isNull());
        const QPointF middle = canvas->transform().map(box.center());
        EXPECT_NEAR(middle.x(), canvas->width() / 2, 1.0) << name.toStdString();
        EXPECT_NEAR(middle.y(), canvas->height() / 2, 1.0) << name.toStdString();
        const QImage picture = page().grab(name);
        for (const quorvel::Point2 &p : presenter->selectedProblemEntry()->points) {
            const QPoint at = toWindow(QPointF(p.x, p.y));
            EXPECT_GT(redPixels(picture, QRect(at - QPoint(12, 12), at + QPoint(12, 12))), 10)
                << name.toStdString() << " at " << p.x << ", " << p.y;
        }
        return box;
    };
    const QRectF first = expectShown(QStringLiteral("first-problem"));
    const double zoom = canvas->zoom();
    const QPointF pan(canvas->panX(), canvas->panY());

    page().click(centreOf(item(QStringLiteral("problem-1"))));
    ASSERT_EQ(presenter->selectedProblem(), 1);
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return canvas->panX() != pan.x(); }, qv::test::kPatienceMs));
    const QRectF second = expectShown(QStringLiteral("second-problem"));
    EXPECT_GT(QLineF(first.center(), second.center()).length(), 500.0);
    // The first problem's place is out of sight now.
    EXPECT_FALSE(canvas->visibleRect().contains(first.center()));

    page().click(centreOf(item(QStringLiteral("problem-0"))));
    ASSERT_EQ(presenter->selectedProblem(), 0);
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return canvas->panX() == pan.x(); }, qv::test::kPatienceMs));
    EXPECT_DOUBLE_EQ(canvas->zoom(), zoom);
    EXPECT_DOUBLE_EQ(canvas->panY(), pan.y());
    expectShown(QStringLiteral("first-again"));
}

struct WheelCase
{
    const char *what;
    QVariant invertMouse; // the setting "InvertMouse", removed when invalid
    int zoomingIn; // the wheel's angle that zooms in
};
void PrintTo(const WheelCase &row, std::ostream *out) { *out << row.what; }

class DielineEditorWheel : public DielineEditorPage, public ::testing::WithParamInterface<WheelCase>
{
};

TEST_P(DielineEditorWheel, zoomsAroundThePointerAndStopsAtTheLimits)
{
    // The settings outlive a test in its process.
    if (GetParam().invertMouse.isValid())
        settings->set(QStringLiteral("InvertMouse"), GetParam().invertMouse);
    else
        settings->removeValue(QStringLiteral("InvertMouse"));
    loadPizzaBox();

    // The pointer on the middle of the cut farthest from the view's middle.
    const QPoint middle = canvas->mapToScene(canvasMiddle()).toPoint();
    QPoint at = middle;
    for (int i = 0; i < int(presenter->curves().size()); ++i) {
        const QPoint candidate = curveMiddle(i);
        if (presenter->curves()[i].isCut && canvasArea().contains(candidate)
            && QLineF(candidate, middle).length() > QLineF(at, middle).length())
            at = candidate;
    }
    ASSERT_GT(QLineF(at, middle).length(), 100.0);
    const QPointF model = canvas->inverse().map(canvas->mapFromScene(at));
    // The window pixel of that model point now.
    const auto underPointer = [&] { return canvas->mapToScene(canvas->transform().map(model)); };
    EXPECT_GT(lightestRedNear(page().grab(QStringLiteral("before")), at), 120);

    const double zoom = canvas->zoom();
    wheelAt(at, GetParam().zoomingIn);
    EXPECT_NEAR(canvas->zoom(), zoom * 1.03, zoom * 1e-9);
    EXPECT_NEAR(underPointer().x(), at.x(), 0.01);
    EXPECT_NEAR(underPointer().y(), at.y(), 0.01);
    EXPECT_GT(lightestRedNear(page().grab(QStringLiteral("zoomed-in")), at), 120);

    wheelAt(at, -GetParam().zoomingIn);
    EXPECT_NEAR(canvas->zoom(), zoom, zoom * 1e-9);
    EXPECT_NEAR(underPointer().x(), at.x(), 0.01);
    EXPECT_NEAR(underPointer().y(), at.y(), 0.01);
    EXPECT_GT(lightestRedNear(page().grab(QStringLiteral("zoomed-back")), at), 120);

    // Ten notches a turn reach each limit, where the view stays put however far it is turned.
    for (const auto &[angle, limit, name] :
        { std::make_tuple(10 * GetParam().zoomingIn, app::editor::Grid::kMaxZoom, "nearest"),
            std::make_tuple(
                -10 * GetParam().zoomingIn, app::editor::Grid::kMinZoom, "farthest") }) {
        for (int turn = 0; turn < 100 && canvas->zoom() != limit; ++turn)
            wheelAt(at, angle);
        EXPECT_EQ(canvas->zoom(), limit) << name;
        EXPECT_NEAR(underPointer().x(), at.x(), 0.01) << name;
        EXPECT_NEAR(underPointer().y(), at.y(), 0.01) << name;
        const QPointF pan(canvas->panX(), canvas->panY());
        wheelAt(at, angle);
        EXPECT_EQ(canvas->zoom(), limit) << name;
        EXPECT_EQ(QPointF(canvas->panX(), canvas->panY()), pan) << name;
        page().grab(QString::fromLatin1(name));
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, DielineEditorWheel,
    ::testing::Values(WheelCase { "inverted by default", QVariant(), -120 },
        WheelCase { "inverted", QVariant(true), -120 },
        WheelCase { "not inverted", QVariant(false), 120 }),
    qv::test::NameFromWhat());

TEST_F(DielineEditorPage, zoomToFitLeavesItsMarginsOnTheTighterSideOfWideAndTallViews)
{
    loadPizzaBox();
    const QRectF box = dielineBox();
    const double margin = 113.386; // 4 cm
    const double boxAspect = (box.width() + 2 * margin) / (box.height() + 2 * margin);

    for (const auto &[size, wide, name] : { std::make_tuple(QSize(1400, 560), true, "wide"),
             std::make_tuple(QSize(640, 1000), false, "tall") }) {
        ASSERT_NO_FATAL_FAILURE(resizeWindow(size));
        const double width = canvas->width();
        const double height = canvas->height();
        ASSERT_EQ(width / height > boxAspect, wide) << name;

        // Away from the fitted view: wheeled and dragged across empty canvas.
        const QPoint empty = canvas->mapToScene(QPointF(30, 30)).toPoint();
        const double before = canvas->zoom();
        wheelAt(empty, -5 * 120);
        ASSERT_NE(canvas->zoom(), before) << name;
        const double panX = canvas->panX();
        dragFromTo(empty, empty + QPoint(70, 40));
        ASSERT_NE(canvas->panX(), panX) << name;
        const double moved = canvas->zoom();

        emit controller->menuSceneZoomToFit();
        ASSERT_TRUE(
            qv::test::waitUntil([&] { return canvas->zoom() != moved; }, qv::test::kPatienceMs))
            << name;
        const double zoom = canvas->zoom();
        EXPECT_NEAR(zoom,
            std::min(width / (box.width() + 2 * margin), height / (box.height() + 2 * margin)),
            1e-9)
            << name;
        // The dieline's box in canvas pixels: the margin on the tighter side, centred on the
        // other.
        const QRectF shown = canvas->transform().mapRect(box);
        const double gap = margin * zoom;
        if (wide) {
            EXPECT_NEAR(shown.top(), gap, 0.01) << name;
            EXPECT_NEAR(height - shown.bottom(), gap, 0.01) << name;
            EXPECT_NEAR(shown.left(), width - shown.right(), 0.01) << name;
            EXPECT_GT(shown.left(), gap) << name;
        } else {
            EXPECT_NEAR(shown.left(), gap, 0.01) << name;
            EXPECT_NEAR(width - shown.right(), gap, 0.01) << name;
            EXPECT_NEAR(shown.top(), height - shown.bottom(), 0.01) << name;
            EXPECT_GT(shown.top(), gap) << name;
        }

        // The white lines end where the box does, above the buttons over the canvas' foot.
        const QImage picture = page().grab(QString::fromLatin1(name));
        QRect area = canvasArea();
        for (const char *button : { "switchTo3DButton", "receiveButton", "sendButton" }) {
            QQuickItem *over = item(QString::fromLatin1(button));
            area.setBottom(std::min(area.bottom(), int(over->mapToScene(QPointF(0, 0)).y()) - 2));
        }
        const QRect white = whiteExtent(picture, area);
        const QRectF expected = canvas->mapRectToScene(shown);
        EXPECT_NEAR(white.left(), expected.left(), 2.0) << name;
        EXPECT_NEAR(white.right() + 1, expected.right(), 2.0) << name;
        EXPECT_NEAR(white.top(), expected.top(), 2.0) << name;
    }
}

} // namespace
