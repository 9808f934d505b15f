#pragma once

#include "app/exporter/IExporter.h"

#include <QJSValue>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace app::exporter {

class IOutputFiles;
struct sExportScene;

// The exporter registry: picks the format by the target's suffix, makes a fresh exporter per
// export and writes its files beside the target. `process` runs an export job on the global
// thread pool and streams progress lines back; everything the job reads of the document is
// captured on the GUI thread before it starts. Lives on the GUI thread.
class Manager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    Q_PROPERTY(QVariantList animatedFilters READ animatedFilters CONSTANT)
public:
    struct Format
    {
        QString suffix; // lower case
        QString title; // not translated
        bool animated = false;
        std::function<IExporterPtr()> factory;
    };
    using DocumentSource = std::function<std::shared_ptr<app::model::QuorvelDocument>()>;
    using SelectionSource = std::function<std::shared_ptr<app::model::QuorvelElement>()>;

    // `document` gives the open document, `selection` the element of an animated export
    // (empty: nothing is selected).
    explicit Manager(
        DocumentSource document, SelectionSource selection = {}, QObject *parent = nullptr);
    ~Manager() override;

    // The suffixes that pick a format, lower case, in the registry's order: "glb", "dae", ...
    static QStringList suffixes();

    QVariantList filters() const;
    QVariantList animatedFilters() const;

    // Starts the export job and returns at once; `log` and `ondone` are called on the GUI
    // thread, `ondone` once with "" or the error text.
    Q_INVOKABLE void process(const QString &fname, bool animated, const QVariantMap &params,
        const QJSValue &log, const QJSValue &ondone);
    void process(const QString &fname, bool animated, const QVariantMap &params,
        std::function<void(const QString &)> log, std::function<void(const QString &)> ondone);

    // Runs one export of the open document and returns its files. Document's thread.
    FileMap Export(const QString &path, bool animated, QVariantMap options, ILogger *logger);
    // Export, its files written straight into the target's folder and put in place once all
    // are complete, through runToFolder. Document's thread.
    void ExportToFiles(const QString &path, bool animated, QVariantMap options, ILogger *logger);
    // Export, its files written into `files` as the exporter makes them; the caller puts them
    // in place, so nothing here says the export finished. Document's thread.
    void exportInto(const QString &path, bool animated, QVariantMap options, ILogger *logger,
        IOutputFiles &files);
    // Writes the files beside `path`; stops at the first failed write. A name that resolves
    // outside the target's folder throws Exception before anything is written. Any thread.
    static void saveFiles(const FileMap &files, const QString &path, ILogger *logger);

    // The one road of an export to disk: makes the format's exporter, runs it on a captured
    // scene with its files written beside `path`, puts them in place, and only then logs that
    // the export finished; any failure throws Exception, the success never said. Any thread.
    static void runToFolder(const Format &format, const sExportScene &scene, const QString &path,
        QVariantMap options, ILogger *logger);

private:
    // Makes the format's exporter and runs it on a captured scene into `files`, logging what it
    // starts. Any thread.
    static void run(const Format &format, const sExportScene &scene, const QString &path,
        QVariantMap options, ILogger *logger, IOutputFiles &files);
    // Runs the exporter on a scene whose numbers are all finite, turning any failure into
    // Exception; a scene with others is refused before the exporter sees it.
    static void exportChecked(IExporter &exporter, const sExportScene &scene, const QString &path,
        QVariantMap options, ILogger *logger, IOutputFiles &files);

    const Format &formatFor(const QString &path, bool animated) const;
    sExportScene capture(bool animated) const;

    DocumentSource m_document;
    SelectionSource m_selection;
    std::vector<Format> m_formats;
};

} // namespace app::exporter
