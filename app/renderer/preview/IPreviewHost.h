#pragma once

#include <memory>

class QObject;

namespace app::renderer {

class GizmoController;
class PreviewManager;
class VisualsController;

// What the preview reads of the application controller. The controller sits above the
// renderer, so it installs itself here when it is made and clears the link when it goes; the
// preview asks `previewHost()` where it would ask the controller. GUI thread.
class IPreviewHost
{
public:
    virtual ~IPreviewHost() = default;

    // The selected element (an app::model::QuorvelElement), or null.
    virtual QObject *selectedElement() const = 0;
    // Makes the preview manager when there is none, with the calling thread's OpenGL context
    // current, and announces it ("Quorvel::kPreviewReady"); the preview item's renderer calls
    // it when Qt Quick makes the renderer.
    virtual void createPreviewManager() = 0;
    // Empty before the first preview manager is made.
    virtual std::shared_ptr<PreviewManager> previewManager() const = 0;
    // Drops the host's preview manager; the preview item's renderer calls it when it goes.
    virtual void releasePreviewManager() = 0;
    virtual GizmoController *gizmo() const = 0;
    virtual VisualsController *visuals() const = 0;
};

// The installed host; null when none is.
IPreviewHost *previewHost();
// Null clears the link.
void setPreviewHost(IPreviewHost *host);

} // namespace app::renderer
