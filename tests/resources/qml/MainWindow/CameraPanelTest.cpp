// The camera panel of the main window's page: the camera fields, the grid and the background
// colours, and what the preview shows of them.

#include "app/common/Settings.h"
#include "app/model/Camera.h"
#include "app/model/SceneParams.h"
#include "app/model/Vector3.h"
#include "app/shell/controller/AppController.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/qmlui/support/FakePlatformUi.h"

#include <QQuickItem>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

using qv::test::near;

// Opens the page on the camera panel and gives the tests the scene parameters behind it. The tests
// change a value through the page or the model, then compare the model, the fields, the undo stack
// and the preview's pixels.
class CameraPanel : public qv::test::MainWindowPage
{
protected:
    void SetUp() override
    {
        qv::test::MainWindowPage::SetUp();
        // Set before load() so that the page starts with it; the visibility check below proves
        // that 3 led to the camera panel.
        settings->set(QStringLiteral("LastLeftPanel"), 3);
        load();
        ASSERT_TRUE(item(QStringLiteral("cameraPanel"))->isVisible());
        params = controller->model()->sceneParams();
        ASSERT_NE(params, nullptr);
    }

    // The preview's part of the page, above its buttons.
    QImage preview(const QString &name)
    {
        // The cut starts at x = 48 + 224 = 272 and takes the top 520 rows. What changes outside
        // it, such as the text of an edited field, does not count as a difference of the preview.
        const int left = 48 + 224;
        return page().grab(name).copy(left, 0, kWindowSize.width() - left, 520);
    }
    // Clicks the numeric field of the composite field `name`, types `text` over its value and
    // presses Return.
    void typeInto(const QString &name, const QString &text)
    {
        auto *field = item(name)->property("numericField").value<QQuickItem *>();
        ASSERT_NE(field, nullptr);
        page().click(centreOf(field));
        // Keys go to the item with active focus, so without this check a missed click would send
        // the text elsewhere.
        ASSERT_TRUE(field->hasActiveFocus());
        page().key(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&page().widget(), text);
        page().key(Qt::Key_Return);
    }

    // count() includes undone commands, so an undo() does not lower it; compare steps before
    // undoing.
    int undoSteps() { return controller->undoStack()->count(); }

    // Borrowed from the controller's model; the fixture does not delete it.
    app::model::SceneParams *params = nullptr;
};

TEST_F(CameraPanel, yawTypedWithReturnTurnsThePreviewWithoutAnUndoStep)
{
    app::model::Camera *camera = params->camera();
    // The test relies on this starting angle: the first picture is taken at 75 degrees and the
    // last part returns to it.
    EXPECT_EQ(
        item(QStringLiteral("cameraYaw"))->property("text").toString(), QStringLiteral("75.00"));
    const QImage before = preview(QStringLiteral("yaw-75"));
    const int steps = undoSteps();

    typeInto(QStringLiteral("cameraYaw"), QStringLiteral("200"));
    EXPECT_DOUBLE_EQ(camera->ypr()->x(), 200);
    EXPECT_EQ(undoSteps(), steps);
    // Each try grabs the page anew, since the preview reaches the new angle only after a while.
    QTRY_VERIFY_WITH_TIMEOUT(
        qv::test::differingPixels(before, preview(QStringLiteral("yaw-200"))) > 5000,
        qv::test::kPatienceMs);

    // The picture was the camera's: back at 75 degrees it is the first one again, once the
    // preview's camera has glided there.
    camera->ypr()->set_x(75);
    // Up to 99 pixels may still differ here, against more than 5000 for the turned view.
    QTRY_VERIFY_WITH_TIMEOUT(
        qv::test::differingPixels(before, preview(QStringLiteral("yaw-75-again"))) < 100,
        qv::test::kPatienceMs);
    // The angle was set on the model this time, so this shows that the field still follows the
    // model after being typed into.
    EXPECT_EQ(
        item(QStringLiteral("cameraYaw"))->property("text").toString(), QStringLiteral("75.00"));
}

TEST_F(CameraPanel, cameraFieldsClampAndWriteWithoutUndoSteps)
{
    app::model::Camera *camera = params->camera();
    const int steps = undoSteps();

    // One value beyond each kind of limit: a pitch of 120 is cut down to 90, a field of view of 5
    // is raised to 10.
    typeInto(QStringLiteral("cameraPitch"), QStringLiteral("120"));
    EXPECT_DOUBLE_EQ(camera->ypr()->y(), 90);
    typeInto(QStringLiteral("cameraFov"), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(camera->fov(), 10);

    // Lengths go through providers in the display unit, with its name.
    auto *distance = item(QStringLiteral("cameraDistance"));
    const QString units = distance->property("units").toString();
    EXPECT_FALSE(units.isEmpty());
    // The new distance is derived from the one on show, so the test holds in whichever display
    // unit is set.
    const double shown = distance->property("text").toString().toDouble();
    typeInto(QStringLiteral("cameraDistance"), QString::number(shown * 2));
    // The field holds formatted text, so the comparison allows for rounding.
    EXPECT_NEAR(distance->property("text").toString().toDouble(), shown * 2, 0.01);
    // Providers are made for scripts, which own them; these two stay here and are deleted here.
    const std::unique_ptr<QObject> distanceProvider(
        controller->createProviderStore(camera, QStringLiteral("distance")));
    EXPECT_NEAR(distanceProvider->property("value").toDouble(), shown * 2, 0.01);

    typeInto(QStringLiteral("cameraCenterY"), QStringLiteral("3"));
    const std::unique_ptr<QObject> centerYProvider(
        controller->createProviderStore(camera->center(), QStringLiteral("y")));
    EXPECT_NEAR(centerYProvider->property("value").toDouble(), 3, 0.01);
    EXPECT_EQ(item(QStringLiteral("cameraCenterY"))->property("units").toString(), units);
    page().grab(QStringLiteral("fields"));

    // Checked once for all four edits above: pitch, field of view, distance and centre.
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(CameraPanel, backgroundColourIsOneUndoStepAndACancelledDialogNone)
{
    // Must exist before the clicks below, as it supplies the colour dialog's answers and records
    // its calls.
    qv::test::FakePlatformUi platform;
    const QImage before = preview(QStringLiteral("before"));
    const QColor original = params->backgroundFrom();
    const int steps = undoSteps();

    // An invalid colour stands for a cancelled dialog.
    platform.colorAnswers = { QColor() };
    page().click(centreOf(item(QStringLiteral("backgroundFrom"))));
    // Proves that the click did ask for a colour, so the unchanged background below is due to the
    // cancelling and not to a missed click.
    EXPECT_EQ(platform.colorCalls.size(), 1u);
    EXPECT_EQ(params->backgroundFrom(), original);
    EXPECT_EQ(undoSteps(), steps);

    platform.colorAnswers = { QColor(QStringLiteral("#204080")) };
    page().click(centreOf(item(QStringLiteral("backgroundFrom"))));
    EXPECT_EQ(params->backgroundFrom(), QColor(QStringLiteral("#204080")));
    EXPECT_EQ(undoSteps(), steps + 1);
    QTRY_VERIFY_WITH_TIMEOUT(
        qv::test::differingPixels(before, preview(QStringLiteral("blue"))) > 5000,
        qv::test::kPatienceMs);

    controller->undoStack()->undo();
    EXPECT_EQ(params->backgroundFrom(), original);
    EXPECT_TRUE(
        near(item(QStringLiteral("backgroundFrom"))->property("color").value<QColor>().rgb(),
            original, 0));
    // Only the colour changed in this test and the camera stayed put, so the pictures must agree
    // in every pixel.
    QTRY_COMPARE_WITH_TIMEOUT(qv::test::differingPixels(before, preview(QStringLiteral("undone"))),
        0, qv::test::kPatienceMs);
}

TEST_F(CameraPanel, showGridTogglesTheGridAsAnUndoStep)
{
    const QImage before = preview(QStringLiteral("grid"));
    auto *box = item(QStringLiteral("showGrid"));
    // The grid has to be on at the start, or the first click would show it instead of hiding it.
    EXPECT_TRUE(box->property("checked").toBool());
    const int steps = undoSteps();

    page().click(centreOf(box));
    EXPECT_FALSE(params->drawGrid());
    EXPECT_EQ(undoSteps(), steps + 1);
    QTRY_VERIFY_WITH_TIMEOUT(
        qv::test::differingPixels(before, preview(QStringLiteral("no-grid"))) > 1000,
        qv::test::kPatienceMs);

    // The grid comes back by a second click, not by an undo, so this covers the box's other
    // direction.
    page().click(centreOf(box));
    EXPECT_TRUE(params->drawGrid());
    QTRY_COMPARE_WITH_TIMEOUT(
        qv::test::differingPixels(before, preview(QStringLiteral("grid-again"))), 0,
        qv::test::kPatienceMs);
}

} // namespace
