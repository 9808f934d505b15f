#pragma once

#include <QString>

#include <memory>

namespace app::renderer {

class IBackend;
class IShaderProgram;
class IUtilityDrawer;
struct sRenderingParams;

// A preview render pipeline: it draws one frame into the frame's target and serves the
// scene's materials their programs by shader id (such as "Shaders::kSolidColor"), compiling
// each program once and handing every caller a clone of it. Owned through shared pointers by
// the preview manager, the scene and the frame. Render thread.
class IRenderer
{
public:
    virtual ~IRenderer() = default;

    // Whether the pipeline can run on the backend.
    virtual bool isSupported(std::shared_ptr<IBackend> backend) = 0;
    // A private copy of the program registered for `shaderId`; null when the pipeline's entry
    // is empty. Throws std::runtime_error for an id the pipeline does not know.
    virtual std::shared_ptr<IShaderProgram> shaderProgram(const char *shaderId) = 0;
    // Makes what the pipeline still lacks on the backend; called before every frame, so it
    // only makes what is missing.
    virtual void setup(std::shared_ptr<IBackend> backend) = 0;
    // Draws one frame; the frame record is filled and `setup` ran with its backend.
    virtual void render(std::shared_ptr<sRenderingParams> params) = 0;
    // The pipeline's drawer of auxiliary shapes; the same object on every call.
    virtual std::shared_ptr<IUtilityDrawer> utilityDrawer() = 0;

protected:
    // The prototype program for a shader id; only `shaderProgram` calls it.
    virtual std::shared_ptr<IShaderProgram> createShaderProgram(const QString &shaderId) = 0;
    // The pipeline's own passes, between the scene's preparation and the line pass.
    virtual void renderPipeline(std::shared_ptr<sRenderingParams> params) = 0;
    // Drawn between the line pass and the gizmo pass.
    virtual void renderOverlays(std::shared_ptr<sRenderingParams> params) = 0;
};

using RendererPtr = std::shared_ptr<IRenderer>;

} // namespace app::renderer
