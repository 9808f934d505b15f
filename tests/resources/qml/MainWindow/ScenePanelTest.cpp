// The scene panel of the main window's page: the element list, its filter, selection both
// ways, deleting, renaming, cloning and the visibility boxes, driven by mouse and keys.

#include "app/common/Settings.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/ElementGeometry.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/shell/controller/AppController.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/qmlui/support/ModalAnswer.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

using qv::test::itemNamed;
using qv::test::near;
using ElementPtr = std::shared_ptr<app::model::QuorvelElement>;

// Each element in these tests is pulled from this one sample, so elements differ only by the name
// given to them and are told apart by pointer.
const QString kPizza = QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json");

// Fixture for the scene panel. A test calls loadWith() first, because the row helpers work through
// `list` and the filter checks through `filter`, and both are null until then. Row helpers count
// the rows the filter lets through, while `elementAt` counts the project's elements, so the same
// element can have two different indices.
class ScenePanel : public qv::test::MainWindowPage
{
protected:
    // The page on the 3D scene panel with one element per name, in that order.
    void loadWith(const QStringList &names)
    {
        // Both settings are put in place before load(), so the page starts on panel 1 and without
        // a stored split position. The split test relies on the second for its starting height of
        // 100.
        settings->set(QStringLiteral("LastLeftPanel"), 1);
        settings->removeValue(QStringLiteral("ScenePanelSplitView"));
        load();
        for (const QString &name : names) {
            ElementPtr element = pullSample(kPizza);
            // A fatal gtest assertion returns from the function it stands in, so this helper and
            // settle() have to return void.
            ASSERT_NE(element, nullptr);
            element->set_name(name);
            elements.push_back(element);
        }
        // The folds end before any row is looked up, so a test starts with each element at status
        // OK and with no processing mark or warning sign on its row.
        settle();
        list = item(QStringLiteral("elementList"));
        ASSERT_NE(list, nullptr);
        filter = item(QStringLiteral("filterField"));
        ASSERT_NE(filter, nullptr);
    }

    // Waits until every fold pass has ended and its result reached the elements.
    void settle()
    {
        ASSERT_TRUE(waitForFolds(elements));
        // The end of a fold pass alone does not mean success, so the status is checked too, and a
        // failure names the element.
        for (const ElementPtr &element : elements)
            ASSERT_EQ(element->status(), app::model::OK) << element->get_name().toStdString();
    }

    // Reads the panel's own filtered array through script instead of walking the rows, so the
    // result keeps the shown order and does not depend on which row items exist.
    QStringList shownNames()
    {
        return evaluate(
            QStringLiteral("scenePanel.shownElements.map(function(e) { return e.name })"))
            .toStringList();
    }

    // Calls the view's invokable method by name, so no C++ type for the view is needed. The index
    // counts shown rows: with the filter "box" on Box 1, Tray and Gift box, row 1 is Gift box. A
    // missing row is reported here and returned as null.
    QQuickItem *row(int index)
    {
        QQuickItem *found = nullptr;
        QMetaObject::invokeMethod(
            list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, found), Q_ARG(int, index));
        EXPECT_NE(found, nullptr) << "no row " << index;
        return found;
    }
    // Finds a named item inside one row. A missing row gives two messages, one from row() and one
    // from here, and a null result.
    QQuickItem *rowPart(int index, const QString &name)
    {
        QQuickItem *found = row(index) ? itemNamed(row(index), name) : nullptr;
        EXPECT_NE(found, nullptr) << "no " << name.toStdString() << " in row " << index;
        return found;
    }
    // Counts shown rows, with -1 for none. It can change while the selection stays the same,
    // because clearing or setting the filter moves the selected element to another row.
    int currentRow() { return list->property("currentIndex").toInt(); }
    QObject *selected() { return controller->selectedElementStore(); }
    // The position in the undo stack, not its size: an undo lowers it although the command stays
    // available for redo. Tests take a baseline after loading and compare with that, so steps made
    // during loading don't matter.
    int undoSteps() { return controller->undoStack()->index(); }

    void clickRow(int index, Qt::MouseButton button = Qt::LeftButton)
    {
        page().click(centreOf(row(index)), button);
    }
    // As a mouse does it: QTest's double click leaves the button down.
    void doubleClickRow(int index)
    {
        // The point is taken once, before the first event, so press and release land on the same
        // spot even when the double click swaps the row's label for its edit field.
        const QPoint at = centreOf(row(index));
        QTest::mouseDClick(&page().widget(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(&page().widget(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Keys go to the widget, which passes them to whichever item has the active focus. What a call
    // does therefore depends on the click or key before it.
    void type(const QString &text) { QTest::keyClicks(&page().widget(), text); }

    // Right-clicks the row and chooses `entry` of its menu with the keys; the menu's entries
    // as they read (name and shortcut, "-" for a separator) are kept in `menuEntries`.
    void chooseFromRowMenu(int index, const QString &entry)
    {
        menuEntries.clear();
        bool found = false;
        // Set up before the click, because the lambda has to run while the menu is open. It writes
        // to `found` by reference, which is declared earlier and so outlives it.
        qv::test::ModalAnswer answer(qv::test::ModalAnswer::ofClass<QMenu>(), [&](QWidget *widget) {
            auto *menu = qobject_cast<QMenu *>(widget);
            for (QAction *action : menu->actions()) {
                // Portable text gives the same shortcut on each platform, for example "Clone
                // Ctrl+D", so the expected list can be written out literally.
                menuEntries << (action->isSeparator() ? QStringLiteral("-")
                                                      : action->text() + QLatin1Char(' ')
                            + action->shortcut().toString(QKeySequence::PortableText));
            }
            // Comes after the loop because choosing an entry ends the menu. `entry` is the bare
            // name, such as "Delete", without the shortcut that `menuEntries` adds.
            found = qv::test::chooseMenuEntry(*menu, entry);
        });
        clickRow(index, Qt::RightButton);
        EXPECT_TRUE(answer.answered()) << "no menu";
        EXPECT_TRUE(found) << "no menu entry " << entry.toStdString();
        // The entries run on the next turn of the event loop.
        QCoreApplication::processEvents();
    }

    // In the order of loading, which stops matching the project's order after a delete or a clone.
    // The shared pointers keep a removed element alive, so its name can still be read after the
    // delete.
    std::vector<ElementPtr> elements;
    // Owned by the loaded page, as is `filter`. Both are good only until that page is unloaded,
    // which the split test does near its end.
    QQuickItem *list = nullptr;
    QQuickItem *filter = nullptr;
    QStringList menuEntries;
};

TEST_F(ScenePanel, filterShowsMatchesAndDeletesTheShownRowsOwnElement)
{
    loadWith({ QStringLiteral("Box 1"), QStringLiteral("Tray"), QStringLiteral("Gift box") });
    EXPECT_EQ(item(QStringLiteral("scenePanelTitle"))->property("text").toString(),
        QStringLiteral("Scene"));
    EXPECT_EQ(shownNames(),
        QStringList(
            { QStringLiteral("Box 1"), QStringLiteral("Tray"), QStringLiteral("Gift box") }));
    EXPECT_FALSE(filter->isVisible());

    // A letter typed in the focused list starts the filter; the rest goes to the field.
    clickRow(0);
    ASSERT_EQ(selected(), elements[0].get());
    type(QStringLiteral("B"));
    EXPECT_TRUE(filter->isVisible());
    EXPECT_TRUE(filter->hasActiveFocus());
    EXPECT_EQ(filter->property("text").toString(), QStringLiteral("B"));
    // The field now reads "Box " with a trailing blank, yet Gift box, which ends in "box", still
    // matches. Neither case nor the blank at the end counts.
    type(QStringLiteral("ox "));
    EXPECT_EQ(shownNames(), QStringList({ QStringLiteral("Box 1"), QStringLiteral("Gift box") }));
    page().grab(QStringLiteral("filtered"));

    // Return with two matches only gives the list the focus back.
    page().key(Qt::Key_Return);
    // Gives anything that Return queued a chance to run, so a wrong late change of the selection
    // would show in the checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->hasActiveFocus());
    EXPECT_EQ(selected(), elements[0].get());

    // The second shown row is Gift box, the project's third element.
    clickRow(1);
    EXPECT_EQ(selected(), elements[2].get());
    // Row 1 here is project index 2. Taking the row index for a project index would delete Tray
    // instead, which the two elementAt() checks would catch.
    const int steps = undoSteps();
    page().key(Qt::Key_Delete);
    ASSERT_EQ(elementCount(), 2);
    EXPECT_EQ(elementAt(0), elements[0]);
    EXPECT_EQ(elementAt(1), elements[1]);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(shownNames(), QStringList { QStringLiteral("Box 1") });
    EXPECT_EQ(selected(), nullptr);
    EXPECT_TRUE(item(QStringLiteral("nothingSelected"))->isVisible());

    // The filter is still set, so the restored element shows up again as the second match while
    // the project is back to three.
    controller->undoStack()->undo();
    EXPECT_EQ(elementCount(), 3);
    EXPECT_EQ(shownNames(), QStringList({ QStringLiteral("Box 1"), QStringLiteral("Gift box") }));
}

// Delete works on the current row, not on the selection. An element that is selected but filtered
// out has no row, so the command must leave it alone.
TEST_F(ScenePanel, menuDeleteTakesTheCurrentRowAndIgnoresAHiddenSelection)
{
    loadWith({ QStringLiteral("Box 1"), QStringLiteral("Tray"), QStringLiteral("Gift box") });
    evaluate(QStringLiteral("scenePanel.focusFilter()"));
    type(QStringLiteral("box"));
    // Selected elsewhere (the preview), not listed: no current row, nothing to delete.
    controller->setSelectedElement(elements[1].get());
    EXPECT_EQ(currentRow(), -1);
    emit controller->menuEditDelete();
    EXPECT_EQ(elementCount(), 3);
    EXPECT_EQ(selected(), elements[1].get());

    // Gift box is project index 2 but row 1 under the filter. Deleting it leaves Tray at project
    // index 1, which is what the last check of this step looks at.
    controller->setSelectedElement(elements[2].get());
    EXPECT_EQ(currentRow(), 1);
    emit controller->menuEditDelete();
    ASSERT_EQ(elementCount(), 2);
    EXPECT_EQ(elementAt(1), elements[1]);

    // The row menu's Delete removes the right-clicked row's element.
    chooseFromRowMenu(0, QStringLiteral("Delete"));
    // The menu's action may finish after the helper has returned, so the count is polled. Row 0
    // was Box 1, which leaves the hidden Tray as the only element.
    QTRY_COMPARE_WITH_TIMEOUT(elementCount(), 1, qv::test::kPatienceMs);
    EXPECT_EQ(elementAt(0), elements[1]);
}

TEST_F(ScenePanel, returnInTheFilterSelectsTheOnlyMatchAndEscapeClearsItFirst)
{
    loadWith({ QStringLiteral("Box 1"), QStringLiteral("Tray"), QStringLiteral("Gift box") });
    clickRow(0);
    page().key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(filter->isVisible());
    EXPECT_TRUE(filter->hasActiveFocus());
    page().grab(QStringLiteral("find"));
    // Tab goes back to the list too, and stays in the panel.
    type(QStringLiteral("t"));
    page().key(Qt::Key_Tab);
    EXPECT_TRUE(list->hasActiveFocus());
    EXPECT_EQ(filter->property("text").toString(), QStringLiteral("t"));
    page().key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(filter->hasActiveFocus());
    // Whether this letter follows the "t" or replaces it, Tray is the only name that matches, so
    // the test does not depend on which of the two happens.
    type(QStringLiteral("R"));
    EXPECT_EQ(shownNames(), QStringList { QStringLiteral("Tray") });
    page().key(Qt::Key_Return);
    EXPECT_TRUE(list->hasActiveFocus());
    QTRY_COMPARE_WITH_TIMEOUT(selected(), elements[1].get(), qv::test::kPatienceMs);
    // Tray is project index 1 but the only shown row, hence row 0. Once Escape clears the filter
    // below, the same selection is at row 1.
    EXPECT_EQ(currentRow(), 0);

    // Escape with a filter clears it and stays in the panel; with none the page has it.
    page().key(Qt::Key_Escape);
    EXPECT_EQ(filter->property("text").toString(), QString());
    EXPECT_FALSE(filter->isVisible());
    EXPECT_EQ(shownNames().size(), 3);
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(leftIndex(), 1);
    page().key(Qt::Key_Escape);
    EXPECT_EQ(leftIndex(), -1);
    // Closing the panel leaves the selection alone; Escape clears the filter first, then closes
    // the panel, and neither step deselects.
    EXPECT_EQ(selected(), elements[1].get());

    // Ctrl+F is the scene panel's only while it is shown.
    page().key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(filter->hasActiveFocus());
    EXPECT_EQ(leftIndex(), -1);
}

TEST_F(ScenePanel, renamingCommitsOnceWithReturnAndNeverWithEscape)
{
    loadWith({ QStringLiteral("Box 1"), QStringLiteral("Tray") });
    QQuickItem *field = rowPart(1, QStringLiteral("nameField"));
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->isVisible());

    // Baseline for the whole test: renaming to Lid makes 1 step, the unchanged name none, Lids the
    // second and the delete the third.
    const int steps = undoSteps();
    doubleClickRow(1);
    EXPECT_EQ(selected(), elements[1].get());
    ASSERT_TRUE(field->isVisible());
    EXPECT_TRUE(field->hasActiveFocus());
    // The whole name is selected when editing starts, so typing replaces it. Otherwise the result
    // would be a mix such as "TrayLid".
    EXPECT_EQ(field->property("selectedText").toString(), QStringLiteral("Tray"));
    type(QStringLiteral("Lid"));
    page().grab(QStringLiteral("renaming"));
    page().key(Qt::Key_Return);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(elements[1]->get_name(), QStringLiteral("Lid"));
    EXPECT_EQ(undoSteps(), steps + 1);
    // The focus has to come back to the row, since the F2 below is sent without another click.
    EXPECT_TRUE(row(1)->hasActiveFocus());

    // F2 on the focused row; Escape leaves the name as it was.
    page().key(Qt::Key_F2);
    ASSERT_TRUE(field->hasActiveFocus());
    type(QStringLiteral("Other"));
    page().key(Qt::Key_Escape);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(elements[1]->get_name(), QStringLiteral("Lid"));
    EXPECT_EQ(leftIndex(), 1) << "Escape ends the edit and goes no further";

    // An unchanged name writes nothing; the menu's Rename starts on the selection.
    emit controller->menuEditRename();
    ASSERT_TRUE(field->hasActiveFocus());
    page().key(Qt::Key_Return);
    EXPECT_EQ(undoSteps(), steps + 1);

    // A click beside the rows commits and clears the current row.
    page().key(Qt::Key_F2);
    ASSERT_TRUE(field->hasActiveFocus());
    type(QStringLiteral("Lids"));
    // Four pixels above the list's lower edge, in the empty space that two short rows leave free.
    page().click(list->mapToScene(QPointF(list->width() / 2, list->height() - 4)).toPoint());
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(elements[1]->get_name(), QStringLiteral("Lids"));
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(undoSteps(), steps + 2);

    // Deleting the element being renamed drops the edit: no step for a removed element.
    doubleClickRow(1);
    ASSERT_TRUE(field->hasActiveFocus());
    type(QStringLiteral("Gone"));
    // The field holds "Gone" at this moment. Only the delete may be counted, and the removed
    // element, kept alive by `elements`, must still be called Lids.
    emit controller->menuEditDelete();
    ASSERT_EQ(elementCount(), 1);
    EXPECT_EQ(elements[1]->get_name(), QStringLiteral("Lids"));
    EXPECT_EQ(undoSteps(), steps + 3);
    // The first undo brings the element back, the second turns Lids into Lid, and the third
    // further down turns Lid into Tray.
    controller->undoStack()->undo();
    controller->undoStack()->undo();
    EXPECT_EQ(elements[1]->get_name(), QStringLiteral("Lid"));
    controller->undoStack()->undo();
    EXPECT_EQ(elements[1]->get_name(), QStringLiteral("Tray"));
    // The row is looked up afresh, because the delete and its undo may have replaced the row item
    // that `field` belonged to.
    EXPECT_EQ(rowPart(1, QStringLiteral("nameLabel"))->property("text").toString(),
        QStringLiteral("Tray"));
}

TEST_F(ScenePanel, cloneFromTheMenuSelectsTheCloneAndFromTheRowMenuKeepsTheSelection)
{
    loadWith({ QStringLiteral("Box 1"), QStringLiteral("Tray") });
    // Nothing current: nothing cloned.
    emit controller->menuEditClone();
    EXPECT_EQ(elementCount(), 2);

    clickRow(1);
    emit controller->menuEditClone();
    ASSERT_EQ(elementCount(), 3);
    EXPECT_EQ(selected(), elementAt(2).get());
    EXPECT_EQ(elementAt(2)->get_name(), QStringLiteral("Tray clone #1"));
    EXPECT_EQ(currentRow(), 2);

    // The right click makes row 0 current. Unlike the command from the main menu, this clone does
    // not take the selection, so Box 1 stays selected.
    chooseFromRowMenu(0, QStringLiteral("Clone"));
    EXPECT_EQ(menuEntries,
        QStringList({ QStringLiteral("Toggle Space"), QStringLiteral("Rename F2"),
            QStringLiteral("Delete Del"), QStringLiteral("-"), QStringLiteral("Clone Ctrl+D") }));
    QTRY_COMPARE_WITH_TIMEOUT(elementCount(), 4, qv::test::kPatienceMs);
    // A clone goes directly behind its source, giving Box 1, Box 1 clone #1, Tray, Tray clone #1.
    // Tray has moved to index 2, so `elements` and elementAt() no longer agree here.
    EXPECT_EQ(elementAt(1)->get_name(), QStringLiteral("Box 1 clone #1"));
    EXPECT_EQ(selected(), elements[0].get());
    EXPECT_EQ(currentRow(), 0);
}

TEST_F(ScenePanel, visibilityBoxSpaceAndMenuToggleAsOneUndoStepEach)
{
    loadWith({ QStringLiteral("Box 1"), QStringLiteral("Tray") });
    QQuickItem *box = rowPart(1, QStringLiteral("visibleBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->property("checked").toBool());

    const int steps = undoSteps();
    page().click(centreOf(box));
    EXPECT_FALSE(elements[1]->get_visible());
    EXPECT_EQ(undoSteps(), steps + 1);
    controller->undoStack()->undo();
    EXPECT_TRUE(elements[1]->get_visible());
    // The box has to follow the element after a click too, and not keep the state the click gave
    // it.
    EXPECT_TRUE(box->property("checked").toBool());

    clickRow(1);
    page().key(Qt::Key_Space);
    EXPECT_FALSE(elements[1]->get_visible());
    // Again one above the baseline, not two, because the undo before it took the index back to
    // `steps`.
    EXPECT_EQ(undoSteps(), steps + 1);
    chooseFromRowMenu(1, QStringLiteral("Toggle"));
    QTRY_VERIFY_WITH_TIMEOUT(elements[1]->get_visible(), qv::test::kPatienceMs);
    EXPECT_EQ(undoSteps(), steps + 2);
}

TEST_F(ScenePanel, selectionFollowsBothWaysAndAnEmptyClickClearsIt)
{
    loadWith({ QStringLiteral("Box 1"), QStringLiteral("Tray") });
    EXPECT_TRUE(item(QStringLiteral("nothingSelected"))->isVisible());

    controller->setSelectedElement(elements[1].get());
    EXPECT_EQ(currentRow(), 1);
    EXPECT_FALSE(item(QStringLiteral("nothingSelected"))->isVisible());
    // Taken once while row 1 is selected; all the colour checks below read this picture, so they
    // have to stay ahead of the next change of selection.
    const QImage picture = page().grab(QStringLiteral("selected"));
    // Close to the right edge of the row, where the name and the box do not reach, so the pixel
    // shows the row's background.
    const QPoint inRow = row(1)->mapToScene(QPointF(row(1)->width() - 6, 12)).toPoint();
    const QColor activeTint = evaluate(QStringLiteral("Theme.activeTint")).value<QColor>();
    EXPECT_TRUE(near(picture.pixel(inRow), activeTint));
    const QPoint otherRow = row(0)->mapToScene(QPointF(row(0)->width() - 6, 12)).toPoint();
    EXPECT_TRUE(near(picture.pixel(otherRow), Qt::white));
    // The selected row's box is drawn inverted: white on the accent colour.
    const auto boxPixel = [&](int index) {
        // A point just inside the left part of the visibility box. With row 1 selected it is white
        // there and tinted in row 0, the reverse of the row backgrounds.
        return picture.pixel(row(index)->mapToScene(QPointF(12 + 2, 12)).toPoint());
    };
    EXPECT_TRUE(near(boxPixel(1), Qt::white));
    EXPECT_TRUE(near(boxPixel(0), activeTint));

    clickRow(0);
    EXPECT_EQ(selected(), elements[0].get());
    page().key(Qt::Key_Down);
    EXPECT_EQ(selected(), elements[1].get());

    const QPoint below = list->mapToScene(QPointF(list->width() / 2, list->height() - 4)).toPoint();
    page().click(below);
    EXPECT_EQ(currentRow(), -1);
    EXPECT_EQ(selected(), nullptr);

    // A new element from elsewhere, selected through the page.
    ElementPtr third = pullSample(kPizza);
    // The new element is the third in the project, index 2 in the script's list. It is not added
    // to `elements`, so it is compared through `third`.
    evaluate(QStringLiteral(
        "mainWindow.activateScenePanelWithElement(app.model.elementsList.items[2])"));
    EXPECT_EQ(selected(), third.get());
    EXPECT_EQ(currentRow(), 2);
}

// The middle of the points of `area` whose neighbourhood is all near white: on the folded
// board; a null point when there is none.
QPoint pointOnTheBoard(const QImage &picture, const QRect &area)
{
    const auto white = [&picture](int x, int y) {
        const QColor colour = picture.pixelColor(x, y);
        // The lowest channel decides, so a bright but coloured pixel fails: (255, 255, 200) has a
        // minimum of 200 and does not count as white.
        return std::min({ colour.red(), colour.green(), colour.blue() }) > 215;
    };
    QPoint sum;
    int count = 0;
    // The margin of 4 keeps each neighbourhood inside `area`, which itself has to lie within the
    // picture. Testing every fourth pixel in both directions is enough to find a board.
    for (int y = area.top() + 4; y < area.bottom() - 4; y += 4) {
        for (int x = area.left() + 4; x < area.right() - 4; x += 4) {
            // Looks at the 9 by 9 pixels around the point and stops at the first that is not
            // white, so thin white lines and edges do not count.
            bool solid = true;
            for (int dy = -4; dy <= 4 && solid; ++dy)
                for (int dx = -4; dx <= 4 && solid; ++dx)
                    solid = white(x + dx, y + dy);
            if (solid) {
                sum += QPoint(x, y);
                ++count;
            }
        }
    }
    // The mean of the accepted points: (100, 60) and (104, 60) give (102, 60). With none, the null
    // point also avoids a division by zero.
    return count ? sum / count : QPoint();
}

// A click on the box in the preview selects it, one beside the models selects none; the receive
// button then makes a new element instead of updating the selected one.
TEST_F(ScenePanel, clickInThePreviewSelectsTheBoxUnderItAndBesideItNone)
{
    loadWith({ QStringLiteral("Box 1") });
    QQuickItem *preview = item(QStringLiteral("previewPanel"));
    ASSERT_NE(preview, nullptr);
    controller->zoomCameraToScene(float(preview->width() / preview->height()));
    const QRect area = preview->mapRectToScene(preview->boundingRect()).toRect();
    QImage picture;
    QPoint onBox;
    // The preview may need several frames before the box appears, so each try grabs a new picture.
    // The last one stays in `picture` and matches `onBox`, which the check of the other point
    // relies on.
    ASSERT_TRUE(qv::test::waitUntil(
        [&] {
            picture = page().grab(QStringLiteral("box"));
            onBox = pointOnTheBoard(picture, area);
            return !onBox.isNull();
        },
        qv::test::kPatienceMs));
    const QPoint beside = area.topLeft() + QPoint(20, 20);
    // Makes sure the second click misses the board. A square of 13 pixels leaves room for just one
    // sample, two pixels up and left of `beside`, and its 9 by 9 neighbourhood includes `beside`
    // itself.
    ASSERT_TRUE(pointOnTheBoard(picture, QRect(beside - QPoint(6, 6), QSize(13, 13))).isNull());
    QQuickItem *receive = item(QStringLiteral("receiveButton"));
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(receive->property("image").toString(), QStringLiteral("images/button-add.png"));

    page().click(onBox);
    // The selection is polled, since the result of a click in the preview may arrive later than
    // the click returns.
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return selected() == elements[0].get(); }, qv::test::kPatienceMs));
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(receive->property("image").toString(), QStringLiteral("images/button-refresh.png"));

    page().click(beside);
    EXPECT_TRUE(qv::test::waitUntil([&] { return selected() == nullptr; }, qv::test::kPatienceMs));
    EXPECT_EQ(currentRow(), -1);
    EXPECT_EQ(receive->property("image").toString(), QStringLiteral("images/button-add.png"));
}

TEST_F(ScenePanel, warningSignShowsTheElementInTheDielineEditor)
{
    loadWith({ QStringLiteral("Box 1") });
    QQuickItem *sign = rowPart(0, QStringLiteral("errorSign"));
    ASSERT_NE(sign, nullptr);
    QQuickItem *busy = rowPart(0, QStringLiteral("processingMark"));
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(busy->isVisible());
    EXPECT_FALSE(sign->isVisible());
    // The status is set by hand instead of through a fold, so the marks can be checked one state
    // at a time. Processing shows only the busy mark's state here; Warning must hide it and show
    // the sign.
    elements[0]->setStatus(app::model::Processing);
    EXPECT_TRUE(busy->isVisible());
    elements[0]->setStatus(app::model::Warning);
    EXPECT_FALSE(busy->isVisible());
    ASSERT_TRUE(sign->isVisible());
    page().grab(QStringLiteral("warning"));

    // With the setting off the click leaves the scene panel (1) open; with it on, the same click
    // switches to panel 2 and the element is selected.
    settings->set(QStringLiteral("ShowDielineEditorOnErrors"), false);
    page().click(centreOf(sign));
    EXPECT_EQ(leftIndex(), 1);
    settings->set(QStringLiteral("ShowDielineEditorOnErrors"), true);
    page().click(centreOf(sign));
    EXPECT_EQ(leftIndex(), 2);
    EXPECT_EQ(selected(), elements[0].get());
}

} // namespace

TEST_F(ScenePanel, splitPositionIsKeptInTheSettings)
{
    loadWith({ QStringLiteral("Box 1") });
    QQuickItem *pane = item(QStringLiteral("sceneListPane"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->height(), 100);
    EXPECT_FALSE(settings->get(QStringLiteral("ScenePanelSplitView"), QVariant()).isValid());

    // Drag the handle under the list down by 60 pixels.
    const QPoint handle
        = pane->mapToScene(QPointF(pane->width() / 2, pane->height() + 2)).toPoint();
    // The point lies two pixels below the pane's lower edge, on the handle. Press, moves and
    // release all go to the widget, as in a real drag.
    QTest::mousePress(&page().widget(), Qt::LeftButton, Qt::NoModifier, handle);
    for (int step = 1; step <= 6; ++step) {
        // A move has no button of its own, so the first argument is NoButton, while the held left
        // button is given in the second. Six moves of 10 pixels take the pane from 100 to 160.
        QMouseEvent move(QEvent::MouseMove, handle + QPoint(0, 10 * step), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page().widget(), &move);
    }
    QTest::mouseRelease(&page().widget(), Qt::LeftButton, Qt::NoModifier, handle + QPoint(0, 60));
    EXPECT_EQ(pane->height(), 160);
    page().grab(QStringLiteral("dragged"));

    // Written when the panel goes, read when it comes again.
    page().widget().setSource(QUrl());
    EXPECT_TRUE(settings->get(QStringLiteral("ScenePanelSplitView"), QVariant()).isValid());
    // Plain load() and not loadWith(), which would remove the stored position first. The old page
    // is gone, so the pane is looked up again instead of using `pane`.
    load();
    QTRY_COMPARE_WITH_TIMEOUT(
        item(QStringLiteral("sceneListPane"))->height(), 160.0, qv::test::kPatienceMs);
}
