#pragma once

#include "app/renderer/gizmos/GizmoControl.h"
#include "app/renderer/gizmos/HandleBase.h"
#include "app/renderer/math/transforms.h"
#include "app/renderer/scene/Node3DBase.h"
#include "app/renderer/scene/StandardShapes.h"

#include "tests/app/renderer/support/FixedCamera.h"
#include "tests/app/renderer/support/SceneDoubles.h"
#include "tests/support/ManualClock.h"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <vector>

namespace qv::test {

// A node that records the edit hooks a gizmo calls on it and applies the edits.
class RecordingTarget : public app::renderer::Node3DBase
{
public:
    void beginTransformEdit(const std::shared_ptr<app::renderer::INode> &initiator) override
    {
        calls.push_back("begin");
        initiators.push_back(initiator.get());
    }
    void editWorldTransform(const glm::mat4 &world) override
    {
        calls.push_back("edit");
        Node3DBase::editWorldTransform(world);
    }
    void endTransformEdit() override { calls.push_back("end"); }

    std::vector<std::string> calls;
    std::vector<app::renderer::INode *> initiators; // plain: a record keeps no handle alive
};

// A gizmo that records the pointer events its handles report.
class RecordingGizmo : public app::renderer::GizmoControl
{
public:
    void onHandleEvent(app::renderer::INode *handle, int kind) override
    {
        handleEvents.emplace_back(handle, kind);
    }

    std::vector<std::pair<app::renderer::INode *, int>> handleEvents;
};

// A handle with one clickable unit (a unit cube) whose point under the pointer is the
// pointer's position in the plane z = 0, or none left of x = 0; a drag moves the target by the
// distance dragged.
class TestHandle : public app::renderer::HandleBase
{
public:
    TestHandle(const std::shared_ptr<app::renderer::IRenderer> &renderer, const QColor &color)
        : HandleBase(renderer, color)
    {
        addControlUnit(app::renderer::StandardBox::makeMesh(glm::vec3(1.0f)), material(),
            glm::mat4(1.0f), nullptr);
    }

    std::optional<glm::vec3> pointUnderCursor(const app::renderer::sMouseInfo &info) override
    {
        if (info.pointer.x < 0.0f)
            return std::nullopt;
        return glm::vec3(info.pointer, 0.0f);
    }
    void onGrab() override { ++grabs; }
    void applyDrag(const std::shared_ptr<app::renderer::IGizmoController> &gizmo) override
    {
        ++drags;
        gizmo->setPosition(app::renderer::math::translationOf(dragSnapshot().targetWorld)
            + dragCurrent() - dragStart());
    }

    std::shared_ptr<app::renderer::ControlUnit> unit() const
    {
        for (const auto &child : children()) {
            if (auto found = std::dynamic_pointer_cast<app::renderer::ControlUnit>(child))
                return found;
        }
        return nullptr;
    }

    int grabs = 0;
    int drags = 0;
};

// A scene on a hand-stepped clock with a camera, a target under its root, a control gizmo on
// the target and one test handle on the gizmo.
struct GizmoScene
{
    explicit GizmoScene(const std::shared_ptr<app::renderer::IRenderer> &renderer,
        const QColor &color = QColor(255, 0, 0))
    {
        root = std::make_shared<app::renderer::RootNode>(scene);
        scene->setRoot(root);
        scene->setCamera(std::make_shared<FixedCamera>(
            glm::lookAt(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f)),
            glm::perspective(glm::radians(60.0f), 1.0f, 1.0f, 100.0f)));
        root->addChild(target);
        target->attachGizmo(gizmo);
        handle = std::make_shared<TestHandle>(renderer, color);
        gizmo->addChild(handle);
    }

    // One mouse event straight to the handle's unit.
    bool mouse(app::renderer::eMouseEvent kind, const glm::vec2 &at = glm::vec2(1.0f))
    {
        app::renderer::sMouseInfo info;
        info.pointer = at;
        info.buttons = 1;
        info.viewport = QSizeF(100.0, 100.0);
        return handle->unit()->processMouseEvent(int(kind), info);
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<TestScene> scene = std::make_shared<TestScene>(clock);
    std::shared_ptr<app::renderer::RootNode> root;
    std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>();
    std::shared_ptr<RecordingGizmo> gizmo = std::make_shared<RecordingGizmo>();
    std::shared_ptr<TestHandle> handle;
};

} // namespace qv::test
