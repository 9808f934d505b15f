#pragma once

#include "toolbox/physical/units.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

class QString;

namespace toolbox::physical {

// A length with one slot per unit (pt, mm, cm, in, indexed by `units::length`); NaN marks an
// unset slot. With `Multi` false the length is exclusive: it holds one value, in the unit it
// was entered in. With `Multi` true any set of slots may hold values. A plain value, safe to
// read from several threads at once: comparing and converting never write to it.
template <typename T, bool Multi> struct multi_unit
{
    static constexpr T kUnset = std::numeric_limits<T>::quiet_NaN();

    // The unit set last, or units::kNoUnit.
    std::int32_t units = units::kNoUnit;
    T values[units::kLengthUnitCount] = { kUnset, kUnset, kUnset, kUnset };

    multi_unit() = default;
    multi_unit(T value, units::length unit) { setValue(value, unit); }

    // An exclusive length drops the values of the other units.
    void setValue(T value, units::length unit)
    {
        if constexpr (!Multi) {
            for (T &slot : values)
                slot = kUnset;
        }
        values[unit] = value;
        units = unit;
    }

    bool hasValueIn(int unit) const
    {
        return unit >= 0 && unit < units::kLengthUnitCount && !std::isnan(values[unit]);
    }

    bool isEmpty() const
    {
        for (T slot : values) {
            if (!std::isnan(slot))
                return false;
        }
        return true;
    }

    // The length in `unit`: its own slot, else a conversion of another slot; NaN when there is
    // nothing to convert.
    T valueIn(int unit) const
    {
        if (unit < 0 || unit >= units::kLengthUnitCount)
            return kUnset;
        if (hasValueIn(unit))
            return values[unit];
        if constexpr (Multi) {
            for (units::length source : units::getBestConversionSource(unit)) {
                if (hasValueIn(source))
                    return values[source] * units::getConversion(source, unit);
            }
            return kUnset;
        } else {
            if (!hasValueIn(units))
                return kUnset;
            return values[units] * units::getConversion(units, unit);
        }
    }

    // Applies `predicate` to the values both lengths hold in the same unit: false as soon as it
    // fails for pt, mm or cm, its result for inches. With no common unit, both are converted
    // into a's unit. An empty length compares false with anything.
    template <typename Predicate>
    static bool compare(const multi_unit &a, const multi_unit &b, Predicate predicate)
    {
        if (a.isEmpty() || b.isEmpty())
            return false;
        bool compared = false;
        for (int unit : { units::Points, units::Millimeters, units::Centimeters }) {
            if (a.hasValueIn(unit) && b.hasValueIn(unit)) {
                if (!predicate(a.values[unit], b.values[unit]))
                    return false;
                compared = true;
            }
        }
        if (a.hasValueIn(units::Inches) && b.hasValueIn(units::Inches))
            return predicate(a.values[units::Inches], b.values[units::Inches]);
        if (compared)
            return true;

        // Locals, not slots of the operands: other threads may be reading them.
        const T left = a.valueIn(a.units);
        const T right = b.valueIn(a.units);
        if (std::isnan(left) || std::isnan(right))
            return false;
        return predicate(left, right);
    }

    bool operator<(const multi_unit &other) const { return compare(*this, other, std::less<T>()); }

    // Exclusive lengths are equal when both are empty or they hold the same length. Multi-unit
    // lengths are equal slot by slot, ignoring `units`.
    bool operator==(const multi_unit &other) const
    {
        if constexpr (Multi) {
            for (int unit = 0; unit < units::kLengthUnitCount; ++unit) {
                if (hasValueIn(unit) != other.hasValueIn(unit))
                    return false;
                if (hasValueIn(unit) && values[unit] != other.values[unit])
                    return false;
            }
            return true;
        } else {
            if (isEmpty() && other.isEmpty())
                return true;
            return compare(*this, other, std::equal_to<T>());
        }
    }

    bool operator!=(const multi_unit &other) const { return !(*this == other); }
};

// The text form, also the form saved in documents: "12.5_mm" for an exclusive length,
// "2_pt;5_mm;1_in" for a multi-unit one, "null" for an empty one. Six significant digits.
template <typename T, bool Multi> QString multiUnitToString(const multi_unit<T, Multi> &value);

// Reads the text form; a bare number is points. Throws std::runtime_error for an unknown unit,
// a bare part that is not a number, or several parts for an exclusive length.
template <typename MultiUnit> MultiUnit multiUnitFromString(const QString &text);

} // namespace toolbox::physical
