/*
 * Writes an element as a folder of files that other programs can edit, and answers pulls with a
 * PackageDieline for such a folder. A push goes through save: exportLayout adds the SVG to a
 * FileSet, writeSideImages adds or removes the images of each side and fills the JSON parameters,
 * and one commit at the end puts everything in place. Helpers report failure by throwing;
 * exportLayout and save turn that into the single result given to the callback. Nothing is kept
 * between calls.
 */
#include "app/dieline/package/PackageDataProvider.h"

#include "app/common/DielineThumbnail.h"
#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/common/Result.h"
#include "app/dieline/ProviderResult.h"
#include "app/dieline/package/MarkerNamesFromSettings.h"
#include "app/dieline/package/PackageDieline.h"
#include "app/dieline/svg/SvgExport.h"
#include "app/model/QuorvelElement.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/files/FileSet.h"
#include "toolbox/qt/files/FreeNames.h"
#include "translation/translate.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

namespace app::dieline::package {

namespace {

const char *const kContext = "File Package";

QString joinPath(const QString &folder, const QString &name) { return QDir(folder).filePath(name); }

// The two known exception types carry a QString message, which is taken directly; others only
// offer what(), which has to be converted.
QString messageOf(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        return own->message();
    if (const auto *write = dynamic_cast<const toolbox::qt::files::WriteError *>(&error))
        return write->message();
    return qstringFromStdString(error.what());
}

void addFile(toolbox::qt::files::FileSet &files, const QString &path, const QByteArray &bytes)
{
    files.create(path).write(bytes);
}

QByteArray pngBytes(const QImage &image)
{
    // Empty bytes mean "no image" to writeImageFile, which then removes the file; a failed
    // encoding throws instead, so it cannot be mistaken for that.
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw Exception(QStringLiteral("Can't encode the image."));
    return bytes;
}

// "#rrggbb" for an opaque colour, "#aarrggbb" otherwise.
QString colorText(const QColor &color)
{
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// One pixel per point, rounded half up.
QSize canvasPixels(const app::model::DieDrawing &drawing)
{
    // A width of 100.5 gives 101 and one of 0.4 gives 0; a zero side makes the size empty, and
    // writeSideImages then creates no blank image.
    return QSize(int(drawing.width() + 0.5), int(drawing.height() + 0.5));
}

// The dieline's name as a folder name on every system: no separators, no characters Windows
// refuses, no control characters, no blanks or dots at its ends.
QString folderNameOf(const QString &dielineName)
{
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    QString name;
    // Replacing comes before trimming, so a leading tab turns into "_" and stays, while leading
    // spaces and dots go. " Box: 4/5. " becomes "Box_ 4_5", and "..", with nothing left, becomes
    // "Package".
    for (const QChar c : dielineName)
        name += kRefused.contains(c) || c.category() == QChar::Other_Control ? QLatin1Char('_') : c;
    while (!name.isEmpty() && (name.front().isSpace() || name.front() == QLatin1Char('.')))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back().isSpace() || name.back() == QLatin1Char('.')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Package") : name;
}

} // namespace

PackageDataProvider::PackageDataProvider()
    : IDielineDataProvider(QStringLiteral("Package folder"))
{ }

PackageDataProvider::~PackageDataProvider() = default;

QVariantList PackageDataProvider::connections(eDirection)
{
    QVariantList list;
    // The two entries have the same name and differ only in the address prefix given to
    // makeDielineId.
    for (int prefix = 0; prefix < 2; ++prefix) {
        list.append(QVariantMap {
            { QStringLiteral("uri"), makeDielineId(eProviderType::Package, {}, prefix) },
            { QStringLiteral("name"), QStringLiteral("Local package") } });
    }
    return list;
}

bool PackageDataProvider::isValidId(const DielineId &) { return true; }

QString PackageDataProvider::dielineName(const std::shared_ptr<Dieline> &dieline)
{
    if (!dieline)
        return QString();
    // cleanPath drops a trailing separator, which would leave an empty file name.
    const QString path = QDir::fromNativeSeparators(dielineIdToPath(dieline->url()));
    // For "/boxes/mailer/" the cleaned path is "/boxes/mailer" and the name "mailer".
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

void PackageDataProvider::load(
    const DielineId &id, app::model::QuorvelElement *, dieline_pulled_func pulled)
{
    if (pulled)
        pulled(std::make_shared<PackageDieline>(id), std::string());
}

bool PackageDataProvider::isEnabled() { return true; }

bool PackageDataProvider::canSave() { return true; }

void PackageDataProvider::save(
    app::model::QuorvelElement *element, const DielineId &id, dieline_pushed_func pushed)
{
    Q_ASSERT_X(element, "PackageDataProvider::save", "pass the element to push");
    const QString folder = dielineIdToPath(id);
    const auto drawingStore = element->dieline();

    // A layout that cannot be made still leaves the artwork and its templates written; being
    // the first failure, it stays the answer. The files replace the old ones all together.
    toolbox::qt::files::FileSet files;
    // exportLayout catches its own exceptions and returns them as a result, so the steps below
    // still run after a failed layout.
    std::shared_ptr<aux::Result> result = exportLayout(folder, *drawingStore, files);
    try {
        QJsonObject params;
        writeSideImages(folder, *element, *element->materialFront(), QStringLiteral("front"),
            params, 0, false, files);
        // The front is always written. The back files are removed when the element has no
        // backside, yet its colours still go into params.json.
        writeSideImages(folder, *element, *element->materialBack(), QStringLiteral("back"), params,
            1, !element->get_backside(), files);
        addFile(files, joinPath(folder, QStringLiteral("params.json")),
            QJsonDocument(params).toJson(QJsonDocument::Indented));
        addFile(files, joinPath(folder, QStringLiteral("readme.txt")),
            aux::readFile(QStringLiteral(":/file-package-readme.txt")));
        // Last in the block, so an exception from encoding an image or reading the readme skips
        // the commit.
        files.commit();
    } catch (const std::exception &error) {
        const QString message = messageOf(error);
        toolbox::logger::warningLine() << "File package push failed: " << message;
        // An unwritten parameter or image file would load back as other data than pushed.
        if (result->ok())
            result = aux::makeResult(translate(kContext, "Failed to save file package"), message);
    }
    // Outside the try block, so an exception thrown by the callback is not reported as a failed
    // save.
    if (pushed)
        pushed(result);
}

QString PackageDataProvider::newPackageFolder(const QString &parent, const QString &dielineName)
{
    const QDir folder(parent);
    const QString name = folderNameOf(dielineName);
    // With "Box" and "Box 2" taken, n = 0 and n = 1 give no value and n = 2 gives "Box 3". No
    // folder is created, so the name is free only as of this check.
    const QString path = toolbox::qt::files::firstFreeName(
        folder.filePath(name), [&](int n) -> std::optional<QString> {
            // The first taken name is followed by "<name> 2".
            const QString candidate
                = folder.filePath(n == 0 ? name : QStringLiteral("%1 %2").arg(name).arg(n + 1));
            if (toolbox::qt::files::nameIsTaken(candidate))
                return std::nullopt;
            return candidate;
        });
    return QDir::toNativeSeparators(path);
}

std::shared_ptr<aux::Result> PackageDataProvider::exportLayout(const QString &folder,
    const app::model::DieDrawing &drawingStore, toolbox::qt::files::FileSet &files)
{
    try {
        // The marker names are read for each export, so changed settings apply from the next push.
        const QByteArray svg = svg::exportLayout(drawingStore.dieline(), markerNamesFromSettings());
        addFile(files, joinPath(folder, QStringLiteral("layout.svg")), svg);
    } catch (const std::exception &error) {
        const QString message = messageOf(error);
        toolbox::logger::warningLine() << "File package layout export failed: " << message;
        return aux::makeResult(translate(kContext, "Failed to export SVG file"), message);
    }
    return std::make_shared<aux::Result>();
}

void PackageDataProvider::writeSideImages(const QString &folder,
    app::model::QuorvelElement &element, const app::model::Material &material, const QString &side,
    QJsonObject &params, int sideIndex, bool remove, toolbox::qt::files::FileSet &files)
{
    const auto drawingStore = element.dieline();
    const QSize size = canvasPixels(*drawingStore);

    // A side without artwork gets a blank picture of canvas size, something to paint on in another
    // program. When the side is to be removed or the canvas is empty, the bytes stay empty.
    QByteArray rgb;
    if (const auto image = material.rgbImage())
        rgb = image->pngData();
    else if (!remove && !size.isEmpty())
        rgb = pngBytes(aux::blankImage(size.width(), size.height())); // capped for huge canvases
    writeImageFile(folder, rgb, side + QStringLiteral("-rgb"), remove, files);
    params[side + QStringLiteral("-rgb-color")] = colorText(material.get_rgbTint());

    // No blank stands in for a missing foil mask: the bytes stay empty and an old "-foil.png" is
    // removed.
    QByteArray foil;
    if (const auto mask = material.foilMask())
        foil = mask->pngData();
    writeImageFile(folder, foil, side + QStringLiteral("-foil"), remove, files);
    params[side + QStringLiteral("-foil-tint")] = colorText(material.get_foilTint());

    QByteArray templ;
    if (!remove) {
        // The thumbnail goes through aux::blankImage too, so a huge canvas stays bounded.
        templ = pngBytes(aux::dielineThumbnail(drawingStore->dieline(), size, sideIndex == 1));
    }
    writeImageFile(folder, templ, side + QStringLiteral("-template"), remove, files);
}

void PackageDataProvider::writeImageFile(const QString &folder, const QByteArray &bytes,
    const QString &name, bool remove, toolbox::qt::files::FileSet &files)
{
    // For the name "back-rgb" this is "back-rgb.png" in the folder. The removal goes into the same
    // set as the writes, so it too waits for the commit in save.
    const QString path = joinPath(folder, name + QStringLiteral(".png"));
    // A stale image left behind would be loaded back as this side's artwork.
    if (remove || bytes.isEmpty())
        files.remove(path);
    else
        addFile(files, path, bytes);
}

} // namespace app::dieline::package
