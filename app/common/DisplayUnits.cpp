#include "app/common/DisplayUnits.h"

namespace aux {

namespace {

struct sUnit
{
    const char *key;
    double points; // per unit
};

constexpr sUnit kUnits[] = { { "in", 72.0 }, { "cm", 28.3465 }, { "mm", 2.83465 }, { "pt", 1.0 } };
constexpr int kPointsIndex = 3;
constexpr double kPointsPerCentimeter = 28.3465;
constexpr double kPointsPerMillimeter = 2.83465;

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
