/*
 * Tells a hardware renderer from a software one by asking the windowing system behind a current
 * context. The type of the native handle picks the GLX or the EGL path. Both paths fetch their
 * entry points through the context and look for the extension's name in the driver's list before
 * they use its functions. A missing function, display, device or extension ends in Unknown, so
 * "software" stays apart from "no answer".
 */
#include "app/renderer/gl/driverAcceleration.h"

#include <QByteArray>
#include <QOpenGLContext>
#include <QVariant>

// Last: Xlib's macros (None, Bool, Status) would break Qt's headers after them.
#include <EGL/egl.h>
#include <QtPlatformHeaders/QEGLNativeContext>
#include <QtPlatformHeaders/QGLXNativeContext>

namespace app::renderer::gl {

namespace {

// From GLX_MESA_query_renderer and EGL_EXT_device_query; the system headers may be older.
constexpr int kGlxRendererAccelerated = 0x8186;
constexpr EGLint kEglDevice = 0x322C;

// Compares whole names after splitting at the spaces, so a name that is merely the start of a
// longer one does not match. A null list, which a failed query returns, counts as empty.
bool listsExtension(const char *extensions, const char *name)
{
    return extensions && QByteArray(extensions).split(' ').contains(QByteArray(name));
}

// The functions are looked up through the context, so the program links no windowing system
// library of its own.
template <typename Function> Function resolve(QOpenGLContext &context, const char *name)
{
    return reinterpret_cast<Function>(context.getProcAddress(name));
}

eDriverAcceleration askGlx(QOpenGLContext &context)
{
    using CurrentDisplay = Display *(*)();
    using QueryExtensions = const char *(*)(Display *, int);
    using QueryRenderer = Bool (*)(int, unsigned int *);
    const auto currentDisplay = resolve<CurrentDisplay>(context, "glXGetCurrentDisplay");
    const auto queryExtensions = resolve<QueryExtensions>(context, "glXQueryExtensionsString");
    Display *display = currentDisplay ? currentDisplay() : nullptr;
    if (!display || !queryExtensions
        || !listsExtension(
            queryExtensions(display, DefaultScreen(display)), "GLX_MESA_query_renderer"))
        return eDriverAcceleration::Unknown;
    // Looked up after the extension was found in the list, because GLX may return a non-null
    // address even for a function the driver lacks.
    const auto queryRenderer
        = resolve<QueryRenderer>(context, "glXQueryCurrentRendererIntegerMESA");
    unsigned int accelerated = 0;
    if (!queryRenderer || !queryRenderer(kGlxRendererAccelerated, &accelerated))
        return eDriverAcceleration::Unknown;
    return accelerated ? eDriverAcceleration::Accelerated : eDriverAcceleration::Software;
}

eDriverAcceleration askEgl(QOpenGLContext &context, EGLDisplay display)
{
    using QueryString = const char *(*)(EGLDisplay, EGLint);
    using QueryDisplay = EGLBoolean (*)(EGLDisplay, EGLint, EGLAttrib *);
    using QueryDevice = const char *(*)(void *, EGLint);
    const auto queryString = resolve<QueryString>(context, "eglQueryString");
    // The name may stand among the client extensions, read without a display, or among those of
    // this display; either is enough. Where EGL has no client extensions the first query gives
    // null, and the second decides.
    if (!queryString
        || !(listsExtension(queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_EXT_device_query")
            || listsExtension(queryString(display, EGL_EXTENSIONS), "EGL_EXT_device_query")))
        return eDriverAcceleration::Unknown;
    const auto queryDisplay = resolve<QueryDisplay>(context, "eglQueryDisplayAttribEXT");
    const auto queryDevice = resolve<QueryDevice>(context, "eglQueryDeviceStringEXT");
    EGLAttrib device = 0;
    if (!queryDisplay || !queryDevice || !queryDisplay(display, kEglDevice, &device) || !device)
        return eDriverAcceleration::Unknown;
    // Only the software marker is looked for: a device that does not list it counts as
    // accelerated.
    return listsExtension(queryDevice(reinterpret_cast<void *>(device), EGL_EXTENSIONS),
               "EGL_MESA_device_software")
        ? eDriverAcceleration::Software
        : eDriverAcceleration::Accelerated;
}

} // namespace

eDriverAcceleration driverAcceleration(QOpenGLContext &context)
{
    // A handle that holds neither type, an empty one included, falls through to Unknown.
    const QVariant handle = context.nativeHandle();
    if (handle.canConvert<QGLXNativeContext>())
        return askGlx(context);
    if (handle.canConvert<QEGLNativeContext>())
        return askEgl(context, handle.value<QEGLNativeContext>().display());
    return eDriverAcceleration::Unknown;
}

} // namespace app::renderer::gl
