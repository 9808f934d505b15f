#pragma once

class QOpenGLContext;

namespace app::renderer::gl {

// Whether the driver says the renderer of a context is a hardware one or a software rasteriser.
enum class eDriverAcceleration {
    Unknown, // the platform or the driver has no way to say
    Accelerated,
    Software,
};

// What the driver of `context`, current on the calling thread, says about its renderer, asked
// through the windowing system Qt made the context with: GLX_MESA_query_renderer on GLX, the
// EGL device's EGL_MESA_device_software on EGL.
eDriverAcceleration driverAcceleration(QOpenGLContext &context);

} // namespace app::renderer::gl
