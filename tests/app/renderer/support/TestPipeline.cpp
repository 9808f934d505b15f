#include "tests/app/renderer/support/TestPipeline.h"

#include <stdexcept>

namespace qv::test {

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

std::shared_ptr<app::renderer::IShaderProgram> TestPipeline::shaderProgram(const char *shaderId)
{
    const QString id = QString::fromUtf8(shaderId);
    if (!m_programs.contains(id)) {
        const auto file = m_files.constFind(id);
        if (file == m_files.cend())
            throw std::runtime_error(
                QStringLiteral("%1 - unknow material type requested.").arg(id).toStdString());
        m_programs.insert(id, m_backend.loadUnifiedShader(file.value()));
    }
    return app::renderer::cloneAs<app::renderer::IShaderProgram>(m_programs.value(id));
}

} // namespace qv::test
