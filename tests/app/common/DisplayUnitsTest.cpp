#include "app/common/DisplayUnits.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct UnitCase
{
    const char *what;
    int index;
    const char *name;
    const char *key;
    double points;
};

void PrintTo(const UnitCase &c, std::ostream *out) { *out << c.what; }

class DisplayUnitsTest : public ::testing::TestWithParam<UnitCase>
{
};

TEST_P(DisplayUnitsTest, rowOfTheIndex)
{
    const UnitCase &c = GetParam();
    EXPECT_EQ(aux::unitNames().at(c.index).toStdString(), c.name);
    EXPECT_EQ(aux::unitKey(c.index).toStdString(), c.key);
    EXPECT_DOUBLE_EQ(aux::unitToPoints(c.index), c.points);
}

INSTANTIATE_TEST_SUITE_P(Units, DisplayUnitsTest,
    ::testing::Values(UnitCase { "inches", 0, "Inches", "in", 72.0 },
        UnitCase { "centimeters", 1, "Centimeters", "cm", 72.0 / 2.54 },
        UnitCase { "millimeters", 2, "Millimeters", "mm", 72.0 / 25.4 },
        UnitCase { "points", 3, "Points", "pt", 1.0 }),
    qv::test::NameFromWhat {});

TEST(DisplayUnitsEdgeTest, fourNamesAndIndexOutsideReadsAsPoints)
{
    EXPECT_EQ(aux::unitNames().size(), 4);
    for (const int index : { -1, 4, 1000 }) {
        EXPECT_EQ(aux::unitKey(index).toStdString(), "pt") << index;
        EXPECT_EQ(aux::unitToPoints(index), 1.0) << index;
    }
}

TEST(DisplayUnitsEdgeTest, conversions)
{
    EXPECT_DOUBLE_EQ(aux::pointsToCentimeters(72.0), 2.54);
    EXPECT_DOUBLE_EQ(aux::pointsToCentimeters(0.0), 0.0);
    EXPECT_DOUBLE_EQ(aux::millimetersToPoints(25.4), 72.0);
    EXPECT_DOUBLE_EQ(aux::millimetersToPoints(-1.0), -72.0 / 25.4);
}

} // namespace
