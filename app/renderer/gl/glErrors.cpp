/*
 * Drains the OpenGL errors of the current context in debug builds, counts them and logs each pair
 * of call name and error code once. The counter and the set of logged pairs are shared by the
 * threads of the process: the counter is atomic, the set has a mutex.
 */
#include "app/renderer/gl/glErrors.h"

#ifndef QT_NO_DEBUG

#include "toolbox/logger/logstream.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace app::renderer::gl {

namespace {

// The error codes of OpenGL and OpenGL ES; null for any other.
const char *errorName(GLenum error)
{
    switch (error) {
    case 0x0500:
        return "GL_INVALID_ENUM";
    case 0x0501:
        return "GL_INVALID_VALUE";
    case 0x0502:
        return "GL_INVALID_OPERATION";
    case 0x0503:
        return "GL_STACK_OVERFLOW";
    case 0x0504:
        return "GL_STACK_UNDERFLOW";
    case 0x0505:
        return "GL_OUT_OF_MEMORY";
    case 0x0506:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case 0x0507:
        return "GL_CONTEXT_LOST";
    default:
        return nullptr;
    }
}

// A lost context may report an error on every read: a bounded drain never hangs.
constexpr int kMaxErrorsPerCheck = 8;

std::atomic<int> s_errorsRead { 0 };

} // namespace

void checkGlErrors(const char *call)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return;
    static std::mutex mutex;
    static std::set<std::pair<std::string, GLenum>> reported;
    QOpenGLFunctions *functions = context->functions();
    for (int i = 0; i < kMaxErrorsPerCheck; ++i) {
        const GLenum error = functions->glGetError();
        if (error == GL_NO_ERROR)
            return;
        // Counted before the duplicate test, so errors that are not logged again still raise the
        // count.
        ++s_errorsRead;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            // The set keeps the name as a string, so equal names match wherever their characters
            // are stored. A group that raises 0x0501 twice and 0x0502 once gives two lines and a
            // count of three. The lock ends before the line is written.
            if (!reported.emplace(call, error).second)
                continue;
        }
        auto line = toolbox::logger::errorLine();
        line << "OpenGL error ";
        if (const char *name = errorName(error))
            line << name;
        else
            line << error;
        line << " after " << call;
    }
}

int glErrorsRead() { return s_errorsRead; }

} // namespace app::renderer::gl

#endif
