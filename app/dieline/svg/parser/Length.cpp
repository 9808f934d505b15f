/*
 * Splits an SVG length into its number and unit, and converts physical units to points. The number
 * is cut with the scanner that path data uses, so both accept the same number syntax.
 */
#include "app/dieline/svg/parser/Length.h"

#include "app/dieline/svg/parser/NumberListParser.h"
#include "toolbox/physical/units.h"

#include <algorithm>

namespace svgparser {

std::optional<sLength> parseLength(const QString &text)
{
    const QString trimmed = text.trimmed();
    int pos = 0;
    const QString number = GetNumberText(trimmed, pos);
    const std::optional<double> value = toFiniteDouble(number);
    if (number.isEmpty() || !value)
        return std::nullopt;
    const QString unit = trimmed.mid(pos);
    // True for an empty unit as well, so "4" passes with no unit, while "4 mm" fails on the inner
    // space.
    const bool letters = std::all_of(unit.begin(), unit.end(),
        [](QChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
    if (!letters && unit != QLatin1String("%"))
        return std::nullopt;
    return sLength { *value, unit };
}

std::optional<double> pointsPerUnit(const QString &unit)
{
    namespace units = toolbox::physical::units;
    const QString name = unit.toLower();
    if (name == QLatin1String("pc"))
        return 12.0;
    // The name was lowered above, so a table entry matches only if its own name is lower case.
    for (int paperUnit = 0; paperUnit < units::kLengthUnitCount; ++paperUnit) {
        const units::sUnitInfo &info = units::unitInfo(paperUnit);
        if (name == QLatin1String(info.name))
            return info.pointsPerUnit;
    }
    return std::nullopt;
}

} // namespace svgparser
