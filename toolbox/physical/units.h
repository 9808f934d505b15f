#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace toolbox::physical::units {

// Units of paper lengths. The values index the unit slots of `multi_unit` and are saved in
// documents, so they never change.
enum length : std::int32_t { Points = 0, Millimeters = 1, Centimeters = 2, Inches = 3 };

constexpr int kLengthUnitCount = 4;

// How many of each unit make an inch, by `length`: the one list of unit sizes that every
// conversion between lengths in the project reads (paper lengths, engine input, posed geometry,
// exports, display). An inch is 72 points, 25.4 mm and 2.54 cm.
constexpr double kPerInch[kLengthUnitCount] = { 72.0, 25.4, 2.54, 1.0 };

// The size of one `unit` in points.
constexpr double pointsPer(length unit) { return kPerInch[Points] / kPerInch[unit]; }

constexpr double kPointsPerInch = pointsPer(Inches);
constexpr double kPointsPerCentimeter = pointsPer(Centimeters);
// The unit of a length that was never set.
constexpr std::int32_t kNoUnit = 5;

// How a unit is named, read and shown: the one table that the stored "Units" setting, the file
// format, the value providers and the QML pages all read.
struct sUnitInfo
{
    length unit;
    const char *name; // the short name, also shown (translated in the context "Units")
    const char *longName; // the other spelling `parseUnits` takes
    int precision; // decimals shown
    double step; // what Up and Down add
    double pointsPerUnit;
};

// The row of `unit`; throws toolbox::error::exception for a value outside the enumeration.
const sUnitInfo &unitInfo(int unit);

// The short name: "pt", "mm", "cm" or "in".
std::string lengthToString(length unit);

// Accepts each unit's short and long name ("points", "pt", "millimeters", "mm", "centimeters",
// "cm", "in" and "inches"), exactly and case-sensitively. Throws std::runtime_error
// "Incorrect size units specified (<name>)".
length parseUnits(const std::string &name);

// Factor that turns a value in `from` into a value in `to`. Thread-safe.
long double getConversion(int from, int to);

// The units tried, in order, as the source of a conversion into `target`.
std::vector<length> getBestConversionSource(int target);

} // namespace toolbox::physical::units
