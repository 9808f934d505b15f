#include "app/common/DisplayUnits.h"

#include "toolbox/physical/units.h"

namespace aux {

namespace {

using toolbox::physical::units::kPointsPerCentimeter;
using toolbox::physical::units::kPointsPerInch;

struct sUnit
{
    const char *key;
    double points; // per unit
};

constexpr double kPointsPerMillimeter = kPointsPerCentimeter / 10.0;
constexpr sUnit kUnits[] = { { "in", kPointsPerInch }, { "cm", kPointsPerCentimeter },
    { "mm", kPointsPerMillimeter }, { "pt", 1.0 } };
constexpr int kPointsIndex = 3;

const sUnit &unit(int index)
{
    return kUnits[index >= 0 && index <= kPointsIndex ? index : kPointsIndex];
}

} // namespace

QStringList unitNames()
{
    return QStringLiteral("Inches;Centimeters;Millimeters;Points").split(QLatin1Char(';'));
}

double unitToPoints(int index) { return unit(index).points; }

QString unitKey(int index) { return QString::fromLatin1(unit(index).key); }

double pointsToCentimeters(double value) { return value / kPointsPerCentimeter; }

double millimetersToPoints(double value) { return value * kPointsPerMillimeter; }

} // namespace aux
