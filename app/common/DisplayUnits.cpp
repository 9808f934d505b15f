/*
 * Maps a unit index to its name, key and points factor, with keys and factors in one table and the
 * names in a separate string that must keep the same order.
 */
#include "app/common/DisplayUnits.h"

#include "toolbox/physical/units.h"

namespace aux {

namespace {

namespace units = toolbox::physical::units;

struct sUnit
{
    const char *key;
    units::length unit;
};

constexpr sUnit kUnits[] = { { "in", units::Inches }, { "cm", units::Centimeters },
    { "mm", units::Millimeters }, { "pt", units::Points } };
constexpr int kPointsIndex = 3;

const sUnit &unit(int index)
{
    // Index -1 or 4 fails the range check and becomes 3, so the table is not read outside its
    // bounds.
    return kUnits[index >= 0 && index <= kPointsIndex ? index : kPointsIndex];
}

} // namespace

QStringList unitNames()
{
    return QStringLiteral("Inches;Centimeters;Millimeters;Points").split(QLatin1Char(';'));
}

double unitToPoints(int index) { return units::pointsPer(unit(index).unit); }

QString unitKey(int index) { return QString::fromLatin1(unit(index).key); }

double pointsToCentimeters(double value) { return value / units::kPointsPerCentimeter; }

double millimetersToPoints(double value) { return value * units::pointsPer(units::Millimeters); }

} // namespace aux
