#include "app/exporter/PDF.h"

#include "app/common/Exception.h"
#include "app/exporter/ExportFunctions.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/ScenePicture.h"
#include "app/exporter/U3D.h"
#include "app/exporter/pdf3d/PdfFormat.h"
#include "translation/translate.h"

#include <QBuffer>
#include <QColor>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace app::exporter {

namespace {

constexpr const char *kProducer = "Quillbarrow Quorvel";
// The page's picture has two pixels per point of the 600 pt wide page, and no more than
// 2400 pixels on its longer side.
constexpr double kPicturePixelsPerPoint = 2.0;
constexpr double kLargestPicture = 2400.0;
constexpr double kPageWidth = 600.0;
constexpr int kPictureQuality = 90;

// The mean of the two colours at QColor's precision, opaque.
glm::vec4 meanColour(const QColor &from, const QColor &to)
{
    const QColor mean = QColor::fromRgbF((from.redF() + to.redF()) / 2.0,
        (from.greenF() + to.greenF()) / 2.0, (from.blueF() + to.blueF()) / 2.0, 1.0);
    return glm::vec4(float(mean.redF()), float(mean.greenF()), float(mean.blueF()), 1.0f);
}

QSize pictureSizeFor(double pageHeight)
{
    const double scale
        = std::min(kPicturePixelsPerPoint, kLargestPicture / std::max(kPageWidth, pageHeight));
    return QSize(int(std::lround(kPageWidth * scale)), int(std::lround(pageHeight * scale)));
}

// JPEG bytes of the picture; none for a null picture.
std::vector<std::uint8_t> jpegOf(const QImage &picture)
{
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG", kPictureQuality))
        throw ExporterException(QStringLiteral("Can't encode the page's picture"));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

PDF::~PDF() = default;

FileMap PDF::exportScene(const sExportScene &scene, const QString &path,
    QMap<QString, QVariant> options, ILogger *logger)
{
    const QString name = QFileInfo(path).fileName();
    logLine(logger, translate("Export", "Exporting the scene to U3D format"));
    const std::vector<std::uint8_t> u3d = U3D::u3dStream(scene, logger);
    logLine(logger, translate("Export", "The U3D content is made, getting it for embedding"));
    logLine(logger, translate("Export", "Embedding U3D to a PDF file"));
    pdf3d::pdfformat pdf(u3d, kProducer);

    int width = options.value(QLatin1String(kViewportWidth), kDefaultViewportWidth).toInt();
    int height = options.value(QLatin1String(kViewportHeight), kDefaultViewportHeight).toInt();
    if (width < 1 || height < 1) {
        // No view to take an aspect from: the default page.
        width = kDefaultViewportWidth;
        height = kDefaultViewportHeight;
    }
    const auto &camera = scene.camera;
    pdf.setCamera(glm::vec3(camera.centerX, camera.centerY, camera.centerZ), camera.distance,
        camera.yaw, camera.pitch, float(scene.fov), float(width) / float(height));
    const glm::vec4 background = meanColour(scene.backgroundFrom, scene.backgroundTo);
    pdf.setBackgroundColor(background);
    pdf.setLighting(scene.pdfLightingMode.toUtf8().constData());
    logLine(logger, translate("Export", "Drawing the page's picture of the model"));
    const QSize pictureSize
        = pictureSizeFor(pdf3d::pdfformat::pageHeight(float(width) / float(height)));
    pdf.setPicture(jpegOf(ScenePicture(scene, pictureSize)
                              .draw(QColor::fromRgbF(background.r, background.g, background.b))));
    const std::vector<std::uint8_t> bytes = pdf.save();

    FileMap files;
    files.insert(name, QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())));
    // The file is not written yet: the export's end is said once it is in place.
    logLine(logger, translate("Export", "The 3D PDF document is made"));
    return files;
}

} // namespace app::exporter
