/*
 * Reads the texture limits of the current context into one process-wide record, which keeps its
 * defaults until the first probe.
 */
#include "app/renderer/gl/textureLimits.h"
#include "app/renderer/gl/glErrors.h"

#include "toolbox/logger/logstream.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace app::renderer::gl {

sTextureLimits &textureLimits()
{
    static sTextureLimits limits;
    return limits;
}

void probeTextureLimits(QOpenGLContext &context)
{
    QOpenGLFunctions *functions = context.functions();
    GLint size = 0;
    functions->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    checkGlErrors("probeTextureLimits");
    // The size starts at 0, so a query that fails without writing a value ends here too and gives
    // 1024.
    if (size <= 1023) {
        size = 1024;
        toolbox::logger::errorLine() << "Unable to get max texture size, using 1024";
    }
    textureLimits().maxTextureSize = size;
    textureLimits().npotTextures = functions->hasOpenGLFeature(QOpenGLFunctions::NPOTTextures);
}

} // namespace app::renderer::gl
