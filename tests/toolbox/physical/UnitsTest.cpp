/*
 * Checks a table of length units and the conversions between them: the names shown and parsed, the
 * precision and step, the factors, and the exceptions for values that have no row. Parameterised
 * suites run the same expectations over rows of names and rows of physical facts, while the plain
 * tests cover fixed enumerator values, exact spelling, routes through another unit and the order
 * of conversion sources. Expected numbers are written out here as literals, so a wrong factor in
 * the tested code cannot confirm itself.
 */
#include "toolbox/physical/units.h"

#include "tests/support/TestHelpers.h"
#include "toolbox/error/exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

namespace units = toolbox::physical::units;

struct UnitNames
{
    units::length unit;
    const char *shortName;
    const char *longName;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UnitNames; without it a failing row would be printed as raw bytes.
void PrintTo(const UnitNames &c, std::ostream *out) { *out << c.longName; }

class UnitNamesTest : public ::testing::TestWithParam<UnitNames>
{
};

TEST_P(UnitNamesTest, printsShortNameAndParsesBothNames)
{
    const UnitNames &c = GetParam();
    EXPECT_EQ(units::lengthToString(c.unit), c.shortName);
    EXPECT_EQ(units::parseUnits(c.shortName), c.unit);
    EXPECT_EQ(units::parseUnits(c.longName), c.unit);
}

INSTANTIATE_TEST_SUITE_P(Units, UnitNamesTest,
    ::testing::Values(UnitNames { units::Points, "pt", "points" },
        UnitNames { units::Millimeters, "mm", "millimeters" },
        UnitNames { units::Centimeters, "cm", "centimeters" },
        UnitNames { units::Inches, "in", "inches" }),
    qv::test::NameFromField<&UnitNames::longName>());

// The one table of units: how each is shown and typed (its size: `UnitFactTest`).
TEST(UnitsTest, tableShowsEachUnitWithItsPrecisionAndStep)
{
    struct sRow
    {
        units::length unit;
        const char *name;
        const char *longName;
        int precision;
        double step;
    };
    const sRow rows[] = { { units::Points, "pt", "points", 2, 1.0 },
        { units::Millimeters, "mm", "millimeters", 2, 1.0 },
        { units::Centimeters, "cm", "centimeters", 3, 0.1 },
        { units::Inches, "in", "inches", 3, 0.1 } };
    for (const sRow &row : rows) {
        const units::sUnitInfo &info = units::unitInfo(row.unit);
        EXPECT_EQ(info.unit, row.unit);
        EXPECT_STREQ(info.name, row.name);
        EXPECT_STREQ(info.longName, row.longName);
        EXPECT_EQ(info.precision, row.precision) << row.name;
        // Compared exactly: 0.1 has no exact double, but the same literal rounds to the same
        // double on both sides. A step arrived at by arithmetic could fail here.
        EXPECT_EQ(info.step, row.step) << row.name;
    }
    // The first two values sit just outside either end of the range 0 to kLengthUnitCount - 1, and
    // kNoUnit is a named value without a row. The cast gives the braced list a single element
    // type, which the loop needs to compile.
    for (int outside : { -1, units::kLengthUnitCount, int(units::kNoUnit) })
        EXPECT_THROW(units::unitInfo(outside), toolbox::error::exception) << outside;
}

// Units are also passed as plain ints in these tests, so renumbering would silently change what
// such a call means. Note the gap: Inches is 3 and kNoUnit is 5.
TEST(UnitsTest, enumeratorValuesAreFixed)
{
    EXPECT_EQ(sizeof(units::length), 4u);
    EXPECT_EQ(units::Points, 0);
    EXPECT_EQ(units::Millimeters, 1);
    EXPECT_EQ(units::Centimeters, 2);
    EXPECT_EQ(units::Inches, 3);
    EXPECT_EQ(units::kNoUnit, 5);
}

TEST(UnitsTest, rejectsOtherNamesExactly)
{
    for (const char *name : { "MM", "Inches", "inch", "", " cm", "cm ", "point" }) {
        try {
            units::parseUnits(name);
            ADD_FAILURE() << "accepted " << name;
        } catch (const toolbox::error::exception &e) {
            // The message repeats the rejected name unchanged, so "cm " gives "Incorrect size
            // units specified (cm )". Checking that text is why this is a try block and not
            // EXPECT_THROW.
            EXPECT_EQ(std::string(e.what()),
                std::string("Incorrect size units specified (") + name + ")");
        }
    }
}

// What the units are outside this program: an inch is 72 points, 25.4 mm and 2.54 cm.
struct UnitFact
{
    const char *what;
    units::length larger;
    units::length smaller;
    long double factor; // how many of the smaller make one of the larger
};

void PrintTo(const UnitFact &c, std::ostream *out) { *out << c.what; }

// The L suffixes keep the divisions in long double: 72 / 2.54 is about 28.3465 points per
// centimetre, and a millimetre has a tenth of that.
const UnitFact kUnitFacts[] = {
    { "1 in = 72 pt", units::Inches, units::Points, 72.0L },
    { "1 in = 25.4 mm", units::Inches, units::Millimeters, 25.4L },
    { "1 in = 2.54 cm", units::Inches, units::Centimeters, 2.54L },
    { "1 cm = 10 mm", units::Centimeters, units::Millimeters, 10.0L },
    { "1 cm = 72 / 2.54 pt", units::Centimeters, units::Points, 72.0L / 2.54L },
    { "1 mm = 72 / 25.4 pt", units::Millimeters, units::Points, 72.0L / 25.4L },
};

class UnitFactTest : public ::testing::TestWithParam<UnitFact>
{
};

// Each factor is the fact to within a few steps of double precision, and its reverse is one
// over it in long double, so that converting there and back returns the value.
TEST_P(UnitFactTest, conversionsAndSizesFollowTheInch)
{
    const UnitFact &c = GetParam();
    // Scales with the factor because the spacing of doubles does: for 72 it is 7.2e-14, about five
    // steps of 1.4e-14.
    const long double tolerance = 1e-15L * c.factor;
    const long double factor = units::getConversion(c.larger, c.smaller);
    EXPECT_NEAR(double(factor), double(c.factor), double(tolerance));
    EXPECT_EQ(units::getConversion(c.smaller, c.larger), 1.0L / factor);
    // pointsPerUnit and pointsPer() are measured in points, so just the rows that end in points
    // can check them.
    if (c.smaller == units::Points) {
        EXPECT_NEAR(units::unitInfo(c.larger).pointsPerUnit, double(c.factor), double(tolerance));
        EXPECT_NEAR(units::pointsPer(c.larger), double(c.factor), double(tolerance));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Units, UnitFactTest, ::testing::ValuesIn(kUnitFacts), qv::test::NameFromWhat());

TEST(UnitsTest, aUnitIsOneOfItself)
{
    for (int unit = 0; unit < units::kLengthUnitCount; ++unit)
        EXPECT_EQ(units::getConversion(unit, unit), 1.0L) << unit;
    EXPECT_EQ(units::unitInfo(units::Points).pointsPerUnit, 1.0);
}

TEST(UnitsTest, everyRouteFromAnInchGivesSeventyTwoPoints)
{
    EXPECT_DOUBLE_EQ(units::kPointsPerCentimeter, 72.0 / 2.54);
    // An inch is 25.4 mm, so 25.4 times about 2.83465 points per millimetre must come back to 72;
    // the centimetre route does the same with 2.54.
    const long double viaMillimetres
        = 25.4L * units::getConversion(units::Millimeters, units::Points);
    const long double viaCentimetres
        = 2.54L * units::getConversion(units::Centimeters, units::Points);
    EXPECT_NEAR(static_cast<double>(viaMillimetres), 72.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(viaCentimetres), 72.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(units::getConversion(units::Points, units::Millimeters)),
        25.4 / 72, 1e-15);
    EXPECT_EQ(units::getConversion(units::Centimeters, units::Centimeters), 1.0L);
}

TEST(UnitsTest, unknownUnitsAreRejectedInsteadOfReadOutOfRange)
{
    using toolbox::error::exception;
    EXPECT_THROW(units::getConversion(units::kNoUnit, units::Points), exception);
    EXPECT_THROW(units::getConversion(units::Points, -1), exception);
    // 4 falls in the gap between Inches and kNoUnit.
    EXPECT_THROW(units::getBestConversionSource(4), exception);
    EXPECT_THROW(units::lengthToString(static_cast<units::length>(units::kNoUnit)), exception);
}

TEST(UnitsTest, bestConversionSources)
{
    using V = std::vector<units::length>;
    // Vector equality checks order as well as content; each list holds the three other units and
    // leaves out the unit asked about.
    EXPECT_EQ(units::getBestConversionSource(units::Points),
        (V { units::Inches, units::Centimeters, units::Millimeters }));
    EXPECT_EQ(units::getBestConversionSource(units::Millimeters),
        (V { units::Centimeters, units::Points, units::Inches }));
    EXPECT_EQ(units::getBestConversionSource(units::Centimeters),
        (V { units::Millimeters, units::Points, units::Inches }));
    EXPECT_EQ(units::getBestConversionSource(units::Inches),
        (V { units::Points, units::Centimeters, units::Millimeters }));
}

} // namespace
