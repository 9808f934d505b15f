/*
 * Folds one SVG dieline, with the artwork found in its folder, into a model file at the output
 * path. setParams has to run first: it checks and stores the paths and common options that the
 * other methods read. run then imports the layout into a drawing, starts the fold, gives the
 * element its front and back materials, takes the folded snapshot and saves what Export has put
 * into the file set. The list of files read is passed both to the early overwrite check and to the
 * final save.
 */
#include "app/shell/batch/CommandLineFoldSVG.h"

#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/dieline/package/MarkerNamesFromSettings.h"
#include "app/dieline/package/PackageDieline.h"
#include "app/dieline/svg/SvgImport.h"
#include "app/exporter/FolderFiles.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "app/shell/controller/AppController.h"
#include "fold/engine/DieDrawing.h"
#include "toolbox/logger/logstream.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

void CommandLineFoldSVG::setParams(const QMap<QString, QVariant> &options, const QStringList &)
{
    if (!options.contains(QStringLiteral("svg")) || !options.contains(QStringLiteral("output")))
        throw Exception(QStringLiteral("'svg' and 'output' parameters must be specified"));
    m_svgPath = QDir::toNativeSeparators(options.value(QStringLiteral("svg")).toString());
    m_outputPath = options.value(QStringLiteral("output")).toString();
    requireReadable(QStringLiteral("SVG file"), m_svgPath);
    // Made absolute, so the later lookups beside the SVG do not depend on the working directory:
    // "box/layout.svg" given in "/work" yields "/work/box".
    m_svgFolder = QDir::toNativeSeparators(QFileInfo(m_svgPath).absolutePath());
    m_common = readCommonOptions(options);
    m_absoluteOutput = absoluteOutput(m_outputPath);
    // inputs() reads m_svgPath, m_svgFolder and m_common.sideImagePath, so this check has to
    // follow the lines that set them.
    refuseOverwritingInputs({ m_absoluteOutput }, m_absoluteOutput, inputs());
    refuseUnknownFormat(m_outputPath);

    using toolbox::logger::infoLine;
    infoLine() << "Generation parameters:";
    infoLine() << "  - SVG file: " << m_svgPath;
    infoLine() << "  - SVG folder: " << m_svgFolder;
    infoLine() << "  - output: " << m_outputPath;
    infoLine() << "  - thickness: " << m_common.thickness << " mm";
    infoLine() << "  - side image: " << m_common.sideImage;
    infoLine() << "  - engine: " << engineName(m_common.engine);
}

bool CommandLineFoldSVG::run()
{
    const auto document = AppController::instance()->document();
    const QByteArray bytes = aux::readFile(m_svgPath);

    const auto drawing = std::make_shared<quorvel::DieDrawing>();
    app::dieline::svg::importLayout(
        bytes, app::dieline::package::markerNamesFromSettings(), *drawing, m_svgPath);

    const auto element = newElement(*document, m_absoluteOutput, m_common);
    // Checked before heap is reserved and the fold is started, so a refused drawing costs neither.
    refuseTooComplex(*drawing, *element);
    reserveHeap(*drawing);
    holdDrawing(*document, *element, drawing);
    // Started before the side images are read, so that loading them does not hold back the fold.
    startFolding(*document, element);

    // A lone SVG file has no "params.json": its sides keep their default tints.
    using app::dieline::package::PackageDieline;
    const QJsonObject params
        = QFileInfo::exists(QDir(m_svgFolder).filePath(QStringLiteral("params.json")))
        ? PackageDieline::readParams(m_svgFolder)
        : QJsonObject();
    const auto front = PackageDieline::readSideMaterial(
        m_svgFolder, document.get(), QStringLiteral("front"), params);
    const auto back = PackageDieline::readSideMaterial(
        m_svgFolder, document.get(), QStringLiteral("back"), params);
    element->set_dataProperty(
        QStringLiteral("materialFront"), toolbox::qt::model::variantFromStore(front));
    element->set_dataProperty(
        QStringLiteral("materialBack"), toolbox::qt::model::variantFromStore(back));
    // Both materials are set in any case, but only a back image turns the printed back on; a back
    // tint alone does not.
    if (back->rgbImage())
        element->set_backside(true);

    const auto snapshot = foldedSnapshot(*document, element);
    // Problems do not stop the export: the files are still written, and the result goes back to
    // the caller afterwards.
    const bool problems = reportProblems(*snapshot);
    app::exporter::FolderFiles files(m_absoluteOutput);
    Export(files);
    saveOutput(files, m_absoluteOutput, inputs());
    return problems;
}

void CommandLineFoldSVG::Export(app::exporter::FolderFiles &files) const
{
    exportModel(m_absoluteOutput, files);
}

QStringList CommandLineFoldSVG::inputs() const
{
    // The package files are listed anew at each call, so the check in setParams and the save in
    // run each use the folder as it is at that moment.
    QStringList files
        = QStringList { m_svgPath } + app::dieline::package::PackageDieline::readFiles(m_svgFolder);
    if (!m_common.sideImagePath.isEmpty())
        files.append(m_common.sideImagePath);
    return files;
}
