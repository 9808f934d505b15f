/*
 * Supplies what a format inherits when it implements only exportScene: a document export captures
 * the scene first, and writing into output files goes through a complete FileMap.
 */
#include "app/exporter/IExporter.h"

#include "app/common/Exception.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/IOutputFiles.h"

namespace app::exporter {

IExporter::~IExporter() = default;

FileMap IExporter::Export(const std::shared_ptr<app::model::QuorvelDocument> &doc,
    const QString &path, QMap<QString, QVariant> options, ILogger *logger)
{
    return exportScene(captureScene(doc, nullptr), path, std::move(options), logger);
}

FileMap IExporter::ExportAnimation(const std::shared_ptr<app::model::QuorvelDocument> &,
    app::model::QuorvelElement *, const QString &, QMap<QString, QVariant>, ILogger *)
{
    throw Exception(QStringLiteral("This exporter does not support animation"));
}

void IExporter::exportSceneTo(const sExportScene &scene, const QString &path,
    QMap<QString, QVariant> options, ILogger *logger, IOutputFiles &files)
{
    // The whole output is in memory before the first add, so an exportScene that throws leaves
    // `files` untouched.
    const FileMap map = exportScene(scene, path, std::move(options), logger);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        files.add(it.key(), it.value());
}

} // namespace app::exporter
