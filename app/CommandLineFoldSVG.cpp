/*
 * Folds one SVG dieline in a batch run, from the option checks to the saved model files.
 * `setParams` must come first, because it fills the paths and common options that `run` works
 * from. `run` imports the drawing, builds an element in the application document, gives it a front
 * and a back material, folds it and saves the export. Missing options or a missing SVG file throw,
 * whereas problems found in the fold are reported and the files are still written.
 */
#include "app/CommandLineFoldSVG.h"

#include "app/AppController.h"
#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/dieline/package/MarkerNamesFromSettings.h"
#include "app/dieline/svg/SvgImport.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "fold/engine/DieDrawing.h"
#include "toolbox/logger/logstream.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>

namespace {

// A missing key or a text that is no colour gives white, the tint that leaves the artwork as
// it is; an invalid colour would paint the side in no defined colour at all.
QColor tintOf(const QVariantMap &params, const QString &key)
{
    const QColor colour(params.value(key).toString());
    return colour.isValid() ? colour : QColor(Qt::white);
}

} // namespace

void CommandLineFoldSVG::setParams(const QMap<QString, QVariant> &options, const QStringList &)
{
    if (!options.contains(QStringLiteral("svg")) || !options.contains(QStringLiteral("output")))
        throw Exception(QStringLiteral("'svg' and 'output' parameters must be specified"));
    m_svgPath = QDir::toNativeSeparators(options.value(QStringLiteral("svg")).toString());
    m_outputPath = options.value(QStringLiteral("output")).toString();
    const QFileInfo svg(m_svgPath);
    if (!svg.exists())
        throw Exception(QStringLiteral("SVG file '%1' does not exist.").arg(m_svgPath));
    // Made absolute so that the later lookups of images and `params.json` do not depend on the
    // working directory: `box/layout.svg` given in `/work` yields `/work/box`.
    m_svgFolder = QDir::toNativeSeparators(svg.absolutePath());
    m_common = readCommonOptions(options);
    m_absoluteOutput = absoluteOutput(m_outputPath);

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
    // On first use this getter makes just the undo stack and the document, no window, so the batch
    // run can share the application's document.
    const auto document = AppController::instance()->document();
    const QByteArray bytes = aux::readFile(m_svgPath);

    const auto drawing = std::make_shared<quorvel::DieDrawing>();
    app::dieline::svg::importLayout(
        bytes, app::dieline::package::markerNamesFromSettings(), *drawing, m_svgPath);

    const auto element = buildElement(*document, drawing, m_absoluteOutput, m_common);

    QVariantMap params;
    const QString paramsPath = QDir(m_svgFolder).filePath(QStringLiteral("params.json"));
    // The file is optional. Text that is not valid JSON, or not a JSON object, gives an empty map
    // as well, and each tint then falls back to white.
    if (QFileInfo::exists(paramsPath))
        params = QJsonDocument::fromJson(aux::readFile(paramsPath)).toVariant().toMap();

    const auto front = sideMaterial(*document, QStringLiteral("front"), params);
    const auto back = sideMaterial(*document, QStringLiteral("back"), params);
    element->set_dataProperty(
        QStringLiteral("materialFront"), toolbox::qt::model::variantFromStore(front));
    element->set_dataProperty(
        QStringLiteral("materialBack"), toolbox::qt::model::variantFromStore(back));
    // Only the artwork image counts: `back-foil.png` without `back-rgb.png` leaves the flag alone.
    // A `back-rgb.png` that does not decode still sets it, because its image object exists.
    if (back->rgbImage())
        element->set_backside(true);

    const auto snapshot = foldElement(*document, element);
    // Kept for the return value, since problems do not stop the save; the caller learns of them
    // only after the files are written.
    const bool problems = reportProblems(*snapshot);
    saveFiles(Export(), m_absoluteOutput);
    return problems;
}

CommandLineFold::FileMap CommandLineFoldSVG::Export() const
{
    return exportModel(m_absoluteOutput);
}

// Builds one side's material from files and keys that begin with `side`. For `front` these are
// `front-rgb.png` tinted by `front-rgb-color` and `front-foil.png` tinted by `front-foil-tint`; an
// absent image is set as null.
std::shared_ptr<app::model::Material> CommandLineFoldSVG::sideMaterial(
    app::model::QuorvelDocument &document, const QString &side, const QVariantMap &params) const
{
    const QDir folder(m_svgFolder);
    const auto image = [&](const QString &suffix) -> toolbox::qt::model::ImageObjectPtr {
        const QString path = folder.filePath(side + suffix + QStringLiteral(".png"));
        if (!QFileInfo::exists(path))
            return nullptr;
        // A file that does not decode still gives an object, holding an empty image.
        QImage loaded;
        loaded.load(path);
        const auto object = std::make_shared<toolbox::qt::model::ImageObject>(&document, loaded);
        document.registerStore(object);
        return object;
    };

    const auto material = toolbox::qt::model::create<app::model::Material>(&document);
    material->set_rgbImage(image(QStringLiteral("-rgb")));
    material->set_rgbTint(tintOf(params, side + QStringLiteral("-rgb-color")));
    material->set_foilMask(image(QStringLiteral("-foil")));
    material->set_foilTint(tintOf(params, side + QStringLiteral("-foil-tint")));
    return material;
}
