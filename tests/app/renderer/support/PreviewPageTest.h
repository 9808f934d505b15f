/*
 * Sets up a document and a QML page showing it, then lets a test drive the page with hand-made
 * pointer events. SetUp() takes the document from the application controller and folds the sample
 * into it; the test then calls load(), which hands that document to the page and looks up the
 * preview item. After that, move() and wheel() send events to the widget, and the page's mouse
 * area passes them on to the item.
 */
#pragma once

// A page as the main window shows the preview: the QML item in a QQuickWidget with a mouse area
// forwarding presses, moves, releases and the wheel, showing the folded "30x30 Pizza Box" sample
// without its grid, the document camera aimed at it.

#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/renderer/item/QuorvelPreviewQFO.h"
#include "app/shell/controller/AppController.h"
#include "tests/app/renderer/support/PreviewHarness.h"
#include "tests/qmlui/support/QmlPage.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace qv::test {

class PreviewPageTest : public QmlPageTest
{
protected:
    void SetUp() override
    {
        // A static initialiser runs once per process, so the QML type is registered once however
        // many tests use the fixture.
        static const bool registered = [] {
            app::renderer::QuorvelPreviewQFO::registerType();
            return true;
        }();
        (void)registered;
        controller = AppController::instance();
        document = controller->document();
        element = foldSampleInto(document, QStringLiteral("30x30 Pizza Box"));
        ASSERT_TRUE(element);
        sceneParams = document->model()->submodel<app::model::SceneParams>("sceneParams");
        sceneParams->set_drawGrid(false);
    }

    void TearDown() override
    {
        QmlPageTest::TearDown();
        AppController::releaseInstance();
    }

    void load()
    {
        // Set before the page loads, because Component.onCompleted reads `previewDocument` during
        // the load. The page gets a bare pointer; the `document` member keeps the object alive.
        page().widget().setContextProperty(QStringLiteral("previewDocument"), document.get());
        page().load(R"(
import QtQuick 2.12
import Quorvel 1.0
Item {
    width: 320; height: 240
    QuorvelPreview {
        id: preview
        objectName: "preview"
        anchors.fill: parent
        Component.onCompleted: setDocument(previewDocument)
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        onPressed: { forceActiveFocus(); preview.mousePressed(mouse.x, mouse.y, mouse.buttons) }
        onReleased: preview.mouseReleased(mouse.x, mouse.y, mouse.buttons)
        onPositionChanged: preview.mouseMoved(mouse.x, mouse.y, mouse.buttons)
        onWheel: preview.wheelRotated(wheel.angleDelta.y)
    }
}
)");
        preview = page().root()->findChild<app::renderer::QuorvelPreviewQFO *>(
            QStringLiteral("preview"));
        // A failed assertion here leaves load() only; the calling test runs on unless it checks
        // for a fatal failure itself.
        ASSERT_NE(preview, nullptr);
        page().grab(QStringLiteral("first"));
        ASSERT_TRUE(controller->previewManager());
    }

    // QTest moves a widget's pointer without the held buttons.
    void move(QPoint to, Qt::MouseButtons held)
    {
        QMouseEvent event(QEvent::MouseMove, to, page().widget().mapToGlobal(to), Qt::NoButton,
            held, Qt::NoModifier);
        QCoreApplication::sendEvent(&page().widget(), &event);
    }

    void wheel(QPoint at, int delta)
    {
        // The page reads only angleDelta.y, so the pixel delta stays empty. Qt counts in eighths
        // of a degree: a delta of 120 is one 15 degree notch.
        QWheelEvent event(at, page().widget().mapToGlobal(at), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&page().widget(), &event);
    }

    std::shared_ptr<AppController> controller;
    std::shared_ptr<app::model::QuorvelDocument> document;
    std::shared_ptr<app::model::QuorvelElement> element;
    std::shared_ptr<app::model::SceneParams> sceneParams;
    // Null until load() has found the item.
    app::renderer::QuorvelPreviewQFO *preview = nullptr;
};

} // namespace qv::test
