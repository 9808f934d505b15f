#pragma once

#include "app/exporter/IExporter.h"

namespace app::exporter {

// Writes the folded scene as binary glTF 2.0 in metres with Y up: the visible posed elements,
// or one element skinned to its hinge bones with the "Folding" animation. The result maps the
// target path to the GLB bytes, streamed into its file. No state between exports; exportScene
// runs on any thread.
class GLB : public IExporter
{
public:
    ~GLB() override;
    FileMap ExportAnimation(const std::shared_ptr<app::model::QuorvelDocument> &doc,
        app::model::QuorvelElement *element, const QString &path, QMap<QString, QVariant> options,
        ILogger *logger) override;
    FileMap exportScene(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger) override;
    void exportSceneTo(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger, IOutputFiles &files) override;
};

} // namespace app::exporter
