/*
 * Builds the element that a pulled dieline will live in. Its settings come from one of two
 * sources: the element being updated, copied property by property, or the stored paper defaults,
 * each checked or given a fallback. The dieline's own parameters are applied last, on top of
 * either source.
 */
#include "app/dieline/ElementStore.h"

#include "app/common/FileUtils.h"
#include "app/common/Settings.h"
#include "app/dieline/Dieline.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"

#include <QMetaProperty>

#include <cmath>
#include <limits>

namespace app::dieline {

namespace {

using app::model::Material;
using app::model::QuorvelElement;

constexpr float kDefaultThickness = 4.535f; // points
const char *const kDefaultSideTint = "#fde5bd";

// The data properties a pull carries over from the element it updates, in copy order.
const char *const kCopiedProperties[] = { "name", "visible", "transform", "thickness",
    "sideResourceName", "sideTintColor", "flute", "backside", "highQualityArtwork", "engine" };

// Copies tint values between the two materials, so that each element keeps its own Material
// object. Nothing happens if either side has none.
void copyTints(const std::shared_ptr<Material> &from, const std::shared_ptr<Material> &to)
{
    if (!from || !to)
        return;
    to->set_rgbTint(from->get_rgbTint());
    to->set_foilTint(from->get_foilTint());
}

void copyMeta(const QObject *from, QObject *to)
{
    if (!from || !to)
        return;
    // Only the properties the meta class itself declares: objectName is not ours to copy.
    const QMetaObject *meta = from->metaObject();
    // Starting at propertyOffset leaves out what base classes declare. The properties come from
    // the source's class, so both objects must be of the same class for the writes to take effect.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isWritable())
            property.write(to, property.read(from));
    }
}

void copySettings(const QuorvelElement &element, QuorvelElement &store)
{
    // Values travel by property name, so a name added to the list is copied without further code
    // here. Tints and meta data are separate objects and need their own copies below.
    for (const char *key : kCopiedProperties) {
        const QString name = QString::fromLatin1(key);
        store.set_dataProperty(name, element.get_dataProperty(name));
    }
    copyTints(element.materialFront(), store.materialFront());
    copyTints(element.materialBack(), store.materialBack());
    copyMeta(element.meta(), store.meta());
}

// A stored thickness that is no positive finite number would reach the fold engine as such;
// the default serves instead.
double defaultThickness(const Settings &settings)
{
    // Read at double width: Qt's conversion to float compares the value with the float range,
    // which traps on NaN.
    bool ok = false;
    const double value
        = settings.get(QStringLiteral("DefaultPaperThickness"), double(kDefaultThickness))
              .toDouble(&ok);
    // The upper bound keeps the narrowing below within range: a stored 1e39 is a finite double but
    // exceeds the largest float, about 3.4e38, so 4.535 is used.
    if (!ok || !std::isfinite(value) || value < 0.0
        || value > double(std::numeric_limits<float>::max()))
        return static_cast<double>(kDefaultThickness);
    // Rounds to float precision, so a stored 4.535 gives the same thickness as the built-in float
    // default.
    return static_cast<double>(static_cast<float>(value));
}

QColor defaultSideTint(const Settings &settings)
{
    const QColor colour(
        settings.get(QStringLiteral("DefaultPaperSideTint"), QString::fromLatin1(kDefaultSideTint))
            .toString());
    // Text that QColor cannot parse, an empty setting included, gives the built-in tint.
    return colour.isValid() ? colour : QColor(QString::fromLatin1(kDefaultSideTint));
}

quorvel::PaperFluteSimulation defaultFlute(const Settings &settings)
{
    // The position in this list is cast to the enum value, so the order must match
    // PaperFluteSimulation: "Vertical" becomes 2.
    static const QStringList names
        = { QStringLiteral("Off"), QStringLiteral("Horizontal"), QStringLiteral("Vertical") };
    const QString text
        = settings.get(QStringLiteral("DefaultPaperFluteDirection"), QStringLiteral("Horizontal"))
              .toString();
    const int index = names.indexOf(text);
    // A missing setting reads as "Horizontal", but a stored text outside the list gives index -1
    // and so value 0, the place of "Off".
    return static_cast<quorvel::PaperFluteSimulation>(index < 0 ? 0 : index);
}

void applyPaperDefaults(QuorvelElement &store)
{
    const auto settings = app::settings();
    store.set_thickness(
        toolbox::paper::universal_t(defaultThickness(*settings), toolbox::physical::units::Points));
    store.set_sideResourceName(
        settings->get(QStringLiteral("DefaultPaperSideImage"), aux::defaultSideImage()).toString());
    store.set_sideTintColor(defaultSideTint(*settings));
    store.set_flute(defaultFlute(*settings));
}

} // namespace

std::shared_ptr<QuorvelElement> makeElementStore(
    Dieline &dieline, app::model::QuorvelDocument *document, QuorvelElement *element)
{
    Q_ASSERT_X(document, "makeElementStore", "pass the document the store belongs to");
    const auto store = app::model::createQuorvelElement(document);
    // Declared outside the branch so that the silencer, taken only for an update, lives until the
    // function returns and also spans applyParameters.
    std::shared_ptr<toolbox::qt::model::silencer> quiet;
    if (element) {
        quiet = document->silencer();
        copySettings(*element, *store);
    } else {
        applyPaperDefaults(*store);
    }
    // Must follow both branches: run earlier, whatever it sets could be overwritten by the copied
    // settings or the defaults.
    dieline.applyParameters(store);
    return store;
}

} // namespace app::dieline
