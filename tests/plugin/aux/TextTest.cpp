/*
 * Pins down the text helpers: cutting at a delimiter, trimming, comparing without case and reading
 * a list of names. Two tables of cases drive the cutting and the name list, and plain tests cover
 * the rest. split() keeps empty pieces between delimiters while parseNameList() drops them, so one
 * cannot stand in for the other.
 */
#include "plugin/aux/text.h"
#include "tests/plugin/UnicodeTexts.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

namespace {

using qv::test::u;
using qv::test::utf8;

struct PiecesCase
{
    const char *what;
    const char *text;
    const char *delimiter;
    std::vector<std::string> pieces;
};

// GoogleTest finds this overload by argument lookup and prints the case's title instead of its raw
// bytes.
void PrintTo(const PiecesCase &c, std::ostream *out) { *out << c.what; }

class SplitTest : public ::testing::TestWithParam<PiecesCase>
{
};

TEST_P(SplitTest, keepsInnerEmptyPiecesButNoEmptyLastOne)
{
    EXPECT_EQ(utf8(aux::split(u(GetParam().text), u(GetParam().delimiter))), GetParam().pieces);
}

// Only an empty piece at the very end is lost: "a,b," gives two pieces, but ",a" gives an empty
// one and "a". The delimiter counts as a whole, so "a::b:c" cut at "::" leaves "b:c" together.
INSTANTIATE_TEST_SUITE_P(Texts, SplitTest,
    ::testing::Values(PiecesCase { "empty", "", ",", {} },
        PiecesCase { "two commas in a row", "a,,b", ",", { "a", "", "b" } },
        PiecesCase { "ending with a comma", "a,b,", ",", { "a", "b" } },
        PiecesCase { "one letter", "a", ",", { "a" } },
        PiecesCase { "starting with a comma", ",a", ",", { "", "a" } },
        PiecesCase { "longer delimiter", "a::b:c", "::", { "a", "b:c" } }),
    qv::test::NameFromWhat());

TEST(TextTest, trimsTheGivenCharacters)
{
    EXPECT_EQ(aux::trim(u("  "), u(" ")).as_UTF8(), "");
    EXPECT_EQ(aux::trim(u(" \tBox Front \t"), u(" \t")).as_UTF8(), "Box Front");
    // Trimming stops at the first character outside the given set: the tab is not in it, so only
    // the space at the end goes.
    EXPECT_EQ(aux::trim(u("\tBox "), u(" ")).as_UTF8(), "\tBox");
    EXPECT_EQ(aux::trim(u(""), u(" ")).as_UTF8(), "");
}

TEST(TextTest, comparesWithoutCase)
{
    EXPECT_TRUE(aux::containsIgnoreCase(u("Quorvel Front 45"), u("FRONT")));
    EXPECT_TRUE(aux::containsIgnoreCase(u("VORDERSEITE Ä"), u("seite ä")));
    EXPECT_TRUE(aux::containsIgnoreCase(u("ПЕРЕДНЯЯ"), u("передняя")));
    EXPECT_FALSE(aux::containsIgnoreCase(u("Back"), u("front")));
    // With no texts to look for, nothing matches.
    EXPECT_FALSE(aux::containsAnyIgnoreCase(u("Front"), {}));
    EXPECT_TRUE(aux::containsAnyIgnoreCase(u("Rückseite"), { u("back"), u("RÜCK") }));
    EXPECT_TRUE(aux::equalsIgnoreCase("Quorvel Cut", "quorvel CUT"));
    EXPECT_FALSE(aux::equalsIgnoreCase("Quorvel", "Quorvel Cut"));
    EXPECT_EQ(aux::defaultLayerName().as_UTF8(), "Quorvel");
    EXPECT_EQ(aux::defaultBacksideLayerName().as_UTF8(), "Quorvel Back");
}

struct SplitCase
{
    const char *what;
    const char *text;
    const char *defaultName;
    std::vector<std::string> names;
};

void PrintTo(const SplitCase &c, std::ostream *out) { *out << c.what; }

class NameListTest : public ::testing::TestWithParam<SplitCase>
{
};

// Blanks around a name go before empty pieces are dropped, so a piece of blanks alone counts as
// empty. The default steps in only when no name is left.
TEST_P(NameListTest, splitsTrimsAndDropsEmptyPieces)
{
    const auto names = aux::parseNameList(ai::UnicodeString::FromUTF8(GetParam().text),
        ai::UnicodeString::FromUTF8(GetParam().defaultName), ai::UnicodeString(u","));
    EXPECT_EQ(utf8(names), GetParam().names);
}

// The first text is cut into " Front ", " Vorne", an empty piece and " Devant  ", of which three
// names remain after trimming.
INSTANTIATE_TEST_SUITE_P(Texts, NameListTest,
    ::testing::Values(SplitCase { "three names", " Front , Vorne,, Devant  ", "",
                          { "Front", "Vorne", "Devant" } },
        SplitCase { "one name", "Quorvel", "", { "Quorvel" } },
        SplitCase { "blanks inside stay", "  Box Front  ", "", { "Box Front" } },
        SplitCase { "only commas and blanks", " , ,, ", "", {} },
        SplitCase { "nothing left takes the default", " , ", "Quorvel", { "Quorvel" } },
        SplitCase { "the default only when nothing is left", "Box", "Quorvel", { "Box" } },
        SplitCase { "only spaces are blanks", "\tTab", "", { "\tTab" } },
        SplitCase { "beyond ASCII", "Vorderseite,Передняя", "", { "Vorderseite", "Передняя" } }),
    qv::test::NameFromWhat());

} // namespace
