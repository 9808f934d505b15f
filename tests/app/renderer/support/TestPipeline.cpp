/*
 * Looks up the shader file for a material's shader id in a fixed table and loads it through the
 * backend, throwing for an id the table lacks.
 */
#include "tests/app/renderer/support/TestPipeline.h"

#include <stdexcept>

namespace qv::test {

// The backend is kept by reference and must outlive the pipeline.
TestPipeline::TestPipeline(app::renderer::IBackend &backend, const QString &surface)
    : m_backend(backend)
    , m_files { { QStringLiteral("Shaders::kDepthOnly"), QStringLiteral("depth-only") },
        { QStringLiteral("Shaders::kSolidColor"), QStringLiteral("solid-color") },
        { QStringLiteral("Shaders::kAlphaColor"), QStringLiteral("alpha-color") },
        { QStringLiteral("Shaders::kGradient"), QStringLiteral("background-screen") },
        { QStringLiteral("Shaders::kTexture"), QStringLiteral("texture") },
        { QStringLiteral("Shaders::kLine3D"), QStringLiteral("line3d") },
        { QStringLiteral("Shaders::kSurface"), surface } }
{ }

std::shared_ptr<app::renderer::IShaderProgram> TestPipeline::createShaderProgram(
    const QString &shaderId)
{
    const auto file = m_files.constFind(shaderId);
    if (file == m_files.cend())
        throw std::runtime_error(
            QStringLiteral("%1 - unknow material type requested.").arg(shaderId).toStdString());
    // Counted after the lookup, so an unknown id adds nothing, but before the load, so a load that
    // throws still counts.
    ++prototypesMade;
    return m_backend.loadUnifiedShader(file.value());
}

} // namespace qv::test
