/*
 * Turns a target path into an export: the suffix picks a format, the document is captured into a
 * scene, and a new exporter writes that scene into an IOutputFiles. Export and exportInto capture
 * and run in one go, while runToFolder takes a scene captured earlier; both ways meet in
 * exportChecked. The capture needs the document's thread, but from the scene onward the code here
 * no longer touches the document. That split lets process capture first and leave the rest to an
 * ExportJob.
 */
#include "app/exporter/Manager.h"

#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/exporter/Collada.h"
#include "app/exporter/ExportFunctions.h"
#include "app/exporter/ExportJob.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/FolderFiles.h"
#include "app/exporter/GLB.h"
#include "app/exporter/HTML.h"
#include "app/exporter/ILogger.h"
#include "app/exporter/MemoryFiles.h"
#include "app/exporter/OBJ.h"
#include "app/exporter/PDF.h"
#include "app/exporter/U3D.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "toolbox/qt/model/SubmodelsList.h"
#include "translation/translate.h"

#include <QFileInfo>

#include <algorithm>

namespace app::exporter {

namespace {

// Sorts pointers, so the registry keeps its own order, which suffixes() reports. Titles compare by
// character code, so digits come first: the full list runs 3D HTML, 3D PDF, Collada, GLB, U3D,
// Wavefront OBJ, and the animated one 3D HTML, GLB. Each row is a list of title, then suffix.
QVariantList filterList(const std::vector<Manager::Format> &formats, bool animatedOnly)
{
    std::vector<const Manager::Format *> rows;
    for (const auto &format : formats) {
        if (!animatedOnly || format.animated)
            rows.push_back(&format);
    }
    std::stable_sort(
        rows.begin(), rows.end(), [](const auto *a, const auto *b) { return a->title < b->title; });
    QVariantList result;
    for (const auto *row : rows)
        result.append(QStringList { row->title, row->suffix });
    return result;
}

// Runs `body`, turning any escaping failure into Exception.
template <typename Body> auto guarded(Body body)
{
    try {
        return body();
    } catch (const Exception &) {
        // Caught ahead of the general handlers so that its message passes on unchanged.
        throw;
    } catch (const std::exception &e) {
        throw Exception(QString::fromUtf8(e.what()));
    } catch (...) {
        throw Exception(translate("Export", "Unknown error"));
    }
}

std::vector<Manager::Format> builtInFormats()
{
    // Suffixes must be lower case, because formatFor lowers the path's suffix before comparing.
    // Each factory call makes a new exporter, so two exports share no exporter object.
    return {
        { "glb", "GLB", true, [] { return std::make_shared<GLB>(); } },
        { "dae", "Collada", false, [] { return std::make_shared<Collada>(); } },
        { "obj", "Wavefront OBJ", false, [] { return std::make_shared<OBJ>(); } },
        { "html", "3D HTML", true, [] { return std::make_shared<HTML>(); } },
        { "u3d", "U3D", false, [] { return std::make_shared<U3D>(); } },
        { "pdf", "3D PDF", false, [] { return std::make_shared<PDF>(); } },
    };
}

} // namespace

Manager::Manager(DocumentSource document, SelectionSource selection, QObject *parent)
    : QObject(parent)
    , m_document(std::move(document))
    , m_selection(std::move(selection))
    , m_formats(builtInFormats())
{ }

QStringList Manager::suffixes()
{
    QStringList suffixes;
    for (const Format &format : builtInFormats())
        suffixes.append(format.suffix);
    return suffixes;
}

Manager::~Manager() = default;

QVariantList Manager::filters() const { return filterList(m_formats, false); }

QVariantList Manager::animatedFilters() const { return filterList(m_formats, true); }

const Manager::Format &Manager::formatFor(const QString &path, bool animated) const
{
    // Only the part after the last dot counts: "Box.v2.GLB" gives "glb", and a name without a dot
    // matches no format and throws. The reference returned points into m_formats, so it is valid
    // as long as this manager.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const auto found = std::find_if(
        m_formats.begin(), m_formats.end(), [&](const Format &f) { return f.suffix == suffix; });
    if (found == m_formats.end())
        throw Exception(translate("Export", "Unable to find exporter to '%1' format").arg(suffix));
    if (animated && !found->animated)
        throw Exception(translate("Export", "This exporter does not support animation"));
    return *found;
}

sExportScene Manager::capture(bool animated) const
{
    return guarded([&] {
        const auto doc = m_document ? m_document() : nullptr;
        if (!doc)
            throw Exception(translate("Export", "Can't get data for element"));
        // A null element asks for the visible elements. The animated branch must therefore refuse
        // a missing selection itself, or the whole scene would be exported in its place.
        if (!animated)
            return captureScene(doc, nullptr);
        const auto element = m_selection ? m_selection() : nullptr;
        if (!element)
            throw Exception(translate("Export", "Nothing is selected"));
        auto *list = doc->model() ? doc->model()->elementsList() : nullptr;
        // The shared pointer keeps a selected element alive even when it has left the document, so
        // having one is not enough: it must still be in the document's list.
        if (!list || list->indexOf(element.get()) < 0)
            throw Exception(translate("Export", "Nothing is selected"));
        // Asked for before the capture so that an element without a snapshot ends with its own
        // message.
        const auto snapshot = elementSnapshot(doc, element);
        if (!snapshot || !snapshot->rawSnapshot())
            throw Exception(translate("Export", "Can't get the snapshot of the selected element"));
        return captureScene(doc, element.get());
    });
}

void Manager::run(const Format &format, const sExportScene &scene, const QString &path,
    QVariantMap options, ILogger *logger, IOutputFiles &files)
{
    logger->log(translate("Export", "Creating %1 exporter").arg(format.title));
    const auto exporter = format.factory();
    logger->log(translate("Export", "Exporting to %1").arg(format.title));
    exportChecked(*exporter, scene, path, std::move(options), logger, files);
}

void Manager::runToFolder(const Format &format, const sExportScene &scene, const QString &path,
    QVariantMap options, ILogger *logger)
{
    FolderFiles files(path);
    run(format, scene, path, std::move(options), logger, files);
    logger->log(translate("Export", "Saving output"));
    files.commit(logger);
    logger->log(translate("Export", "Export finished"));
}

void Manager::exportChecked(IExporter &exporter, const sExportScene &scene, const QString &path,
    QVariantMap options, ILogger *logger, IOutputFiles &files)
{
    // Comes before exportSceneTo, so a refused scene never gets as far as creating an output file.
    refuseNonFiniteGeometry(scene);
    // The lambda moves from `options`, which is sound because guarded calls its body once.
    guarded([&] { exporter.exportSceneTo(scene, path, std::move(options), logger, files); });
}

void Manager::exportInto(
    const QString &path, bool animated, QVariantMap options, ILogger *logger, IOutputFiles &files)
{
    const Format &format = formatFor(path, animated);
    // Creating and announcing the exporter come before the document is read, as in a job.
    logger->log(translate("Export", "Creating %1 exporter").arg(format.title));
    const auto exporter = format.factory();
    logger->log(translate("Export", "Exporting to %1").arg(format.title));
    const sExportScene scene = capture(animated);
    exportChecked(*exporter, scene, path, std::move(options), logger, files);
}

FileMap Manager::Export(const QString &path, bool animated, QVariantMap options, ILogger *logger)
{
    // When the export throws, the partly filled buffers go with this object and the caller gets no
    // files.
    MemoryFiles files;
    exportInto(path, animated, std::move(options), logger, files);
    return files.files();
}

void Manager::ExportToFiles(
    const QString &path, bool animated, QVariantMap options, ILogger *logger)
{
    logger->log(translate("Export", "Exporting scene..."));
    // The format and the scene are both settled before runToFolder sets up any output.
    runToFolder(formatFor(path, animated), capture(animated), path, std::move(options), logger);
}

void Manager::saveFiles(const FileMap &files, const QString &path, ILogger *logger)
{
    FolderFiles folder(path);
    for (auto it = files.begin(); it != files.end(); ++it)
        folder.add(it.key(), it.value());
    folder.commit(logger);
}

void Manager::process(const QString &fname, bool animated, const QVariantMap &params,
    const QJSValue &log, const QJSValue &ondone)
{
    // The lambdas hold their own copies of the script values, which outlive this call because the
    // job reports later. A value that is not callable, such as undefined, is skipped, so a script
    // may leave either callback out.
    process(
        fname, animated, params,
        [log](const QString &line) {
            // The captured value is const inside the lambda; call is made on a temporary copy,
            // which refers to the same script function.
            if (log.isCallable())
                QJSValue(log).call({ QJSValue(line) });
        },
        [ondone](const QString &error) {
            if (ondone.isCallable())
                QJSValue(ondone).call({ QJSValue(error) });
        });
}

void Manager::process(const QString &fname, bool animated, const QVariantMap &params,
    std::function<void(const QString &)> log, std::function<void(const QString &)> ondone)
{
    // Everything read of the document is taken here, on the GUI thread: the user may delete
    // or edit elements while the job runs.
    ExportJob::sInputs inputs;
    inputs.path = fname;
    inputs.options = params;
    // Tells the two failures apart in the handler: it is still null when formatFor threw and set
    // when capture did. A path ending in ".xyz" fills formatError, while "box.glb" animated with
    // nothing selected fills captureError. The job is started in both cases and carries the error
    // with it.
    const Format *format = nullptr;
    try {
        format = &formatFor(fname, animated);
        inputs.format = *format;
        // capture turns whatever goes wrong into Exception, so the single handler below is enough.
        // The scene is shared as const, so the job can read it but not change it.
        inputs.scene = std::make_shared<const sExportScene>(capture(animated));
    } catch (const Exception &e) {
        (format ? inputs.captureError : inputs.formatError) = e.message();
    }
    (new ExportJob(std::move(inputs), std::move(log), std::move(ondone)))->start();
}

} // namespace app::exporter
