#pragma once

#include "app/renderer/preview/IPreviewHost.h"

namespace qv::test {

// The application's side of the preview, installed as the preview host while it lives. The
// test sets the selection, the gizmo tool (none by default) and the preview manager, which it
// makes itself; a release drops the manager.
class TestPreviewHost : public app::renderer::IPreviewHost
{
public:
    TestPreviewHost() { app::renderer::setPreviewHost(this); }
    ~TestPreviewHost() override { app::renderer::setPreviewHost(nullptr); }

    QObject *selectedElement() const override { return selected; }
    void createPreviewManager() override { }
    std::shared_ptr<app::renderer::PreviewManager> previewManager() const override
    {
        return manager;
    }
    void releasePreviewManager() override { manager.reset(); }
    app::renderer::GizmoController *gizmo() const override { return tool; }
    app::renderer::VisualsController *visuals() const override { return nullptr; }

    QObject *selected = nullptr;
    app::renderer::GizmoController *tool = nullptr;
    std::shared_ptr<app::renderer::PreviewManager> manager;
};

} // namespace qv::test
