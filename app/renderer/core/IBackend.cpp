/*
 * Default shader loading by name, forwarded to the concrete backend's createShaderProgram.
 */
#include "app/renderer/core/IBackend.h"

namespace app::renderer {

ShaderProgramPtr IBackend::loadUnifiedShader(const QString &name)
{
    return createShaderProgram(sShaderRequest { name, QString() });
}

} // namespace app::renderer
