#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

namespace app::model {
class QuorvelDocument;
class QuorvelElement;
} // namespace app::model

namespace app::exporter {

class ILogger;
class IOutputFiles;
struct sExportScene;

// Output files of one export: a bare file name (placed beside the target) or an absolute path,
// mapped to the complete file contents.
using FileMap = QMap<QString, QByteArray>;

// Shared option keys of every exporter.
inline constexpr const char *kViewportWidth = "viewport-width";
inline constexpr const char *kViewportHeight = "viewport-height";
inline constexpr const char *kTransparentBackground = "transparent-background";
// The view an export assumes when the options name none.
inline constexpr int kDefaultViewportWidth = 800;
inline constexpr int kDefaultViewportHeight = 600;

// One export format. Export and ExportAnimation read the document and so run on its thread;
// exportScene works on a captured scene only and runs on any thread. Nothing is written to
// disk but through the IOutputFiles given to exportSceneTo.
class IExporter
{
public:
    virtual ~IExporter();
    // The visible elements as posed.
    virtual FileMap Export(const std::shared_ptr<app::model::QuorvelDocument> &doc,
        const QString &path, QMap<QString, QVariant> options, ILogger *logger);
    // `element` with its fold animation; formats without animation throw Exception.
    virtual FileMap ExportAnimation(const std::shared_ptr<app::model::QuorvelDocument> &doc,
        app::model::QuorvelElement *element, const QString &path, QMap<QString, QVariant> options,
        ILogger *logger);
    virtual FileMap exportScene(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger)
        = 0;
    // exportScene into `files`, the same files byte for byte; formats with large files write
    // them piece by piece instead of holding them whole. Runs on any thread.
    virtual void exportSceneTo(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger, IOutputFiles &files);
};

using IExporterPtr = std::shared_ptr<IExporter>;

} // namespace app::exporter
