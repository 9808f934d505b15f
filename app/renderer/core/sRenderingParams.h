#pragma once

#include <memory>

namespace app::renderer {

class IBackend;
class ICamera3D;
class IEnvironment;
class IFramebuffer;
class IRenderer;
class IScene;

// Everything one preview frame needs. The preview manager fills a new record for every frame
// and shares it with every step, which reads it and changes nothing.
struct sRenderingParams
{
    std::shared_ptr<IRenderer> renderer; // the pipeline that draws the frame
    std::shared_ptr<IBackend> backend;
    std::shared_ptr<IFramebuffer> target; // receives the finished frame
    std::shared_ptr<IScene> scene;
    std::shared_ptr<ICamera3D> camera;
    std::shared_ptr<IEnvironment> environment;
};

using RenderingParamsPtr = std::shared_ptr<sRenderingParams>;

} // namespace app::renderer
