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

// Only the larger-to-smaller factors are listed; each reverse factor is derived from its
// factor, so converting there and back returns the value.
ConversionTable buildConversionTable()
{
    struct Factor
    {
        length from;
        length to;
        double factor;
    };
    static constexpr Factor kFactors[] = {
        { Millimeters, Points, kPointsPerCentimeter / 10.0 },
        { Centimeters, Points, kPointsPerCentimeter },
        { Inches, Points, kPointsPerInch },
        { Centimeters, Millimeters, 10.0 },
        { Inches, Millimeters, 25.4 },
        { Inches, Centimeters, kCentimetersPerInch },
    };

    ConversionTable table;
    for (auto &row : table)
        row.fill(1.0L);
    for (const Factor &f : kFactors) {
        table[f.from][f.to] = f.factor;
        table[f.to][f.from] = 1.0L / static_cast<long double>(f.factor);
    }
    return table;
}

// By `length`. The coarse units show one decimal more and step by a tenth. The short names are
// shown translated in the context "Units".
constexpr sUnitInfo kUnits[kLengthUnitCount] = {
    { Points, QT_TRANSLATE_NOOP("Units", "pt"), "points", 2, 1.0, 1.0 },
    { Millimeters, QT_TRANSLATE_NOOP("Units", "mm"), "millimeters", 2, 1.0,
        kPointsPerCentimeter / 10.0 },
    { Centimeters, QT_TRANSLATE_NOOP("Units", "cm"), "centimeters", 3, 0.1, kPointsPerCentimeter },
    { Inches, QT_TRANSLATE_NOOP("Units", "in"), "inches", 3, 0.1, kPointsPerInch },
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
