/*
 * Checks the length types without Qt's variants: storing, converting, printing, parsing and
 * comparing. Both types have one slot per unit, NaN where nothing is set, and a units field that
 * names the unit set last. Setting a universal_t clears its other slots, while a multi_t keeps
 * them, so a multi_t has to choose a source slot when it converts and look for common units when
 * it compares. The table tests run one row at a time through parameterized fixtures; the others
 * build their lengths with a helper that sets the values in the order given.
 */
#include "toolbox/paper/paper.h"

#include "tests/support/TestHelpers.h"
#include "toolbox/error/exception.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <stdexcept>

namespace {

namespace units = toolbox::physical::units;
using toolbox::paper::multi_t;
using toolbox::paper::universal_t;
using toolbox::physical::multiUnitFromString;
using toolbox::physical::multiUnitToString;

// Works for both types because it needs no more than setValue. With universal_t the last entry
// alone would remain; with multi_t all slots stay and the last entry decides units.
template <typename Length>
Length lengthOf(std::initializer_list<std::pair<long double, units::length>> entries)
{
    Length length;
    for (const auto &[value, unit] : entries)
        length.setValue(value, unit);
    return length;
}

// Same units and the same slots, NaN matching NaN.
template <typename Length> bool identical(const Length &a, const Length &b)
{
    // Stricter than the == of multi_t, which ignores this field; the tests need it to see that
    // nothing at all has changed.
    if (a.units != b.units)
        return false;
    for (int unit = 0; unit < units::kLengthUnitCount; ++unit) {
        // NaN does not equal itself, so whether the slots are set is compared first, and their
        // values only where both hold one.
        if (std::isnan(a.values[unit]) != std::isnan(b.values[unit]))
            return false;
        if (!std::isnan(a.values[unit]) && a.values[unit] != b.values[unit])
            return false;
    }
    return true;
}

TEST(MultiUnitTest, defaultValueIsEmpty)
{
    const universal_t universal;
    const multi_t multi;
    EXPECT_EQ(universal.units, units::kNoUnit);
    EXPECT_EQ(multi.units, units::kNoUnit);
    for (int unit = 0; unit < units::kLengthUnitCount; ++unit) {
        EXPECT_TRUE(std::isnan(universal.values[unit]));
        EXPECT_TRUE(std::isnan(multi.values[unit]));
        EXPECT_TRUE(std::isnan(universal.valueIn(unit)));
        EXPECT_TRUE(std::isnan(multi.valueIn(unit)));
    }
    EXPECT_TRUE(universal.isEmpty());
    EXPECT_TRUE(multi.isEmpty());
    // Zero is a length like others; a slot counts as unset only when it is NaN.
    EXPECT_FALSE(universal_t(0, units::Points).isEmpty());
}

TEST(MultiUnitTest, exclusiveLengthKeepsOnlyTheLastValue)
{
    // The second value replaces the first, although it is in another unit: the millimetre slot
    // goes back to NaN and is not converted.
    universal_t universal(3, units::Millimeters);
    universal.setValue(2, units::Inches);
    EXPECT_EQ(universal.units, units::Inches);
    EXPECT_TRUE(std::isnan(universal.values[units::Millimeters]));
    EXPECT_EQ(universal.values[units::Inches], 2.0L);

    const multi_t multi = lengthOf<multi_t>({ { 3, units::Millimeters }, { 2, units::Inches } });
    EXPECT_EQ(multi.units, units::Inches);
    EXPECT_EQ(multi.values[units::Millimeters], 3.0L);
    EXPECT_EQ(multi.values[units::Inches], 2.0L);
}

TEST(MultiUnitTest, valueInConvertsFromTheExclusiveUnit)
{
    const universal_t inch(1, units::Inches);
    // Asking for the unit it was set in returns the stored value, so an exact comparison works.
    // The conversions below are compared as doubles, which leaves room for rounding in the last
    // digits.
    EXPECT_EQ(inch.valueIn(units::Inches), 1.0L);
    EXPECT_DOUBLE_EQ(static_cast<double>(inch.valueIn(units::Points)), 72.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(inch.valueIn(units::Millimeters)), 25.4);
    EXPECT_DOUBLE_EQ(static_cast<double>(inch.valueIn(units::Centimeters)), 2.54);
    // With no unit to convert to, the answer is NaN even though a value is set.
    EXPECT_TRUE(std::isnan(inch.valueIn(units::kNoUnit)));
}

TEST(MultiUnitTest, valueInOfMultiUsesTheBestSource)
{
    // Into points inches come first, although a centimetre value is there too.
    const multi_t cmAndInch
        = lengthOf<multi_t>({ { 1, units::Centimeters }, { 1, units::Inches } });
    // The two slots hold different lengths on purpose, so the result tells which one was used: 1
    // in gives 72 pt, while 1 cm would give about 28.35. In the next check 1 cm gives 10 mm, while
    // the inch would give 25.4.
    EXPECT_DOUBLE_EQ(static_cast<double>(cmAndInch.valueIn(units::Points)), 72.0);
    // Into millimetres centimetres come first.
    EXPECT_DOUBLE_EQ(static_cast<double>(cmAndInch.valueIn(units::Millimeters)), 10.0);

    const double pointsPerMm = 72 / 25.4; // an inch is 72 pt and 25.4 mm
    const multi_t points = lengthOf<multi_t>({ { pointsPerMm, units::Points } });
    EXPECT_DOUBLE_EQ(static_cast<double>(points.valueIn(units::Millimeters)), 1.0);
    // About 2.8346 pt divided by 72 is about 0.03937 in, the same 1 mm seen from inches.
    EXPECT_DOUBLE_EQ(static_cast<double>(points.valueIn(units::Inches)), pointsPerMm / 72);
}

// A row fills one of the two lengths and leaves the other empty; the test that owns the table
// prints the one it is about.
struct PrintCase
{
    QString expected;
    universal_t universal;
    multi_t multi;
};

TEST(MultiUnitTest, printsSixSignificantDigits)
{
    // The value is rounded to six significant digits, and large ones switch to an exponent:
    // 1234567 has seven digits and becomes 1.23457e+06. The unit follows an underscore in its
    // short form.
    const PrintCase cases[] = {
        { "12.5_mm", universal_t(12.5L, units::Millimeters), {} },
        { "0.1_cm", universal_t(0.1L, units::Centimeters), {} },
        { "0.3_cm", universal_t(0.3L, units::Centimeters), {} },
        { "0.333333_cm", universal_t(1.0L / 3, units::Centimeters), {} },
        { "1.23457e+06_pt", universal_t(1234567, units::Points), {} },
        { "-2_in", universal_t(-2, units::Inches), {} },
        { "null", universal_t(), {} },
    };
    for (const PrintCase &c : cases)
        EXPECT_EQ(multiUnitToString(c.universal), c.expected);
}

TEST(MultiUnitTest, printsSetSlotsOfMultiInUnitOrder)
{
    // The order of the slots decides, not the order of setting: in the second row inches are set
    // first and printed last. Inches are also the one unit without a semicolon behind it, so
    // "1_pt;0.333333_cm;" ends with one and "2_pt;5_mm;1_in" does not.
    const PrintCase cases[] = {
        { "5_mm;", {}, lengthOf<multi_t>({ { 5, units::Millimeters } }) },
        { "2_pt;5_mm;1_in", {},
            lengthOf<multi_t>(
                { { 1, units::Inches }, { 5, units::Millimeters }, { 2, units::Points } }) },
        { "1_in", {}, lengthOf<multi_t>({ { 1, units::Inches } }) },
        { "1_pt;0.333333_cm;", {},
            lengthOf<multi_t>({ { 1.0L / 3, units::Centimeters }, { 1, units::Points } }) },
        { "null", {}, multi_t() },
    };
    for (const PrintCase &c : cases)
        EXPECT_EQ(multiUnitToString(c.multi), c.expected);
}

struct ParseCase
{
    const char *text;
    std::int32_t units; // kNoUnit: the empty length
    // Not looked at when units is kNoUnit, because the test returns before it.
    long double value;
};

// GoogleTest finds this overload by the argument's type and shows the text of a failed row in
// place of its raw bytes.
void PrintTo(const ParseCase &c, std::ostream *out) { *out << '"' << c.text << '"'; }

class UniversalParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(UniversalParseTest, readsOneValue)
{
    const ParseCase &c = GetParam();
    const universal_t length = multiUnitFromString<universal_t>(QString::fromUtf8(c.text));
    EXPECT_EQ(length.units, c.units);
    // An empty length has no slot to compare, so the check ends here.
    if (c.units == units::kNoUnit) {
        EXPECT_TRUE(length.isEmpty());
        return;
    }
    // Goes through the other slots too: the parser must leave them NaN, since a zero there would
    // count as a set value.
    for (int unit = 0; unit < units::kLengthUnitCount; ++unit) {
        if (unit == c.units)
            EXPECT_DOUBLE_EQ(
                static_cast<double>(length.values[unit]), static_cast<double>(c.value));
        else
            EXPECT_TRUE(std::isnan(length.values[unit])) << "unit " << unit;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, UniversalParseTest,
    ::testing::Values(ParseCase { "null", units::kNoUnit, 0 }, ParseCase { "", units::kNoUnit, 0 },
        ParseCase { ";", units::kNoUnit, 0 }, ParseCase { ";;", units::kNoUnit, 0 },
        ParseCase { "12", units::Points, 12 }, ParseCase { "-1.5e2", units::Points, -150 },
        ParseCase { "12_mm;", units::Millimeters, 12 },
        ParseCase { "0.3_cm", units::Centimeters, 0.3L },
        ParseCase { "2_inches", units::Inches, 2 }, ParseCase { "4_points", units::Points, 4 },
        ParseCase { "7_", units::Points, 7 }, ParseCase { "abc_cm", units::Centimeters, 0 },
        ParseCase { "2.5_in_ignored", units::Inches, 2.5L }),
    qv::test::NameFromIndexAnd<&ParseCase::text>());

TEST(MultiUnitTest, multiReadsEveryPartLaterOnesWinning)
{
    const multi_t cmAndMm = multiUnitFromString<multi_t>(QStringLiteral("1_cm;2_mm"));
    EXPECT_TRUE(identical(
        cmAndMm, lengthOf<multi_t>({ { 1, units::Centimeters }, { 2, units::Millimeters } })));
    // The last part of the text decides the unit, just as the last setValue does.
    EXPECT_EQ(cmAndMm.units, units::Millimeters);

    // Both parts name the same unit, so 3 overwrites 1; the values are not added.
    const multi_t twice = multiUnitFromString<multi_t>(QStringLiteral("1_mm;3_mm;"));
    EXPECT_TRUE(identical(twice, lengthOf<multi_t>({ { 3, units::Millimeters } })));

    // Printed texts have to be readable again and print the same, with the closing semicolon and
    // "null" included.
    for (const char *text : { "5_mm;", "2_pt;5_mm;1_in", "1_in", "null" })
        EXPECT_EQ(multiUnitToString(multiUnitFromString<multi_t>(QString::fromUtf8(text))), text);
}

struct ErrorCase
{
    // Chooses the type to parse into: multi_t when true, universal_t when false.
    bool multi;
    const char *text;
    const char *message;
};

void PrintTo(const ErrorCase &c, std::ostream *out) { *out << '"' << c.text << '"'; }

class ParseErrorTest : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ParseErrorTest, throwsWithTheText)
{
    const ErrorCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    try {
        if (c.multi)
            multiUnitFromString<multi_t>(text);
        else
            multiUnitFromString<universal_t>(text);
        // Reached when parsing returned normally; without it such a row would pass unnoticed.
        ADD_FAILURE() << "no exception for " << c.text;
    } catch (const toolbox::error::exception &e) {
        EXPECT_STREQ(e.what(), c.message);
    }
}

// Without an underscore the whole text has to be a number, so "12;" fails although "12" and
// "12_mm;" are read. One bad part spoils the whole text: "1_cm;__" gives no 1 cm length. For a bad
// form the message quotes the full text, for an unknown unit just the unit. Names are matched
// exactly: "CM" and "inch" are refused, "cm", "in" and "inches" are not. The name generator stands
// in parentheses because the comma in its template arguments would otherwise split the macro's
// argument.
INSTANTIATE_TEST_SUITE_P(Texts, ParseErrorTest,
    ::testing::Values(ErrorCase { false, "12;", "multi_unit<> can not be parsed from string 12;" },
        ErrorCase { true, "12;", "multi_unit<> can not be parsed from string 12;" },
        ErrorCase { false, "twelve", "multi_unit<> can not be parsed from string twelve" },
        ErrorCase { false, "_", "multi_unit<> can not be parsed from string _" },
        ErrorCase { true, "1_cm;__", "multi_unit<> can not be parsed from string 1_cm;__" },
        ErrorCase { false, "1_cm;2_mm",
            "multi_unit<> with 'exclusive' mode can not have more than one value, got "
            "1_cm;2_mm" },
        ErrorCase { false, "1_furlong", "Incorrect size units specified (furlong)" },
        ErrorCase { false, "1_CM", "Incorrect size units specified (CM)" },
        ErrorCase { true, "1_cm;2_inch", "Incorrect size units specified (inch)" }),
    (qv::test::NameFromIndexAnd<&ErrorCase::multi, &ErrorCase::text>()));

// less is the answer expected for a < b and equal the one for a == b. Both are false when a is the
// longer one, and also when one of the two is empty.
struct CompareCase
{
    universal_t a;
    universal_t b;
    bool less;
    bool equal;
};

void PrintTo(const CompareCase &c, std::ostream *out)
{
    *out << '"' << multiUnitToString(c.a).toStdString() << "\" and \""
         << multiUnitToString(c.b).toStdString() << '"';
}

class UniversalCompareTest : public ::testing::TestWithParam<CompareCase>
{
};

TEST_P(UniversalCompareTest, comparesInTheUnitOfTheLeftOperand)
{
    const CompareCase &c = GetParam();
    // The right operand is converted to the unit of the left one, so swapping two lengths also
    // changes the unit in which they are compared.
    EXPECT_EQ(c.a < c.b, c.less);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
}

// A set length and an empty one are neither less nor equal, whichever stands on the left, so a
// false < does not mean "greater or equal". Two empty lengths are equal, although the NaN in their
// slots would not compare equal by itself.
INSTANTIATE_TEST_SUITE_P(Lengths, UniversalCompareTest,
    ::testing::Values(
        // 2.6 cm is 1.0236 in
        CompareCase {
            universal_t(1, units::Inches), universal_t(2.6L, units::Centimeters), true, false },
        // 1 in is 2.54 cm
        CompareCase {
            universal_t(2.6L, units::Centimeters), universal_t(1, units::Inches), false, false },
        CompareCase {
            universal_t(2.54, units::Centimeters), universal_t(1, units::Inches), false, true },
        CompareCase {
            universal_t(3, units::Millimeters), universal_t(3, units::Millimeters), false, true },
        CompareCase {
            universal_t(3, units::Millimeters), universal_t(4, units::Millimeters), true, false },
        CompareCase { universal_t(), universal_t(3, units::Millimeters), false, false },
        CompareCase { universal_t(3, units::Millimeters), universal_t(), false, false },
        CompareCase { universal_t(), universal_t(), false, true }),
    (qv::test::NameFromIndexAnd<&CompareCase::less, &CompareCase::equal>()));

// Lengths are compared from several threads: a comparison must leave both operands as they
// were, with no converted values left in their slots.
TEST(MultiUnitTest, comparingChangesNeitherOperand)
{
    const universal_t inch(1, units::Inches);
    const universal_t cm(2.6L, units::Centimeters);
    // The operands are copies, so the two constants above stay as the reference for the checks
    // after the comparisons.
    universal_t left = inch;
    universal_t right = cm;

    // Calls the comparison that takes the predicate directly, in addition to the operators.
    EXPECT_TRUE(universal_t::compare(left, right, std::less<long double>()));
    EXPECT_TRUE(left < right);
    EXPECT_FALSE(right < left);
    EXPECT_FALSE(left == right);

    EXPECT_TRUE(identical(left, inch));
    EXPECT_TRUE(identical(right, cm));
    // With inches on the left, 2.6 cm is taken as about 1.0236 in. That number must not stay in
    // this slot, or right would look like a length with two values.
    EXPECT_TRUE(std::isnan(right.values[units::Inches]));
    // The same for the swapped comparison, which takes the inch as 2.54 cm.
    EXPECT_TRUE(std::isnan(left.values[units::Centimeters]));
    EXPECT_EQ(multiUnitToString(right), "2.6_cm");

    // A repeated comparison sees the same operands and gives the same answer.
    EXPECT_TRUE(left < right);
    EXPECT_FALSE(right < left);
}

TEST(MultiUnitTest, multiOrderingNeedsEveryCommonUnitToAgree)
{
    const multi_t small
        = lengthOf<multi_t>({ { 1, units::Centimeters }, { 2, units::Millimeters } });
    const multi_t large
        = lengthOf<multi_t>({ { 2, units::Centimeters }, { 3, units::Millimeters } });
    const multi_t mixed
        = lengthOf<multi_t>({ { 2, units::Centimeters }, { 1, units::Millimeters } });
    // Both common units agree: 1 is below 2 in centimetres and 2 is below 3 in millimetres.
    EXPECT_TRUE(small < large);
    EXPECT_FALSE(small < mixed); // millimetres disagree
    // Neither is less than the other and they are not equal either, so !(a < b) must not be read
    // as b <= a for these lengths.
    EXPECT_FALSE(mixed < small);

    // Inches decide once the other common units agree.
    const multi_t a = lengthOf<multi_t>({ { 1, units::Centimeters }, { 5, units::Inches } });
    const multi_t b = lengthOf<multi_t>({ { 2, units::Centimeters }, { 4, units::Inches } });
    // Centimetres say less, 1 against 2, but inches say more, 5 against 4.
    EXPECT_FALSE(a < b);

    // No common unit: both are taken in the unit the left one was set in last.
    const multi_t mm = lengthOf<multi_t>({ { 20, units::Millimeters } });
    const multi_t inch = lengthOf<multi_t>({ { 1, units::Inches } });
    // The inch is taken as 25.4 mm, above 20. The other way round, 20 mm is taken as about 0.787
    // in, below 1.
    EXPECT_TRUE(mm < inch);
    EXPECT_FALSE(inch < mm);
    // Both operands had to be converted for the checks above, and neither may keep the converted
    // value.
    EXPECT_TRUE(identical(mm, lengthOf<multi_t>({ { 20, units::Millimeters } })));
    EXPECT_TRUE(identical(inch, lengthOf<multi_t>({ { 1, units::Inches } })));

    // An empty length has no unit in common with the other and no value to convert, so the answer
    // is false both ways.
    EXPECT_FALSE(multi_t() < mm);
    EXPECT_FALSE(mm < multi_t());
}

TEST(MultiUnitTest, multiEqualityComparesSlotsAndIgnoresTheLastUnit)
{
    const multi_t cmThenMm
        = lengthOf<multi_t>({ { 1, units::Centimeters }, { 2, units::Millimeters } });
    const multi_t mmThenCm
        = lengthOf<multi_t>({ { 2, units::Millimeters }, { 1, units::Centimeters } });
    // Makes sure that the last units really differ, millimetres against centimetres; otherwise the
    // equality below would not show that they are ignored.
    EXPECT_NE(cmThenMm.units, mmThenCm.units);
    EXPECT_TRUE(cmThenMm == mmThenCm);
    EXPECT_TRUE(multi_t() == multi_t());

    const multi_t cm = lengthOf<multi_t>({ { 1, units::Centimeters } });
    // Asked both ways, so that an extra slot is noticed whether it is in the left or the right
    // operand.
    EXPECT_FALSE(cm == cmThenMm);
    EXPECT_FALSE(cmThenMm == cm);
    EXPECT_TRUE(cm != multi_t());
    // Equal lengths in different units are different multi values.
    EXPECT_FALSE(lengthOf<multi_t>({ { 10, units::Millimeters } }) == cm);
}

} // namespace
