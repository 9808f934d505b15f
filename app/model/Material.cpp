/*
 * Holds the two images as sub-models and the two tints as plain values of the store. The
 * constructor registers them with no image and white, the getters convert the stored variants back
 * to typed values, and the setters write through the store. The image setters compare with the
 * held store first, while the tint setters pass each value straight on.
 */
#include "app/model/Material.h"

#include "app/model/PropertyAccessors.h"

namespace app::model {
namespace {

using toolbox::qt::model::ImageObject;
using toolbox::qt::model::ImageObjectPtr;

const QString kRgbImage = QStringLiteral("rgbImage");
const QString kRgbTint = QStringLiteral("rgbTint");
const QString kFoilMask = QStringLiteral("foilMask");
const QString kFoilTint = QStringLiteral("foilTint");

} // namespace

Material::Material(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    // A null store wrapped in a variant, so that both properties hold the sub-model kind from the
    // start.
    const QVariant noImage = toolbox::qt::model::variantFromStore(nullptr);
    const QColor white(Qt::white);
    registerDataProperty("rgbImage", noImage, boundNone(), boundNone(), Submodel);
    registerDataProperty("rgbTint", white, boundNone(), boundNone(), Value);
    registerDataProperty("foilMask", noImage, boundNone(), boundNone(), Submodel);
    registerDataProperty("foilTint", white, boundNone(), boundNone(), Value);
}

Material::~Material() = default;

ImageObjectPtr Material::rgbImage() const { return submodel<ImageObject>("rgbImage"); }

void Material::set_rgbImage(const ImageObjectPtr &image)
{
    // A sub-model assignment always records a step, even of the store already held.
    if (image == rgbImage())
        return;
    set_dataProperty(kRgbImage, toolbox::qt::model::variantFromStore(image));
}

ImageObjectPtr Material::foilMask() const { return submodel<ImageObject>("foilMask"); }

void Material::set_foilMask(const ImageObjectPtr &mask)
{
    // Compares the pointers, not the pixels: another store with an equal picture is still
    // assigned.
    if (mask == foilMask())
        return;
    set_dataProperty(kFoilMask, toolbox::qt::model::variantFromStore(mask));
}

// An invalid QColor comes back when the stored value cannot be read as a colour.
QColor Material::get_rgbTint() const { return propertyAsColor(*this, kRgbTint); }

void Material::set_rgbTint(const QColor &tint) { set_dataProperty(kRgbTint, tint); }

QColor Material::get_foilTint() const { return propertyAsColor(*this, kFoilTint); }

void Material::set_foilTint(const QColor &tint) { set_dataProperty(kFoilTint, tint); }

} // namespace app::model
