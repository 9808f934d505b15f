/*
 * Turns captured board materials and dieline line styles into glTF material records and PNG bytes,
 * each addressed by its position in a vector. materialIndex and lineMaterialIndex look in their
 * caches first and append a record on a miss; materialIndex sends its pictures through
 * embedTexture and keeps the returned image index in the record. The vectors only grow, so an
 * index once handed out stays valid. Board and line records share one vector and therefore one
 * range of indices.
 */
#include "app/exporter/GlbMaterials.h"

#include "app/common/ColorSpaceConverter.h"
#include "app/exporter/ExportFunctions.h"
#include "app/exporter/TextureFiles.h"
#include "toolbox/qt/files/FreeNames.h"
#include "toolbox/qt/model/ImageObject.h"

#include <QBuffer>
#include <QColorSpace>
#include <QVector3D>

#include <algorithm>

namespace app::exporter {

namespace {

// The fixed first eight bytes of a PNG stream. An empty `encoded` fails the test against them, so
// embedTexture's default argument leads to encoding.
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

} // namespace

GlbMaterials::GlbMaterials(const QVariantMap &options, int maxTextureSize)
    : m_options(options)
    , m_maxTextureSize(maxTextureSize)
{ }

int GlbMaterials::materialIndex(
    const MaterialCaptureConstPtr &material, const QString &name, bool side)
{
    // The key is the address: equal materials in separate objects get separate records, and the
    // caller must keep each material alive while this object is in use, or a new one at a freed
    // address would get the old record. On a hit `name` and `side` are ignored; those of the first
    // call stand.
    if (auto found = m_materialIndex.find(material.get()); found != m_materialIndex.end())
        return found->second;
    sRecord record;
    // With k records at most k names are taken, so k + 1 different candidates must include a free
    // one. If "Board" and "Board 1" exist, the next "Board" becomes "Board 2".
    const QString unique = toolbox::qt::files::firstFreeName(
        name,
        [&](int n) -> std::optional<QString> {
            const QString candidate = n == 0 ? name : QStringLiteral("%1 %2").arg(name).arg(n);
            if (nameTaken(candidate.toStdString()))
                return std::nullopt;
            return candidate;
        },
        int(m_records.size()) + 1);
    record.name = unique.toStdString();
    // glTF colour factors are linear, while the captured tint is not, hence the conversion.
    const QVector3D linear
        = ColorSpaceConverter::instance().toLinear(QVector3D(float(material->rgbTint.redF()),
            float(material->rgbTint.greenF()), float(material->rgbTint.blueF())));
    record.r = linear.x();
    record.g = linear.y();
    record.b = linear.z();
    QImage art = material->rgbImage;
    const QImage &foil = material->foilMask;
    // Foil without art is laid over white, so that white times the tint gives the plain board
    // colour between the foil areas.
    if (!foil.isNull() && art.isNull()) {
        art = QImage(foil.size(), QImage::Format_RGB32);
        art.fill(Qt::white);
    }
    if (art.isNull() || foil.isNull()) {
        if (!art.isNull())
            record.baseImage = embedTexture(art, material->rgbPng);
    } else {
        QImage colour(art.size(), QImage::Format_RGB32);
        QImage metal(art.size(), QImage::Format_RGB32);
        const QColor &tint = material->rgbTint;
        const QColor &foilTint = material->foilTint;
        for (int y = 0; y < art.height(); ++y) {
            for (int x = 0; x < art.width(); ++x) {
                const QColor a = art.pixelColor(x, y);
                // The mask's red channel is the foil share. It is read at the art's own pixel
                // position without scaling, and art pixels outside the mask count as bare board.
                const float m = foil.valid(x, y) ? float(foil.pixelColor(x, y).redF()) : 0.0f;
                const float n = 1.0f - m;
                auto mix = [&](qreal f, qreal c, qreal t) {
                    // Blends foil colour with tinted art by the foil share: with m 0.25, foil 0.8,
                    // art 0.4 and tint 0.5 the result is 0.2 + 0.15 = 0.35.
                    return std::clamp(float(f) * m + float(c * t) * n, 0.0f, 1.0f);
                };
                colour.setPixelColor(x, y,
                    QColor::fromRgbF(mix(foilTint.redF(), a.redF(), tint.redF()),
                        mix(foilTint.greenF(), a.greenF(), tint.greenF()),
                        mix(foilTint.blueF(), a.blueF(), tint.blueF())));
                // glTF reads roughness from green and metalness from blue, so m 0.25 is stored as
                // green 0.75 and blue 0.25.
                metal.setPixelColor(x, y,
                    QColor::fromRgbF(
                        0.0, std::clamp(1.0f - m, 0.0f, 1.0f), std::clamp(m, 0.0f, 1.0f)));
            }
        }
        record.baseImage = embedTexture(colour);
        record.metalImage = embedTexture(metal);
        // The tint is already in the pixels, and a factor other than 1 would apply it twice. The
        // metallic factor multiplies the texture, so its default of 0 would cancel the foil.
        record.r = record.g = record.b = 1.0f;
        record.metallic = 1.0f;
    }
    record.side = side;
    m_records.push_back(record);
    const int index = int(m_records.size() - 1);
    m_materialIndex[material.get()] = index;
    return index;
}

bool GlbMaterials::nameTaken(const std::string &name) const
{
    return std::any_of(
        m_records.begin(), m_records.end(), [&](const sRecord &r) { return r.name == name; });
}

int GlbMaterials::lineMaterialIndex(const std::string &name)
{
    if (auto found = m_lineMaterials.find(name); found != m_lineMaterials.end())
        return found->second;
    const bool cuts = name == "Cuts";
    sRecord record;
    record.name = name;
    const QVariant colourValue
        = m_options.value(cuts ? "Glb2dLinesCutsColor" : "Glb2dLinesCreasesColor");
    // A missing option does not convert to a colour, and a value that converts may still be
    // invalid; both end as black.
    QColor colour
        = colourValue.canConvert<QColor>() ? colourValue.value<QColor>() : QColor(Qt::black);
    if (!colour.isValid())
        colour = Qt::black;
    record.r = float(colour.redF());
    record.g = float(colour.greenF());
    record.b = float(colour.blueF());
    auto number = [&](const char *key) { return double(m_options.value(key, 1.0).toFloat()); };
    record.extras["linesWidth"] = number(cuts ? "Glb2dLinesCutWidth" : "Glb2dLinesCreaseWidth");
    record.extras["linesDashLength"] = number("Glb2dLinesCreaseDashLength");
    record.extras["linesGapLength"]
        = number(cuts ? "Glb2dLinesCreaseDashLength" : "Glb2dLinesCreaseGapLength");
    m_records.push_back(record);
    const int index = int(m_records.size() - 1);
    m_lineMaterials[name] = index;
    return index;
}

int GlbMaterials::embedTexture(QImage image, const QByteArray &encoded)
{
    if (image.isNull())
        return -1;
    // One image per picture, however many materials show it. Compared rather than hashed:
    // a canvas-sized picture rarely meets another of its size.
    for (const auto &[picture, index] : m_imageIndex) {
        if (samePicture(picture, image))
            return index;
    }
    // The picture is stored before scaling, so a later call compares against the full-size
    // original. The index is the slot about to be filled, which is why each path below must append
    // exactly one entry to m_images.
    m_imageIndex.emplace_back(image, int(m_images.size()));
    const int limit = std::clamp(m_maxTextureSize, 512, 16384);
    // The longer side becomes the limit and the other follows the aspect ratio: 8192 x 4096 with a
    // limit of 4096 becomes 4096 x 2048. A scaled picture no longer matches `encoded`, so those
    // bytes are used only in the other branch.
    if (std::max(image.width(), image.height()) > limit) {
        image = image.width() > image.height()
            ? image.scaledToWidth(limit, Qt::FastTransformation)
            : image.scaledToHeight(limit, Qt::FastTransformation);
    } else if (encoded.startsWith(kPngSignature) && !image.colorSpace().isValid()) {
        // Encoding a large canvas again would take as long as the first time. Bytes read with
        // a colour profile carry it, and are encoded again without.
        m_images.push_back(encoded);
        return int(m_images.size() - 1);
    }
    // Line art in greys (the dieline's own drawing) is encoded again as it was kept: the compact
    // encoder takes longer over a canvas-sized drawing than the fold took.
    if (image.format() == QImage::Format_Grayscale8 && !image.colorSpace().isValid()) {
        m_images.push_back(toolbox::qt::model::ImageObject::encodePng(
            image, toolbox::qt::model::ImageObject::ePngEffort::Fast));
        return int(m_images.size() - 1);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!withoutColourProfile(image).save(&buffer, "png"))
        png.clear();
    // Appended even when encoding failed, as empty bytes, because the index is already recorded
    // and later images must keep their positions.
    m_images.push_back(png);
    return int(m_images.size() - 1);
}

} // namespace app::exporter
