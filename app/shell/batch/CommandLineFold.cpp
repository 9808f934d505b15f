#include "app/shell/batch/CommandLineFold.h"

#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/common/LargePages.h"
#include "app/dieline/DrawingBudget.h"
#include "app/dieline/eps/layoutToEps.h"
#include "app/exporter/FolderFiles.h"
#include "app/exporter/IExporter.h"
#include "app/exporter/ILogger.h"
#include "app/exporter/Manager.h"
#include "app/exporter/ModelSideFiles.h"
#include "app/model/DieDrawing.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/shell/controller/AppController.h"
#include "app/shell/controller/accessors.h"
#include "fold/engine/DieDrawing.h"
#include "fold/limits/drawingLimits.h"
#include "fold/problems/catalogue.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/paper/paper.h"
#include "toolbox/physical/units.h"
#include "toolbox/qt/files/WriteError.h"
#include "toolbox/qt/images/ImageReading.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QVariantList triple(double x, double y, double z) { return { x, y, z }; }

// Export and save lines go to the log and the console as information lines.
class Logger : public app::exporter::ILogger
{
public:
    void log(const QString &line) override { toolbox::logger::infoLine() << line; }
};

// The same file, however each path reaches it (links, "..", letter case where the file system
// ignores it); false when either does not exist.
bool sameFile(const QString &a, const QString &b)
{
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
        std::filesystem::path(QFile::encodeName(b).toStdString()), error);
}

// The picture of the side image the user named, decoded before anything is folded: a file the
// fold cannot show on the board's edge (no picture, a broken one, one of too many pixels) stops
// the fold rather than leaving the edge plain.
QImage readSideImage(const QString &path)
{
    namespace images = toolbox::qt::images;
    try {
        return images::loadOrExplain(path);
    } catch (const images::ImageTooLarge &tooLarge) {
        throw Exception(tooLarge.message());
    } catch (const images::ImageUnreadable &unreadable) {
        throw Exception(QStringLiteral("Side image '%1' is no picture the fold can use: %2.")
                            .arg(path, unreadable.reason()));
    }
}

[[noreturn]] void refuseUsage(const QString &reason)
{
    throw CommandLineUsageError(reason.toStdString());
}

// The thickness the options give, in millimetres; 0 when they give none. A text that is no
// number, or a number the board cannot take, would fold a model of another thickness than
// the user meant.
double thicknessMm(const QMap<QString, QVariant> &options)
{
    const QString key = QStringLiteral("thickness");
    if (!options.contains(key))
        return 0.0;
    const QString text = options.value(key).toString();
    bool ok = false;
    const double thickness = text.toDouble(&ok);
    // "nan" and "inf" read as numbers but are no thickness.
    if (!ok || !std::isfinite(thickness)) {
        refuseUsage(QStringLiteral("Thickness '%1' is not a number: give the board's thickness "
                                   "in mm, such as --thickness=1.5.")
                        .arg(text));
    }
    if (thickness < CommandLineFold::minThicknessMm()
        || thickness > CommandLineFold::maxThicknessMm()) {
        refuseUsage(QStringLiteral("Thickness %1 mm is outside the range a board takes: %2 to %3 "
                                   "mm.")
                        .arg(text)
                        .arg(CommandLineFold::minThicknessMm())
                        .arg(CommandLineFold::maxThicknessMm()));
    }
    return thickness + 0.0; // -0 is 0
}

quorvel::QuorvelVersion engineOf(const QMap<QString, QVariant> &options)
{
    const QString text = options.value(QStringLiteral("engine"), QStringLiteral("V4")).toString();
    const std::optional<quorvel::QuorvelVersion> engine = CommandLineFold::engineFromText(text);
    // A mistyped engine would fold with the default one, unnoticed.
    if (!engine) {
        refuseUsage(QStringLiteral("Unknown engine '%1': choose v4 (the default), v1, v2 or v3.")
                        .arg(text));
    }
    return *engine;
}

} // namespace

std::future<QByteArray> CommandLineFold::writeEps(
    std::shared_ptr<const quorvel::DieDrawing> drawing)
{
    using app::dieline::eps::readSpotColorSetting;
    std::string cut = readSpotColorSetting(QStringLiteral("CutSpotColor"), QStringLiteral("Cut"));
    std::string crease
        = readSpotColorSetting(QStringLiteral("CreaseSpotColor"), QStringLiteral("Crease"));
    return std::async(std::launch::async,
        [drawing = std::move(drawing), cut = std::move(cut), crease = std::move(crease)] {
            return app::dieline::eps::layoutToEps(*drawing, cut, crease);
        });
}

QByteArray CommandLineFold::writeLayoutInfo(const quorvel::DieDrawing &drawing,
    const app::model::ElementSnapshot &snapshot, const QString &modelName,
    const QString &dielineName)
{
    const auto &box = snapshot.boundingBox();
    bool ordered = true;
    bool strictlyOrdered = true;
    for (int axis = 0; axis < 3; ++axis) {
        // isless/islessequal: an empty box may hold NaN, which must not raise a trap.
        ordered = ordered && std::islessequal(box[axis], box[axis + 3]);
        strictlyOrdered = strictlyOrdered && std::isless(box[axis], box[axis + 3]);
    }
    QVariantMap bbox;
    if (strictlyOrdered) {
        bbox.insert(QStringLiteral("min"), triple(box[0], box[1], box[2]));
        bbox.insert(QStringLiteral("max"), triple(box[3], box[4], box[5]));
    }
    bbox.insert(QStringLiteral("size"),
        ordered ? triple(box[3] - box[0], box[4] - box[1], box[5] - box[2]) : triple(0, 0, 0));

    QVariantMap info = app::exporter::foldSideFilesRecord(modelName, dielineName);
    info.insert(QStringLiteral("canvas"),
        QVariantMap { { QStringLiteral("width"), drawing.width },
            { QStringLiteral("height"), drawing.height } });
    info.insert(QStringLiteral("bbox"), bbox);
    return QJsonDocument::fromVariant(info).toJson();
}

QString CommandLineFold::engineName(quorvel::QuorvelVersion engine)
{
    switch (engine) {
    case quorvel::V1:
        return QStringLiteral("V1");
    case quorvel::V2:
        return QStringLiteral("V2");
    case quorvel::V3:
        return QStringLiteral("V3");
    case quorvel::V4:
        return QStringLiteral("V4");
    }
    return QStringLiteral("???");
}

std::optional<quorvel::QuorvelVersion> CommandLineFold::engineFromText(const QString &text)
{
    static const QMap<QString, quorvel::QuorvelVersion> table {
        { QStringLiteral("V1"), quorvel::V1 },
        { QStringLiteral("1"), quorvel::V1 },
        { QStringLiteral("V2"), quorvel::V2 },
        { QStringLiteral("2"), quorvel::V2 },
        { QStringLiteral("V3"), quorvel::V3 },
        { QStringLiteral("3"), quorvel::V3 },
        { QStringLiteral("V4"), quorvel::V4 },
        { QStringLiteral("4"), quorvel::V4 },
    };
    const auto found = table.constFind(text.toUpper());
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

QStringList CommandLineFold::optionNames()
{
    return { QStringLiteral("layout"), QStringLiteral("svg"), QStringLiteral("output"),
        QStringLiteral("thickness"), QStringLiteral("side-image"), QStringLiteral("back"),
        QStringLiteral("engine") };
}

void CommandLineFold::checkOptionTexts(const QMap<QString, QVariant> &options)
{
    thicknessMm(options);
    engineOf(options);
}

void CommandLineFold::refuseOptionsOfTheOtherFold(const QMap<QString, QVariant> &options)
{
    const bool layout = options.contains(QStringLiteral("layout"));
    const bool svg = options.contains(QStringLiteral("svg"));
    // The runner folds the layout when both are given: the SVG file would be dropped unread.
    if (layout && svg) {
        refuseUsage(QStringLiteral("The options '--layout' and '--svg' each name the dieline to "
                                   "fold: give one of them."));
    }
    if (svg && options.contains(QStringLiteral("back"))) {
        refuseUsage(QStringLiteral("The option '--back' is the JSON layout's: the fold of an SVG "
                                   "file prints its back from the back-rgb.png beside it."));
    }
}

QString CommandLineFold::outputExtensions()
{
    QStringList extensions;
    for (const QString &suffix : app::exporter::Manager::suffixes())
        extensions.append(QLatin1Char('.') + suffix);
    const QString last = extensions.takeLast();
    return extensions.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

double CommandLineFold::minThicknessMm()
{
    return app::model::QuorvelElement::kMinThicknessCm * 10.0;
}

double CommandLineFold::maxThicknessMm()
{
    return app::model::QuorvelElement::kMaxThicknessCm * 10.0;
}

void CommandLineFold::requireReadable(const QString &what, const QString &path)
{
    int error = 0;
    if (path.startsWith(QLatin1Char(':'))) {
        // A resource built into the program, which the readers open as Qt does.
        const QFileInfo resource(path);
        error = resource.isDir() ? EISDIR : resource.exists() ? 0 : ENOENT;
    } else {
        // Not waiting on a pipe: one with no writer would hold the fold before it starts.
        const int file
            = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        error = file < 0 ? errno : 0;
        if (file >= 0) {
            struct stat status;
            if (::fstat(file, &status) == 0 && S_ISDIR(status.st_mode))
                error = EISDIR;
            ::close(file);
        }
    }
    if (error == ENOENT)
        throw Exception(QStringLiteral("%1 '%2' does not exist.").arg(what, path));
    if (error != 0) {
        throw Exception(QStringLiteral("%1 '%2' cannot be read: %3.")
                            .arg(what, path, toolbox::qt::files::systemReason(error)));
    }
}

CommandLineFold::sCommonOptions CommandLineFold::readCommonOptions(
    const QMap<QString, QVariant> &options)
{
    sCommonOptions common;
    common.thickness = thicknessMm(options);
    common.sideImage = options.value(QStringLiteral("side-image")).toString();
    if (!common.sideImage.isEmpty()) {
        common.sideImagePath = aux::sideImagePath(common.sideImage);
        requireReadable(QStringLiteral("Side image"), common.sideImagePath);
        common.sidePicture = readSideImage(common.sideImagePath);
    }
    common.engine = engineOf(options);
    return common;
}

QString CommandLineFold::absoluteOutput(const QString &output)
{
    const QFileInfo file(output);
    // A trailing separator, "." and ".." name a folder even where none exists yet.
    if (file.isDir() || file.fileName().isEmpty() || file.fileName() == QLatin1String(".")
        || file.fileName() == QLatin1String("..")) {
        const QString example = output.isEmpty() || output.endsWith(QLatin1Char('/'))
            ? output + QStringLiteral("model.glb")
            : output + QStringLiteral("/model.glb");
        throw Exception(
            QStringLiteral("The output '%1' is a folder, not the model file to "
                           "write: name the file, such as '%2'. Nothing was written.")
                .arg(QDir::toNativeSeparators(output), QDir::toNativeSeparators(example)));
    }
    return file.absoluteFilePath();
}

void CommandLineFold::refuseUnknownFormat(const QString &output)
{
    const QString suffix = QFileInfo(output).suffix();
    if (app::exporter::Manager::suffixes().contains(suffix.toLower()))
        return;
    const QString why = suffix.isEmpty()
        ? QStringLiteral("has no extension to pick the model's format by")
        : QStringLiteral("ends in '.%1', which picks no model format").arg(suffix);
    throw Exception(QStringLiteral("The output '%1' %2: end its name in %3. Nothing was written.")
                        .arg(QDir::toNativeSeparators(output), why, outputExtensions()));
}

void CommandLineFold::refuseOverwritingInputs(
    const QStringList &targets, const QString &outputPath, const QStringList &inputs)
{
    const QDir folder = QFileInfo(outputPath).absoluteDir();
    for (const QString &target : targets) {
        const QString full = folder.filePath(target);
        for (const QString &input : inputs) {
            if (sameFile(full, input)) {
                throw Exception(
                    QStringLiteral("The output file '%1' would overwrite the input "
                                   "file '%2'. Nothing was written; choose another "
                                   "output name or folder.")
                        .arg(QDir::toNativeSeparators(full), QDir::toNativeSeparators(input)));
            }
        }
    }
}

void CommandLineFold::saveOutput(
    app::exporter::FolderFiles &files, const QString &outputPath, const QStringList &inputs)
{
    // The exporter names its companion files only as it writes them; the check covers them too.
    refuseOverwritingInputs(files.names(), outputPath, inputs);
    Logger logger;
    files.commit(&logger);
}

void CommandLineFold::reserveHeap(const quorvel::DieDrawing &drawing)
{
    // Each path and each segment becomes a few stores of a few hundred bytes each; the fold,
    // the artwork's encoding and the export of a common drawing fit in kBytesBesides. A
    // canvas-sized artwork takes large pages of its own.
    std::size_t pieces = drawing.cuts.size() + drawing.folds.size();
    for (const quorvel::Path &cut : drawing.cuts)
        pieces += cut.size();
    for (const quorvel::Fold &fold : drawing.folds)
        pieces += fold.segments.size();
    constexpr std::size_t kBytesPerPiece = 4096;
    constexpr std::size_t kBytesBesides = std::size_t(16) << 20;
    aux::reserveHeapInLargePages(pieces * kBytesPerPiece + kBytesBesides);
}

std::shared_ptr<app::model::QuorvelElement> CommandLineFold::newElement(
    app::model::QuorvelDocument &document, const QString &outputPath, const sCommonOptions &common)
{
    const auto element = app::model::createQuorvelElement(&document);
    element->set_name(QFileInfo(outputPath).completeBaseName());
    const toolbox::paper::universal_t thickness(
        common.thickness / 10.0, toolbox::physical::units::Centimeters);
    element->set_thickness(thickness);
    element->setSideImage(common.sideImage, common.sidePicture);
    element->set_engine(common.engine);
    return element;
}

void CommandLineFold::refuseTooComplex(
    const quorvel::DieDrawing &drawing, const app::model::QuorvelElement &element)
{
    if (const quorvel::ProblemPtr problem = quorvel::checkDrawingLimits(drawing, element.get_lod()))
        app::dieline::DrawingBudget::refuse(problem->detail);
}

void CommandLineFold::holdDrawing(app::model::QuorvelDocument &document,
    app::model::QuorvelElement &element, const std::shared_ptr<const quorvel::DieDrawing> &drawing)
{
    // Building the stores of a large drawing takes about as long as folding it: the engine
    // starts on the drawing as read, and the element takes that fold if its stores hold the same.
    document.geometryManager()->foldAhead(element, drawing);
    element.dieline()->setDieline(drawing);
}

void CommandLineFold::startFolding(app::model::QuorvelDocument &document,
    const std::shared_ptr<app::model::QuorvelElement> &element)
{
    document.model()->elementsList()->append(element);
}

std::shared_ptr<const app::model::ElementSnapshot> CommandLineFold::foldedSnapshot(
    app::model::QuorvelDocument &document,
    const std::shared_ptr<app::model::QuorvelElement> &element)
{
    const auto [snapshot, computing] = document.geometryManager()->snapshot(element, true);
    if (!snapshot || computing)
        throw Exception(QStringLiteral("Error getting folding result, export failed."));
    return snapshot;
}

bool CommandLineFold::reportProblems(const app::model::ElementSnapshot &snapshot)
{
    const auto infos = app::problems::describeAll(app::problems::filterCoded(snapshot.problems()));
    if (infos.isEmpty())
        return false;
    QStringList lines;
    lines.append(QStringLiteral("Error folding shape, %1 problem%2 found:")
                     .arg(infos.size())
                     .arg(infos.size() > 1 ? QStringLiteral("s") : QString()));
    for (int i = 0; i < infos.size(); ++i)
        lines.append(QStringLiteral(" - %1: %2").arg(i + 1).arg(infos[i].name));
    toolbox::logger::errorLine() << lines.join(QLatin1Char('\n'));
    return true;
}

void CommandLineFold::exportModel(const QString &outputPath, app::exporter::FolderFiles &files)
{
    // Framed as the window frames a newly folded dieline, for the view the exports assume.
    AppController::instance()->zoomCameraToScene(
        float(app::exporter::kDefaultViewportWidth) / float(app::exporter::kDefaultViewportHeight));
    toolbox::logger::infoLine() << "Exporting...";
    Logger logger;
    app::exporterManager()->exportInto(outputPath, false, QVariantMap(), &logger, files);
    toolbox::logger::infoLine() << "  - done";
}
