#pragma once

#include "app/renderer/core/IBackend.h"
#include "app/renderer/preview/RendererBase.h"

#include <QMap>
#include <QString>

namespace qv::test {

// A render pipeline that only serves programs: the material shader ids of the preview mapped
// to the shader library's files, one prototype per id, a clone per request. Its frame draws
// only the line and gizmo passes.
class TestPipeline : public app::renderer::RendererBase
{
public:
    // `surface` is the file behind "Shaders::kSurface".
    explicit TestPipeline(app::renderer::IBackend &backend,
        const QString &surface = QStringLiteral("surface-simple"));

    bool isSupported(std::shared_ptr<app::renderer::IBackend>) override { return true; }

    // How often a prototype was made.
    int prototypesMade = 0;

protected:
    std::shared_ptr<app::renderer::IShaderProgram> createShaderProgram(
        const QString &shaderId) override;

private:
    app::renderer::IBackend &m_backend;
    QMap<QString, QString> m_files;
};

} // namespace qv::test
