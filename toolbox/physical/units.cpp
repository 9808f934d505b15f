#include "toolbox/physical/units.h"

#include "toolbox/error/exception.h"

#include <QtGlobal>

#include <array>

namespace toolbox::physical::units {
namespace {

using ConversionTable = std::array<std::array<long double, kLengthUnitCount>, kLengthUnitCount>;

void checkUnit(int unit)
{
    if (unit < 0 || unit >= kLengthUnitCount)
        throw error::exception("Unknown length unit " + std::to_string(unit));
}

// Each factor from a larger to a smaller unit is how many of the smaller make one of the
// larger, from the sizes of `kPerInch`; each reverse factor is derived from its factor, so
// converting there and back returns the value.
ConversionTable buildConversionTable()
{
    ConversionTable table;
    for (auto &row : table)
        row.fill(1.0L);
    for (int larger = 0; larger < kLengthUnitCount; ++larger) {
        for (int smaller = 0; smaller < kLengthUnitCount; ++smaller) {
            if (kPerInch[larger] < kPerInch[smaller]) {
                const double factor = kPerInch[smaller] / kPerInch[larger];
                table[larger][smaller] = factor;
                table[smaller][larger] = 1.0L / static_cast<long double>(factor);
            }
        }
    }
    return table;
}

// By `length`. The coarse units show one decimal more and step by a tenth. The short names are
// shown translated in the context "Units".
constexpr sUnitInfo kUnits[kLengthUnitCount] = {
    { Points, QT_TRANSLATE_NOOP("Units", "pt"), "points", 2, 1.0, pointsPer(Points) },
    { Millimeters, QT_TRANSLATE_NOOP("Units", "mm"), "millimeters", 2, 1.0,
        pointsPer(Millimeters) },
    { Centimeters, QT_TRANSLATE_NOOP("Units", "cm"), "centimeters", 3, 0.1,
        pointsPer(Centimeters) },
    { Inches, QT_TRANSLATE_NOOP("Units", "in"), "inches", 3, 0.1, pointsPer(Inches) },
};

} // namespace

const sUnitInfo &unitInfo(int unit)
{
    checkUnit(unit);
    return kUnits[unit];
}

std::string lengthToString(length unit) { return unitInfo(unit).name; }

length parseUnits(const std::string &name)
{
    for (const sUnitInfo &info : kUnits) {
        if (name == info.name || name == info.longName)
            return info.unit;
    }
    throw error::exception("Incorrect size units specified (" + name + ")");
}

long double getConversion(int from, int to)
{
    static const ConversionTable kTable = buildConversionTable();
    checkUnit(from);
    checkUnit(to);
    return kTable[from][to];
}

std::vector<length> getBestConversionSource(int target)
{
    static const std::vector<length> kSources[kLengthUnitCount] = {
        { Inches, Centimeters, Millimeters }, // into pt
        { Centimeters, Points, Inches }, // into mm
        { Millimeters, Points, Inches }, // into cm
        { Points, Centimeters, Millimeters }, // into in
    };
    checkUnit(target);
    return kSources[target];
}

} // namespace toolbox::physical::units
