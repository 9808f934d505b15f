#pragma once

#include "app/renderer/gizmos/ControlGizmoStates.h"
#include "app/renderer/gizmos/GizmoControl.h"
#include "app/renderer/preview/VisualProfile.h"

#include <array>
#include <cstdint>
#include <memory>

namespace app::renderer {

class HandleBase;
class IRenderer;

// The move-and-rotate tool of the preview: three arrows and three squares that move the
// selected element, three rings that turn it and a faint sphere behind the rings. The handles
// are built on the first frame inside the document scene; the mode shows the translation
// handles (bit 0) or the rings (bit 1); a hovered handle lights up, a grabbed one hides or
// dims the others until the drag ends, and every change fades over the profile's duration.
// The document scene makes it; the preview manager sets its mode, visibility, follow mode and
// screen size before every frame. Thread of the preview's frames and mouse events (the GUI
// thread).
class QuorvelControlGizmo : public GizmoControl
{
public:
    explicit QuorvelControlGizmo(VisualProfile::sControlGizmoParams parameters);

    // Ignored while a drag runs.
    void setMode(std::uint8_t mode);
    std::uint8_t mode() const { return m_mode; }

    // Builds the handles once, keeps the screen size, then lets every handle update and
    // colours them for their state.
    void prepare(std::shared_ptr<sRenderingParams> params) override;
    // Hover (kinds 3 and 4) highlights the entered handle; ignored during a drag.
    void onHandleEvent(INode *handle, int kind) override;
    void beginEdit(const std::shared_ptr<INode> &handle) override;
    void endEdit(const std::shared_ptr<INode> &handle) override;

    // Arrows X, Y, Z, planes with normals Z, Y, X, rings about Z, Y, X; empty before the build.
    const std::shared_ptr<HandleBase> &handle(int index) const
    {
        return m_handles.at(std::size_t(index));
    }
    const ControlGizmoStates &states() const { return m_states; }
    const std::shared_ptr<Node3DBase> &backdrop() const { return m_backdrop; }
    bool isBuilt() const { return m_built; }

private:
    void buildHandles(const std::shared_ptr<IRenderer> &renderer);
    int indexOf(const INode *handle) const;
    void updateColours();

    bool m_built = false;
    std::uint8_t m_mode = 0;
    VisualProfile::sControlGizmoParams m_parameters;
    std::array<std::shared_ptr<HandleBase>, ControlGizmoStates::kHandleCount> m_handles;
    ControlGizmoStates m_states;
    std::shared_ptr<Node3DBase> m_backdrop;
};

} // namespace app::renderer
