/*
 * Converts lengths to and from text. Writing joins number and unit name with an underscore and
 * several values with semicolons; parsing splits at the same characters and stores each value
 * through setValue(). An empty length is "null" in both directions.
 */
#include "toolbox/physical/multi_unit.h"

#include "toolbox/error/exception.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace toolbox::physical {
namespace {

// 12.5 in millimeters gives "12.5_mm"; 1234567 is rounded to "1.23457e+06". The cast is needed
// because QString::number has no long double overload.
template <typename T> QString slotToString(T value, units::length unit)
{
    return QString::number(static_cast<double>(value), 'g', 6) + QLatin1Char('_')
        + QString::fromStdString(units::lengthToString(unit));
}

[[noreturn]] void throwUnparsable(const QString &text)
{
    throw error::exception(
        QCoreApplication::translate("Units", "multi_unit<> can not be parsed from string %1")
            .arg(text)
            .toStdString());
}

// Fills `result`, which starts empty.
template <typename T, bool Multi> void parseInto(const QString &text, multi_unit<T, Multi> &result)
{
    if (text == QLatin1String("null"))
        return;

    // Empty parts are dropped, so "12_mm;" is one part and valid for an exclusive length too. An
    // empty text, or semicolons alone, leaves the length empty.
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    if (!Multi && parts.size() > 1) {
        throw error::exception(QCoreApplication::translate(
            "Units", "multi_unit<> with 'exclusive' mode can not have more than one value, got %1")
                                   .arg(text)
                                   .toStdString());
    }

    // A bare number is a length in points; the whole text must read, so "12;" does not.
    if (parts.size() == 1 && !text.contains(QLatin1Char('_'))) {
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            throwUnparsable(text);
        result.setValue(number, units::Points);
        return;
    }

    // "3;5_mm" sets 3 points, then 5 millimeters, and `units` ends as millimeters, the unit of the
    // last part. When a unit occurs twice, the later value replaces the earlier one.
    for (const QString &part : parts) {
        const QStringList pieces = part.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        // Reached by a part made of underscores alone, which has no first piece to read.
        if (pieces.isEmpty())
            throwUnparsable(text);
        // Only a bare number must read; here an unreadable number is taken as 0.
        const double number = pieces[0].toDouble();
        const units::length unit
            = pieces.size() > 1 ? units::parseUnits(pieces[1].toStdString()) : units::Points;
        result.setValue(number, unit);
    }
}

} // namespace

template <typename T, bool Multi> QString multiUnitToString(const multi_unit<T, Multi> &value)
{
    if constexpr (Multi) {
        QStringList parts;
        // This fixed order decides the order of the parts, whatever order the values were set in.
        for (units::length unit :
            { units::Points, units::Millimeters, units::Centimeters, units::Inches }) {
            if (value.hasValueIn(unit))
                parts << slotToString(value.values[unit], unit);
        }
        if (parts.isEmpty())
            return QStringLiteral("null");
        QString text = parts.join(QLatin1Char(';'));
        // Without inches the text ends in a semicolon: 2 pt and 5 mm give "2_pt;5_mm;", while
        // adding 1 in gives "2_pt;5_mm;1_in". The parser skips the empty last part.
        if (!value.hasValueIn(units::Inches))
            text += QLatin1Char(';');
        return text;
    } else {
        // hasValueIn() also checks the range of `units`, so the index below is valid.
        if (!value.hasValueIn(value.units))
            return QStringLiteral("null");
        return slotToString(value.values[value.units], static_cast<units::length>(value.units));
    }
}

template <typename MultiUnit> MultiUnit multiUnitFromString(const QString &text)
{
    MultiUnit result;
    parseInto(text, result);
    return result;
}

// The template bodies are visible only here, so a length with another value type needs its own
// instantiations in this list, or its users will not link.
template QString multiUnitToString(const multi_unit<long double, false> &);
template QString multiUnitToString(const multi_unit<long double, true> &);
template multi_unit<long double, false> multiUnitFromString(const QString &);
template multi_unit<long double, true> multiUnitFromString(const QString &);

} // namespace toolbox::physical
