#pragma once

#include "app/exporter/IExporter.h"

#include <QColor>

#include <functional>

class QIODevice;

namespace app::exporter {

// Writes one self-contained web page ("html") showing the scene in a browser: the GLB
// exporter's file and the environment picture, each zlib-compressed and Base64-encoded, in
// the page template with the viewer script (resources under ":/export/"). Animated, the page
// shows the selected element with its fold slider and the dieline overlay switch. The page is
// the only output file; the GLB streams through the compression and the encoding into it, so
// neither the GLB file nor its text is ever held whole. exportScene runs on any thread.
class HTML : public IExporter
{
public:
    ~HTML() override;
    FileMap ExportAnimation(const std::shared_ptr<app::model::QuorvelDocument> &doc,
        app::model::QuorvelElement *element, const QString &path, QMap<QString, QVariant> options,
        ILogger *logger) override;

    FileMap exportScene(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger) override;
    void exportSceneTo(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger, IOutputFiles &files) override;

    // The GLB exporter's options for an animated page: the element's fold progress in percent,
    // the dieline overlay in the scene's state and the default line styles.
    static QVariantMap animationOptions(const sExportScene &scene, QVariantMap options);

    struct sPageResources
    {
        QByteArray pageTemplate;
        QByteArray engine;
        QByteArray envmap;
    };
    // The resources under ":/export/". Throws Exception when one cannot be read.
    static sPageResources resources();

    // Writes the GLB file into the device it is given.
    using GlbSource = std::function<void(QIODevice &glb)>;
    // Writes the page into `page`, a device of `files`, filling the template's placeholders in
    // one pass, so inserted text is never searched again. The title is HTML-escaped; the GLB
    // and the picture are inserted compressed and encoded as they are written. Throws
    // Exception when the GLB is empty, and the error of `files`' writeFailed, naming the page
    // and the cause, when a write into the page fails.
    static void writePage(IOutputFiles &files, QIODevice &page, const GlbSource &glb,
        const QString &title, const QColor &from, const QColor &to,
        const sPageResources &resources);
    // The page of a GLB file held in memory.
    static QByteArray makePage(const QByteArray &glb, const QString &title, const QColor &from,
        const QColor &to, const sPageResources &resources);
};

} // namespace app::exporter
