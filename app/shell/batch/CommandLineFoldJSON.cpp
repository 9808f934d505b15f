#include "app/shell/batch/CommandLineFoldJSON.h"

#include "app/common/DielineThumbnail.h"
#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/dieline/json/JsonLayout.h"
#include "app/exporter/FolderFiles.h"
#include "app/exporter/SideFileChooser.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "app/shell/controller/AppController.h"
#include "fold/engine/DieDrawing.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/files/WriteError.h"

#include <QFileInfo>
#include <QThreadPool>

#include <cmath>
#include <exception>
#include <future>
#include <memory>

namespace {

// Twice the points, halves rounded up; 0 (the drawing's own size) for no usable length.
int artworkPixels(double points)
{
    const double pixels = std::floor(points * 2.0 + 0.5);
    return std::isless(0.0, pixels) && std::isless(pixels, 1e9) ? int(pixels) : 0;
}

// The dieline's own drawing: flat colours and thin lines.
constexpr auto kLineArt = toolbox::qt::model::ImageObject::ePngEffort::Fast;

// The artwork of one side as drawn, and the bytes it is kept as, encoded on the thread pool
// from the moment it is drawn.
struct sArtwork
{
    QImage image;
    std::future<QByteArray> png;
};

struct sArtworks
{
    sArtwork front;
    sArtwork back; // null unless the back is printed
};

// Starts encoding the image as a PNG on the global thread pool.
sArtwork encodeOnPool(QImage image)
{
    auto encoded = std::make_shared<std::promise<QByteArray>>();
    sArtwork artwork { image, encoded->get_future() };
    QThreadPool::globalInstance()->start([encoded, image = std::move(image)] {
        try {
            encoded->set_value(toolbox::qt::model::ImageObject::encodePng(image, kLineArt));
        } catch (...) {
            encoded->set_exception(std::current_exception());
        }
    });
    return artwork;
}

// The drawing of the dieline at 2 pixels per point, and its mirror for the back, each handed
// to the pool for encoding as soon as it is there. Any thread: a canvas-sized image takes long
// to fill and encode, so it is made beside the stores and the fold.
sArtworks drawArtworks(const std::shared_ptr<const quorvel::DieDrawing> &drawing, bool back)
{
    const QSize size(artworkPixels(drawing->width), artworkPixels(drawing->height));
    sArtworks artworks;
    // In the greys it is saved in: a quarter of the memory, filled, drawn and encoded as is.
    artworks.front
        = encodeOnPool(aux::dielineThumbnail(drawing, size, false, QImage::Format_Grayscale8));
    if (back)
        artworks.back = encodeOnPool(artworks.front.image.mirrored(true, false));
    return artworks;
}

std::shared_ptr<app::model::Material> artworkMaterial(
    app::model::QuorvelDocument &document, sArtwork artwork)
{
    const auto material = toolbox::qt::model::create<app::model::Material>(&document);
    const auto object = std::make_shared<toolbox::qt::model::ImageObject>(
        &document, std::move(artwork.image), artwork.png.get());
    document.registerStore(object);
    material->set_rgbImage(object);
    return material;
}

} // namespace

void CommandLineFoldJSON::setParams(const QMap<QString, QVariant> &options, const QStringList &)
{
    if (!options.contains(QStringLiteral("layout")) || !options.contains(QStringLiteral("output")))
        throw Exception(QStringLiteral("'layout' and 'output' parameters must be specified"));
    m_layoutPath = options.value(QStringLiteral("layout")).toString();
    m_outputPath = options.value(QStringLiteral("output")).toString();
    requireReadable(QStringLiteral("Layout file"), m_layoutPath);
    m_common = readCommonOptions(options);
    m_back = options.contains(QStringLiteral("back"));
    m_absoluteOutput = absoluteOutput(m_outputPath);
    // The side files' names are chosen beside the model, never over a file of the user's.
    refuseOverwritingInputs({ m_absoluteOutput }, m_absoluteOutput, inputs());
    refuseUnknownFormat(m_outputPath);

    using toolbox::logger::infoLine;
    infoLine() << "Generation parameters:";
    infoLine() << "  - layout: " << m_layoutPath;
    infoLine() << "  - output: " << m_outputPath;
    infoLine() << "  - thickness: " << m_common.thickness << " mm";
    infoLine() << "  - side image: " << m_common.sideImage;
    infoLine() << "  - backside image: " << (m_back ? "yes" : "no");
    infoLine() << "  - engine: " << engineName(m_common.engine);
}

bool CommandLineFoldJSON::run()
{
    using toolbox::logger::infoLine;
    const auto document = AppController::instance()->document();

    infoLine() << "Reading layout...";
    QByteArray text;
    try {
        text = aux::readFile(m_layoutPath);
    } catch (const Exception &e) {
        throw Exception(
            QStringLiteral("Unable to read file '%1': %2").arg(m_layoutPath, e.message()));
    }
    infoLine() << "  - done";

    infoLine() << "Parsing...";
    const auto drawing = std::make_shared<quorvel::DieDrawing>();
    try {
        app::dieline::json::layoutFromJson(text, drawing.get());
    } catch (const TooComplexException &) {
        throw; // a well-formed layout, too large to fold
    } catch (const LoadingException &refused) {
        throw Exception(
            QStringLiteral("Can't parse layout file, make sure it is of a right format: %1")
                .arg(refused.message()));
    }
    infoLine() << "  - done";

    const auto element = newElement(*document, m_absoluteOutput, m_common);
    refuseTooComplex(*drawing, *element);
    reserveHeap(*drawing);
    // The layout has no artwork: the model shows its own dieline, drawn on another thread and
    // encoded on the pool while this one builds the element and the engine folds it.
    std::future<sArtworks> artworks = std::async(std::launch::async, drawArtworks,
        std::shared_ptr<const quorvel::DieDrawing>(drawing), m_back);
    std::future<QByteArray> eps = writeEps(drawing);

    holdDrawing(*document, *element, drawing);
    startFolding(*document, element);

    sArtworks drawn = artworks.get();
    element->set_dataProperty(QStringLiteral("materialFront"),
        toolbox::qt::model::variantFromStore(artworkMaterial(*document, std::move(drawn.front))));
    if (m_back) {
        element->set_dataProperty(QStringLiteral("materialBack"),
            toolbox::qt::model::variantFromStore(
                artworkMaterial(*document, std::move(drawn.back))));
        element->set_backside(true);
    }

    const auto snapshot = foldedSnapshot(*document, element);
    const bool problems = reportProblems(*snapshot);

    app::exporter::FolderFiles files(m_absoluteOutput);
    Export(files);
    addSideFiles(files, eps.get(), *drawing, *snapshot);

    saveOutput(files, m_absoluteOutput, inputs());
    return problems;
}

void CommandLineFoldJSON::Export(app::exporter::FolderFiles &files) const
{
    exportModel(m_absoluteOutput, files);
}

void CommandLineFoldJSON::addSideFiles(app::exporter::FolderFiles &files, const QByteArray &dieline,
    const quorvel::DieDrawing &drawing, const app::model::ElementSnapshot &snapshot) const
{
    try {
        app::exporter::SideFileChooser names(m_absoluteOutput, files);
        const QString dielineName = names.choose(sideFile(".eps"), dieline);
        files.add(dielineName, dieline);
        // The size names the model and the dieline, so a later fold tells whose they are.
        const QByteArray size = writeLayoutInfo(
            drawing, snapshot, QFileInfo(m_absoluteOutput).fileName(), dielineName);
        files.add(names.choose(sideFile(".json"), size), size);
    } catch (const toolbox::qt::files::WriteError &e) {
        throw Exception(e.message());
    }
}

QString CommandLineFoldJSON::sideFile(const char *suffix) const
{
    return QFileInfo(m_absoluteOutput).completeBaseName() + QLatin1String(suffix);
}

QStringList CommandLineFoldJSON::inputs() const
{
    QStringList files { m_layoutPath };
    if (!m_common.sideImagePath.isEmpty())
        files.append(m_common.sideImagePath);
    return files;
}
