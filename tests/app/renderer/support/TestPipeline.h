#pragma once

#include "app/renderer/IBackend.h"
#include "app/renderer/IRenderer.h"

#include <QMap>
#include <QString>

namespace qv::test {

// A render pipeline that only serves programs: the material shader ids of the preview mapped
// to the shader library's files, one prototype per id, a clone per request.
class TestPipeline : public app::renderer::IRenderer
{
public:
    // `surface` is the file behind "Shaders::kSurface".
    explicit TestPipeline(app::renderer::IBackend &backend,
        const QString &surface = QStringLiteral("surface-simple"));

    std::shared_ptr<app::renderer::IShaderProgram> shaderProgram(const char *shaderId) override;

private:
    app::renderer::IBackend &m_backend;
    QMap<QString, QString> m_files;
    QMap<QString, app::renderer::ShaderProgramPtr> m_programs;
};

} // namespace qv::test
