/*
 * Turns a package folder, with its SVG layout, parameter file and up to four side images, into the
 * store of one element. createElement drives the work: the layout is imported first, and only when
 * that succeeds does the element store receive the drawing and then the front and back materials.
 * The parameters are read once and handed to both sides. Standard exceptions raised on the way
 * become failure results, so callers look at the returned pair instead of catching.
 */
#include "app/dieline/package/PackageDieline.h"

#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/common/Result.h"
#include "app/dieline/ElementStore.h"
#include "app/dieline/ProviderResult.h"
#include "app/dieline/package/MarkerNamesFromSettings.h"
#include "app/dieline/svg/SvgImport.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/images/ImageReading.h"
#include "translation/translate.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

namespace app::dieline::package {

namespace {

const char *const kContext = "File Package";
const QString kLayout = QStringLiteral("layout.svg");
const QString kParams = QStringLiteral("params.json");

// The image file of `name` ("front-rgb", "back-foil", ...) in `folder`.
QString imagePath(const QString &folder, const QString &name)
{
    // readFiles and loadImageFile both build their paths here, which keeps the list of files in
    // step with what is loaded: "front-rgb" in "/p" gives "/p/front-rgb.png".
    return QDir(folder).filePath(name + QStringLiteral(".png"));
}

// The application's own Exception hands over its text through message(); for other exceptions
// there is just what(), a byte string that has to be converted.
QString messageOf(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        return own->message();
    return qstringFromStdString(error.what());
}

} // namespace

PackageDieline::PackageDieline(const DielineId &id)
    : Dieline(id)
{ }

PackageDieline::~PackageDieline() = default;

ElementResult PackageDieline::createElement(
    app::model::QuorvelDocument *document, app::model::QuorvelElement *element)
{
    Q_ASSERT_X(document, "PackageDieline::createElement", "pass the document to build in");
    // Must stay a named local: it then lives until the function returns, on the error paths too,
    // while an unnamed result would be destroyed at the end of this statement.
    const auto quiet = document->silencer();
    const QString folder = dielineIdToPath(url());

    // A null store marks failure. Returning ahead of makeElementStore means that a layout that
    // does not import never touches the element.
    const sLayout layout = importLayout(folder, document);
    if (!layout.store)
        return { nullptr, layout.error };

    try {
        const auto store = makeElementStore(*this, document, element);
        store->set_dataProperty(
            QStringLiteral("dieline"), toolbox::qt::model::variantFromStore(layout.store));

        // Unlike an absent image, an unreadable params.json throws and so fails the whole pull.
        // One that is not a JSON object has no members, and both sides keep their default tints.
        const QJsonObject params = readParams(folder);
        store->set_dataProperty(QStringLiteral("materialFront"),
            toolbox::qt::model::variantFromStore(
                readSideMaterial(folder, document, QStringLiteral("front"), params)));
        store->set_dataProperty(QStringLiteral("materialBack"),
            toolbox::qt::model::variantFromStore(
                readSideMaterial(folder, document, QStringLiteral("back"), params)));
        return { store, nullptr };
    } catch (const std::exception &error) {
        // The pull answers with its failure rather than throwing past the manager.
        const QString message = messageOf(error);
        toolbox::logger::warningLine() << "File package pull failed: " << message;
        return { nullptr,
            aux::makeResult(translate(kContext, "Failed to load file package"), message) };
    }
}

PackageDieline::sLayout PackageDieline::importLayout(
    const QString &folder, app::model::QuorvelDocument *document)
{
    try {
        const QString path = QDir(folder).filePath(kLayout);
        const QByteArray bytes = aux::readFile(path);
        auto drawing = std::make_shared<quorvel::DieDrawing>();
        // The svg:: prefix is needed, as the bare name would find this member function with its
        // other arguments. The import fills a detached drawing, so a layout that throws never gets
        // as far as creating a store in the document.
        svg::importLayout(bytes, markerNamesFromSettings(), *drawing, path);
        const auto store = toolbox::qt::model::create<app::model::DieDrawing>(document);
        store->setDieline(drawing);
        return { store, nullptr };
    } catch (const std::exception &error) {
        const QString message = messageOf(error);
        toolbox::logger::warningLine() << "File package layout import failed: " << message;
        return { nullptr,
            aux::makeResult(translate(kContext, "Failed to import SVG file"), message) };
    }
}

QJsonObject PackageDieline::readParams(const QString &folder)
{
    // Malformed text does not throw: fromJson() gives a null document, whose object() is empty.
    return QJsonDocument::fromJson(aux::readFile(QDir(folder).filePath(kParams))).object();
}

QStringList PackageDieline::readFiles(const QString &folder)
{
    QStringList files;
    // The order is fixed: layout, parameters, front-rgb, front-foil, back-rgb, back-foil, with
    // missing files left out.
    for (const QString &name : { kLayout, kParams }) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path))
            files.append(path);
    }
    for (const char *side : { "front", "back" }) {
        for (const char *kind : { "-rgb", "-foil" }) {
            const QString path = imagePath(folder, QLatin1String(side) + QLatin1String(kind));
            if (QFileInfo::exists(path))
                files.append(path);
        }
    }
    return files;
}

std::shared_ptr<app::model::Material> PackageDieline::readSideMaterial(const QString &folder,
    app::model::QuorvelDocument *document, const QString &side, const QJsonObject &params)
{
    const auto material = toolbox::qt::model::create<app::model::Material>(document);
    // An absent file passes a null image here, and the material is still returned.
    material->set_rgbImage(loadImageFile(folder, document, side + QStringLiteral("-rgb")));
    material->set_foilMask(loadImageFile(folder, document, side + QStringLiteral("-foil")));

    // A missing or unreadable colour keeps the material's default tint: an invalid colour
    // would paint the side in no defined colour at all.
    const QColor rgbTint(params.value(side + QStringLiteral("-rgb-color")).toString());
    // For "front" the two keys are "front-rgb-color" and "front-foil-tint"; note the different
    // endings. A missing key gives an empty string, and that an invalid QColor.
    if (rgbTint.isValid())
        material->set_rgbTint(rgbTint);
    const QColor foilTint(params.value(side + QStringLiteral("-foil-tint")).toString());
    if (foilTint.isValid())
        material->set_foilTint(foilTint);
    return material;
}

std::shared_ptr<toolbox::qt::model::ImageObject> PackageDieline::loadImageFile(
    const QString &folder, app::model::QuorvelDocument *document, const QString &name)
{
    const QString path = imagePath(folder, name);
    if (!QFileInfo::exists(path))
        return nullptr;
    // A file that does not decode still gives a store, holding an empty image; one whose header
    // declares too many pixels refuses the package.
    QImage decoded;
    try {
        decoded = toolbox::qt::images::load(path);
    } catch (const toolbox::qt::images::ImageTooLarge &tooLarge) {
        throw LoadingException(tooLarge.message());
    }
    const auto image
        = std::make_shared<toolbox::qt::model::ImageObject>(document, std::move(decoded));
    // Registration follows decoding, so an image refused for its size is never registered.
    document->registerStore(image);
    return image;
}

} // namespace app::dieline::package
