/*
 * Checks how layer and marker names are configured, matched against labels and turned into XML
 * ids. A table maps each kind to its list of names, and a kind without an entry falls back to its
 * default name. Matching takes a name as the start of a label and returns the rest as parameters.
 * Escaping and unescaping ids are tested as a pair, then apart where the way back is not exact.
 */
#include "app/dieline/svg/MarkerNames.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

using namespace app::dieline::svg;

namespace {

TEST(MarkerNamesTest, setMarkerNamesKeepsTrimmedNamesOrRemovesTheKind)
{
    MarkerNames table;
    setMarkerNames(
        table, Bottom, { QStringLiteral("  Base "), QString(), QStringLiteral("Bottom") });
    EXPECT_EQ(
        table.value(Bottom), (QStringList { QStringLiteral("Base"), QStringLiteral("Bottom") }));
    EXPECT_EQ(markerLayerName(table, Bottom), QStringLiteral("Base"));

    // Names that are blank after trimming are dropped, and with none left the entry goes too, so
    // the default name comes back.
    setMarkerNames(table, Bottom, { QString(), QStringLiteral(" ") });
    EXPECT_FALSE(table.contains(Bottom));
    EXPECT_EQ(markerLayerName(table, Bottom), QStringLiteral("Bottom"));
}

TEST(MarkerNamesTest, defaultNames)
{
    const MarkerNames none;
    const char *expected[] = { "Quorvel", "Bottom", "Top", "Front", "Back" };
    // The kind is the index into the expected names, so this also pins the order of the kinds.
    for (int kind = DielineLayer; kind <= Back; ++kind)
        EXPECT_EQ(markerLayerName(none, kind), QString::fromLatin1(expected[kind]));
    EXPECT_TRUE(defaultMarkerName(5).isEmpty());
}

struct MatchCase
{
    const char *label;
    int kind;
    bool found;
    const char *parameters;
};

// GoogleTest finds this by the argument's type and prints the label in failure messages instead of
// the struct's raw bytes.
void PrintTo(const MatchCase &c, std::ostream *out) { *out << c.label; }

class MatchMarkerTest : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(MatchMarkerTest, defaultNamesMatchByPrefixWithoutCase)
{
    const MatchCase &c = GetParam();
    const sMarkerMatch match = matchMarker({}, QString::fromUtf8(c.label), c.kind);
    EXPECT_EQ(match.found, c.found);
    EXPECT_EQ(match.parameters, QString::fromUtf8(c.parameters));
}

// No separator is needed after the name, so "Backflap" gives "flap", while "Bot" is too short to
// hold "Bottom". Blanks around the parameters go and those inside stay: "FRONT  a b " gives "a b".
// An unknown kind such as 9 matches no label, although an empty name would be the start of any
// text.
INSTANTIATE_TEST_SUITE_P(Labels, MatchMarkerTest,
    ::testing::Values(MatchCase { "bottom flap", Bottom, true, "flap" },
        MatchCase { "Bottom", Bottom, true, "" }, MatchCase { "Bot", Bottom, false, "" },
        MatchCase { "Backflap", Back, true, "flap" },
        MatchCase { "FRONT  a b ", Front, true, "a b" }, MatchCase { "", Top, false, "" },
        MatchCase { "Top", Bottom, false, "" }, MatchCase { "anything", 9, false, "" }),
    qv::test::NameFromIndexAnd<&MatchCase::label>());

TEST(MarkerNamesTest, configuredNamesReplaceTheDefault)
{
    MarkerNames table;
    setMarkerNames(table, Bottom, { QStringLiteral("Base"), QStringLiteral("Floor") });
    // Configured names are not added to the default: "Bottom" itself no longer matches.
    EXPECT_FALSE(matchMarker(table, QStringLiteral("Bottom"), Bottom).found);
    const sMarkerMatch floor = matchMarker(table, QStringLiteral("floor 2"), Bottom);
    EXPECT_TRUE(floor.found);
    EXPECT_EQ(floor.parameters, QStringLiteral("2"));
    EXPECT_EQ(markerLayerName(table, Bottom), QStringLiteral("Base"));
    // The first name in table order wins, even when a later one is longer.
    setMarkerNames(table, Top, { QStringLiteral("Lid"), QStringLiteral("Lid cover") });
    EXPECT_EQ(matchMarker(table, QStringLiteral("Lid cover x"), Top).parameters,
        QStringLiteral("cover x"));
}

struct IdCase
{
    const char *name;
    const char *id;
};

void PrintTo(const IdCase &c, std::ostream *out) { *out << c.name; }

class EscapeIdTest : public ::testing::TestWithParam<IdCase>
{
};

TEST_P(EscapeIdTest, escapesAndReadsBack)
{
    const QString name = QString::fromUtf8(GetParam().name);
    EXPECT_EQ(escapeId(name), QString::fromUtf8(GetParam().id));
    EXPECT_EQ(unescapeId(escapeId(name)), name);
}

// A blank becomes "_", so a real underscore has to be written as its code, "_x5F_". A digit is
// escaped only in first place: "7 Lid" gives "_x37_" plus "_" for the blank, but in "-90" the
// minus comes first and the 9 stays. Colons and letters such as "Ä" are kept.
INSTANTIATE_TEST_SUITE_P(Names, EscapeIdTest,
    ::testing::Values(IdCase { "a b", "a_b" }, IdCase { "a-b", "a_x2D_b" },
        IdCase { "a_b", "a_x5F_b" }, IdCase { "7 Lid", "_x37__Lid" }, IdCase { "", "" },
        IdCase { "-90 Dust flap @@ 0:0 1:-90", "_x2D_90_Dust_flap__x40__x40__0:0_1:_x2D_90" },
        IdCase { "`~!@#$%^&*()", "_x60__x7E__x21__x40__x23__x24__x25__x5E__x26__x2A__x28__x29_" },
        IdCase {
            "=+[]{}/|?,.<>", "_x3D__x2B__x5B__x5D__x7B__x7D__x2F__x7C__x3F__x2C__x2E__x3C__x3E_" },
        IdCase { "Ära ö", "Ära_ö" }),
    qv::test::NameFromIndexAnd<&IdCase::name>());

TEST(MarkerNamesTest, leadingNonAsciiDigitComesBackAsAsciiDigit)
{
    const QString arabicSeven = QString(QChar(0x0667)) + QStringLiteral("x");
    // The digit is written by its value, 7, with the code of the ASCII digit, so this name cannot
    // be in the round trip cases above.
    EXPECT_EQ(escapeId(arabicSeven), QStringLiteral("_x37_x"));
    EXPECT_EQ(unescapeId(escapeId(arabicSeven)), QStringLiteral("7x"));
}

TEST(MarkerNamesTest, unescapeIdReadsMalformedEscapesAsBlanks)
{
    EXPECT_EQ(unescapeId(QStringLiteral("Front_x20_Panel_1")), QStringLiteral("Front Panel 1"));
    EXPECT_EQ(unescapeId(QStringLiteral("_xZZ_")), QStringLiteral(" xZZ "));
    EXPECT_EQ(unescapeId(QStringLiteral("end_")), QStringLiteral("end "));
    // A number conversion that accepts a sign would read -1 here; the text has to stay as it is.
    EXPECT_EQ(unescapeId(QStringLiteral("_x-1_")), QStringLiteral(" x-1 "));
    // The underscore that closes the first escape is used up and cannot open a second one, so
    // "x41" stays text and the last underscore becomes a blank.
    EXPECT_EQ(unescapeId(QStringLiteral("_x5F_x41_")), QStringLiteral("_x41 "));
}

} // namespace
