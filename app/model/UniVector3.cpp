/*
 * Stores three lengths as data properties, each with its own unit and optional bounds, and hands
 * them out either as unit-carrying values or as plain centimetre floats. NaN marks an absent
 * number in both directions: it becomes "none" on registration and comes back as NaN for a length
 * without a unit.
 */
#include "app/model/UniVector3.h"

#include "app/model/PropertyAccessors.h"

#include <cmath>

namespace app::model {
namespace {

using toolbox::paper::universal_t;
using toolbox::physical::units::Centimeters;

// Serves values and bounds alike, so a NaN maximum, for instance, leaves that side open.
QVariant lengthOrNone(double value, int unit)
{
    if (std::isnan(value))
        return toolbox::qt::model::DataStore::boundNone();
    return toolbox::paper::variantFromUniversal(
        universal_t(value, toolbox::physical::units::length(unit)));
}

float centimetres(const universal_t &value)
{
    // A centimetre figure already present is taken as it is, without conversion.
    if (value.hasValueIn(Centimeters))
        return float(value.values[Centimeters]);
    // Must precede the conversion below, which needs a unit to start from.
    if (value.units == toolbox::physical::units::kNoUnit)
        return std::numeric_limits<float>::quiet_NaN();
    return float(value.valueIn(Centimeters));
}

} // namespace

UniVector3::UniVector3(toolbox::qt::model::Document *doc, app::model::value_t x,
    app::model::value_t y, app::model::value_t z)
    : DataStore(doc)
{
    registerLength("x", x);
    registerLength("y", y);
    registerLength("z", z);
}

UniVector3::~UniVector3() = default;

// One unit applies to the value and both of its bounds.
void UniVector3::registerLength(const char *key, const value_t &v)
{
    registerDataProperty(key, lengthOrNone(v.value, v.unit), lengthOrNone(v.minimum, v.unit),
        lengthOrNone(v.maximum, v.unit), Value);
}

universal_t UniVector3::x() const { return propertyAsUniversal(*this, QStringLiteral("x")); }

universal_t UniVector3::y() const { return propertyAsUniversal(*this, QStringLiteral("y")); }

universal_t UniVector3::z() const { return propertyAsUniversal(*this, QStringLiteral("z")); }

void UniVector3::toCentimeters(float &x, float &y, float &z) const
{
    // The parameters hide the accessors of the same name, so the explicit this is required.
    x = centimetres(this->x());
    y = centimetres(this->y());
    z = centimetres(this->z());
}

} // namespace app::model
