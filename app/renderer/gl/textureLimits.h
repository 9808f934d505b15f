#pragma once

#include <atomic>

class QOpenGLContext;

namespace app::renderer::gl {

// What the driver allows for textures, process-wide: written once when a backend is made, then
// read by the render thread and by the loader threads that prepare images.
struct sTextureLimits
{
    std::atomic<int> maxTextureSize { 1024 };
    std::atomic<bool> npotTextures { false };
};

sTextureLimits &textureLimits();

// Reads the limits of `context`, which is current. A driver that reports less than 1024 is
// taken as 1024, with an error line in the log.
void probeTextureLimits(QOpenGLContext &context);

} // namespace app::renderer::gl
