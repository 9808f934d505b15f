/*
 * Stores one path as a list of segment stores plus three plain values. The setters only hand their
 * value to the property system; validateItemType limits what the list accepts, and assignProperty
 * tidies a name on its way in.
 */
#include "app/model/Curve2d.h"

#include "app/model/CurveSegment2d.h"

namespace app::model {

namespace {

const QString kAngle = QStringLiteral("angle");
const QString kName = QStringLiteral("name");
const QString kAnimation = QStringLiteral("animation");

} // namespace

Curve2d::Curve2d(toolbox::qt::model::Document *doc)
    : SubmodelsList(doc)
{
    registerDataProperty("angle", 0.0, -180.0, 180.0, Value);
    registerDataProperty("name", QString(), boundNone(), boundNone(), Value);
    registerDataProperty("animation", QString(), boundNone(), boundNone(), Value);
}

Curve2d::~Curve2d() = default;

QString Curve2d::name() const { return get_dataProperty(kName).toString(); }

QString Curve2d::animation() const { return get_dataProperty(kAnimation).toString(); }

void Curve2d::set_angle(double angle) { set_dataProperty(kAngle, angle); }

void Curve2d::set_name(const QString &name) { set_dataProperty(kName, name); }

void Curve2d::set_animation(const QString &animation) { set_dataProperty(kAnimation, animation); }

// The cast gives null for a store of another class, so the result can be shorter than the item
// list and its indices need not match.
QList<std::shared_ptr<CurveSegment2d>> Curve2d::segments() const
{
    QList<std::shared_ptr<CurveSegment2d>> result;
    for (const QVariant &item : get_items()) {
        if (auto segment
            = std::dynamic_pointer_cast<CurveSegment2d>(toolbox::qt::model::storeFromVariant(item)))
            result.append(segment);
    }
    return result;
}

bool Curve2d::validateItemType(const toolbox::qt::model::DataStorePtr &item)
{
    // A null item fails the cast too and is refused.
    return dynamic_cast<const CurveSegment2d *>(item.get()) != nullptr;
}

bool Curve2d::assignProperty(const QString &key, sDataPropertyInfo &info, const QVariant &value)
{
    // Trimmed before the base class sees it: "  Lid " is stored as "Lid".
    if (key == kName)
        return SubmodelsList::assignProperty(key, info, value.toString().trimmed());
    return SubmodelsList::assignProperty(key, info, value);
}

} // namespace app::model
