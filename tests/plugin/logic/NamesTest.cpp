/*
 * Checks two name comparisons that ignore case beyond ASCII as well: findName() gives the place of
 * a name inside a text, and sameName() compares whole names.
 */
#include "plugin/logic/Names.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

using namespace plugin::logic;

namespace {

struct FindCase
{
    const char *what;
    const char *name;
    const char *text;
    int position; // in characters; -1 when absent
};

void PrintTo(const FindCase &c, std::ostream *out) { *out << c.what; }

class FindNameTest : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(FindNameTest, findsIgnoringCase)
{
    EXPECT_EQ(findName(GetParam().name, GetParam().text), GetParam().position);
}

// Positions count characters, not UTF-8 bytes: "ÖL" follows 11 characters, which take 13 bytes
// because ä and ü need two each.
INSTANTIATE_TEST_SUITE_P(Names, FindNameTest,
    ::testing::Values(FindCase { "at the start", "Quorvel", "quorvel back", 0 },
        FindCase { "inside", "QUORVEL", "My Quorvel layer", 3 },
        FindCase { "counted in characters", "öl", "Kästen für ÖL", 11 },
        FindCase { "Cyrillic", "коробка", "Моя КОРОБКА", 4 },
        FindCase { "absent", "Quorvel", "Quorve", -1 },
        FindCase { "empty name is everywhere", "", "Layer 1", 0 }),
    qv::test::NameFromWhat());

TEST(NamesTest, sameNameComparesWholeNamesIgnoringCase)
{
    EXPECT_TRUE(sameName("Ölkarton", "ÖLKARTON"));
    EXPECT_TRUE(sameName("", ""));
    EXPECT_FALSE(sameName("Quorvel", "Quorvel Back"));
    // Nothing is trimmed, so a blank at the end makes a different name.
    EXPECT_FALSE(sameName("Quorvel ", "Quorvel"));
}

} // namespace
