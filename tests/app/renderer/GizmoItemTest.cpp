// The control gizmo driven through the QML preview item in a QQuickWidget: the folded pizza box
// is selected, and synthetic mouse events on the page press on an arrow, a square or a ring,
// drag and release. The element's "transform" moves by the world displacement of the handle
// point under the pointer, or turns by the swept angle about the ring's axis, each worked out
// here from the camera's matrices; every drag is one undo step of its own.
#include "app/common/Settings.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/renderer/camera/QuorvelCamera.h"
#include "app/renderer/gizmos/HandleRotation.h"
#include "app/renderer/item/QuorvelPreviewQFO.h"
#include "app/renderer/manager/GizmoController.h"
#include "app/renderer/manager/PreviewManager.h"
#include "app/renderer/preview/QuorvelControlGizmo.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/shell/controller/AppController.h"
#include "tests/app/renderer/PreviewPageTest.h"
#include "tests/app/renderer/math/MathTestKit.h"
#include "tests/support/TestHelpers.h"

#include <QQuickItem>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <utility>

using namespace app::renderer;

namespace {

using qv::test::expectNear;
using qv::test::kPi;

glm::mat4 matrixOf(const app::model::sMatrix4x4 &stored) { return glm::make_mat4(stored.m); }

app::model::sMatrix4x4 storedOf(const glm::mat4 &matrix)
{
    app::model::sMatrix4x4 stored {};
    const float *values = glm::value_ptr(matrix);
    std::copy(values, values + 16, stored.m);
    return stored;
}

// Axes to 1e-3, the position to `reach` (world centimetres).
void expectNear(const glm::mat4 &actual, const glm::mat4 &expected, float reach)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], c == 3 ? reach : 1e-3f)
                << "column " << c << " row " << r;
}

enum class eHandle { XArrow, PlaneXY, ZRing };

struct DragCase
{
    const char *what;
    eHandle handle;
    int mode;
    bool localSpace;
    float turn; // of the element about Z before the drag, degrees
};

void PrintTo(const DragCase &c, std::ostream *out) { *out << c.what; }

// The element's "transform" changed by one gizmo drag, the camera and gizmo of the press, and
// the pointer positions, all in the preview item's pixels.
class GizmoItemTest : public qv::test::PreviewPageTest,
                      public ::testing::WithParamInterface<DragCase>
{
protected:
    void SetUp() override
    {
        app::settings()->set(QStringLiteral("SmoothCamera"), false);
        PreviewPageTest::SetUp();
    }

    std::shared_ptr<QuorvelControlGizmo> gizmo() const
    {
        return std::dynamic_pointer_cast<QuorvelControlGizmo>(
            controller->previewManager()->scene()->controlGizmo());
    }

    glm::mat4 viewProjection() const
    {
        return controller->previewManager()->camera()->viewProjectionMatrix();
    }

    glm::vec2 viewport() const
    {
        return glm::vec2(float(preview->width()), float(preview->height()));
    }

    // The pixel on which a world point is seen, rounded as the mouse delivers it.
    QPoint pixelOf(const glm::vec3 &world) const
    {
        const glm::vec4 clip = viewProjection() * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return QPoint(int(std::lround((ndc.x + 1.0f) * 0.5f * viewport().x)),
            int(std::lround((1.0f - ndc.y) * 0.5f * viewport().y)));
    }

    // The eye ray under a pixel: origin and unit direction.
    std::pair<glm::vec3, glm::vec3> rayAt(const QPoint &pixel) const
    {
        const glm::mat4 inverse = glm::inverse(viewProjection());
        const glm::vec2 ndc(2.0f * float(pixel.x()) / viewport().x - 1.0f,
            1.0f - 2.0f * float(pixel.y()) / viewport().y);
        const glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
        const glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
        const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
        const glm::vec3 to = glm::vec3(farPoint) / farPoint.w;
        return { from, glm::normalize(to - from) };
    }

    glm::vec3 onPlane(const QPoint &pixel, const glm::vec3 &point, const glm::vec3 &normal) const
    {
        const auto [origin, direction] = rayAt(pixel);
        const float t = glm::dot(point - origin, normal) / glm::dot(direction, normal);
        return origin + t * direction;
    }

    // The point of the axis under the pixel: of the two planes through the axis spanned with
    // the gizmo's other axes, the ray meets the one facing the eye more squarely, and that hit
    // is taken onto the axis.
    glm::vec3 onAxis(const QPoint &pixel, const glm::vec3 &centre, const glm::vec3 &axis,
        const glm::vec3 &u, const glm::vec3 &v) const
    {
        const glm::vec3 view = controller->previewManager()->camera()->direction();
        const glm::vec3 normal = std::abs(glm::dot(u, view)) > std::abs(glm::dot(v, view)) ? u : v;
        const glm::vec3 hit = onPlane(pixel, centre, normal);
        return centre + glm::dot(hit - centre, axis) * axis;
    }
};

TEST_P(GizmoItemTest, oneDragIsOneUndoableEditOfTheTransform)
{
    const DragCase &c = GetParam();
    load();
    // An edit of the transform just before: the drag must not merge into it.
    const glm::mat4 before = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(2, -1, 0)),
        glm::radians(c.turn), glm::vec3(0, 0, 1));
    element->set_transform(storedOf(before));
    controller->gizmo()->setMode(c.mode);
    controller->gizmo()->setLocalSpace(c.localSpace);
    controller->setSelectedElement(element.get());
    page().grab(QStringLiteral("selected"));
    const QImage shown = page().grab(QStringLiteral("shown"));
    const std::shared_ptr<QuorvelControlGizmo> control = gizmo();
    ASSERT_TRUE(control);
    ASSERT_TRUE(control->isBuilt());
    ASSERT_TRUE(control->isVisible());
    const int steps = controller->undoStack()->count();

    // The gizmo's own matrix (the controller's worldTransform is its target's).
    const glm::mat4 frame = std::as_const(*control).worldTransform();
    const glm::vec3 centre(frame[3]);
    const float scale = glm::length(glm::vec3(frame[0]));
    // With local space on the handles take the element's axes, else the world's.
    const glm::vec3 xAxis = glm::normalize(glm::vec3(frame[0]));
    const glm::vec3 zAxis = glm::normalize(glm::vec3(frame[2]));
    const glm::vec3 elementX = glm::normalize(glm::vec3(before[0]));
    expectNear(xAxis, c.localSpace ? elementX : glm::vec3(1, 0, 0), 1e-4f);

    QWidget *widget = &page().widget();
    glm::mat4 expected = before;
    if (c.handle == eHandle::ZRing) {
        // Press on the ring point nearest to the eye, then sweep a quarter turn on screen about
        // the centre in the plane facing the camera.
        const glm::vec3 eye = controller->previewManager()->camera()->position();
        glm::vec3 grab = centre;
        float best = -1e30f;
        for (int k = 0; k < 96; ++k) {
            const float angle = 2.0f * kPi * float(k) / 96.0f;
            const glm::vec3 p = centre
                + 12.0f * scale
                    * (std::cos(angle) * glm::vec3(0, 1, 0) + std::sin(angle) * glm::vec3(1, 0, 0));
            if (glm::dot(p - centre, eye - centre) > best) {
                best = glm::dot(p - centre, eye - centre);
                grab = p;
            }
        }
        const glm::vec3 view = controller->previewManager()->camera()->direction();
        const glm::vec3 ringAxis(0, 0, -1);
        const glm::vec3 side = glm::dot(ringAxis, view) > 0.0f ? view : -view;
        const QPoint start = pixelOf(grab);
        const glm::vec3 a = onPlane(start, centre, view) - centre;
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, start);
        QPoint last = start;
        for (int step = 1; step <= 6; ++step) {
            const float t = kPi / 2.0f * float(step) / 6.0f;
            last = pixelOf(centre + std::cos(t) * a + std::sin(t) * glm::cross(side, a));
            move(last, Qt::LeftButton);
        }
        const glm::vec3 b = onPlane(last, centre, view) - centre;
        float swept
            = std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
        if (glm::dot(side, glm::cross(a, b)) < 0.0f)
            swept = -swept;
        EXPECT_NEAR(swept, kPi / 2.0f, 0.05f) << "a quarter turn on screen";
        // The whole ring and its sector show while the drag runs.
        const QImage dragging = page().grab(QStringLiteral("dragging"));
        const auto ring = std::dynamic_pointer_cast<HandleRotation>(control->handle(6));
        ASSERT_TRUE(ring);
        EXPECT_TRUE(ring->isDragging());
        EXPECT_NE(dragging, shown);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, last);
        const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), swept, ringAxis);
        expected = before;
        for (int column = 0; column < 3; ++column)
            expected[column] = turn * before[column];
    } else {
        const bool arrow = c.handle == eHandle::XArrow;
        // The middle of the X arrow's tip, or the centre of the XY square.
        const glm::vec3 grab = arrow
            ? centre + 16.0f * scale * xAxis
            : centre + 2.7f * scale * (xAxis + glm::normalize(glm::vec3(frame[1])));
        const QPoint start = pixelOf(grab);
        QPoint end = start + QPoint(50, 0);
        if (arrow) {
            const glm::vec2 along
                = glm::vec2(pixelOf(centre + 30.0f * scale * xAxis).x() - pixelOf(centre).x(),
                    pixelOf(centre + 30.0f * scale * xAxis).y() - pixelOf(centre).y());
            const glm::vec2 offset = 50.0f * glm::normalize(along);
            end = start + QPoint(int(std::lround(offset.x)), int(std::lround(offset.y)));
        }
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, start);
        move((start + end) / 2, Qt::LeftButton);
        move(end, Qt::LeftButton);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, end);
        const glm::vec3 yAxis = glm::normalize(glm::vec3(frame[1]));
        const glm::vec3 moved = arrow
            ? onAxis(end, centre, xAxis, yAxis, zAxis) - onAxis(start, centre, xAxis, yAxis, zAxis)
            : onPlane(end, centre, zAxis) - onPlane(start, centre, zAxis);
        EXPECT_GT(glm::length(moved), 0.5f);
        expected[3] += glm::vec4(moved, 0.0f);
    }

    const glm::mat4 after = matrixOf(element->get_transform());
    expectNear(after, expected, 0.02f);
    EXPECT_EQ(controller->undoStack()->count(), steps + 1);
    controller->undoStack()->undo();
    expectNear(matrixOf(element->get_transform()), before, 1e-5f);
    controller->undoStack()->redo();
    expectNear(matrixOf(element->get_transform()), after, 1e-5f);
    page().grab(QStringLiteral("after"));
}

INSTANTIATE_TEST_SUITE_P(Handles, GizmoItemTest,
    ::testing::Values(DragCase { "x arrow", eHandle::XArrow, 1, false, 0.0f },
        DragCase { "xy square", eHandle::PlaneXY, 1, false, 0.0f },
        DragCase { "z ring quarter turn", eHandle::ZRing, 2, false, 0.0f },
        DragCase { "x arrow in local space", eHandle::XArrow, 1, true, -45.0f }),
    qv::test::NameFromWhat());

} // namespace
