#include "app/common/CreaseLabel.h"

#include "fold/engine/DieDrawing.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace {

// Labels and names are compared as UTF-8 std::string so failures print readably.
std::string labelOf(double angle, const std::string &name, const std::string &animation)
{
    quorvel::Fold fold;
    fold.angle = angle;
    fold.name = name;
    fold.animation = animation;
    return aux::formatCreaseLabel(fold).toStdString();
}

// The fold as a caller hands it over: empty name and animation. The odd starting angle
// shows that the reader always sets one.
quorvel::Fold parsed(const QString &label)
{
    quorvel::Fold fold;
    fold.angle = -1234.5;
    aux::parseCreaseLabel(label, fold);
    return fold;
}

struct WriteCase
{
    const char *what;
    double angle;
    const char *name;
    const char *animation;
    const char *label;
};

void PrintTo(const WriteCase &c, std::ostream *out) { *out << c.what; }

class CreaseLabelWriteTest : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(CreaseLabelWriteTest, writesLabel)
{
    const WriteCase &c = GetParam();
    EXPECT_EQ(labelOf(c.angle, c.name, c.animation), c.label);
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Labels, CreaseLabelWriteTest,
    ::testing::Values(WriteCase { "all three", 90, "Lid", "2", "90 Lid @@ 2" },
        WriteCase { "angle only", -180, "", "", "-180" },
        WriteCase { "integer name dropped", -180, "12", "", "-180" },
        WriteCase { "signed spaced integer name dropped", 30, " -3 ", "", "30" },
        WriteCase { "plus integer name dropped", 30, "+7", "", "30" },
        WriteCase { "integer name dropped before animation", 30, "12", "1:90", "30 @@ 1:90" },
        WriteCase { "name beyond 32 bits kept", 30, "99999999999", "", "30 99999999999" },
        WriteCase { "name starting with digits kept", 30, "12a", "", "30 12a" },
        WriteCase { "decimal name kept", 30, "7.5", "", "30 7.5" },
        WriteCase { "name trimmed", -180, "  Lid  ", "", "-180 Lid" },
        WriteCase { "blank name dropped", 10, " \t ", "", "10" },
        WriteCase { "inner blanks kept", 10, "Dust  flap", "", "10 Dust  flap" },
        WriteCase { "utf8 name", 10, "Deckel \xc3\x9c \xe8\x93\x8b", "",
            "10 Deckel \xc3\x9c \xe8\x93\x8b" },
        WriteCase { "animation only", 45, "", "0:0 1:90", "45 @@ 0:0 1:90" },
        WriteCase { "animation trimmed", 45, "", "  0:0 1:90\n", "45 @@ 0:0 1:90" },
        WriteCase { "blank animation dropped", 45, "Lid", "   ", "45 Lid" },
        WriteCase { "name with mark unchanged", 45, "a @@ b", "", "45 a @@ b" },
        WriteCase { "rounded to six digits", 179.9999999, "", "", "180" },
        WriteCase { "fraction", -45.5, "", "", "-45.5" }, WriteCase { "half", 0.5, "", "", "0.5" },
        WriteCase { "large exponent", 1234567, "", "", "1.23457e+06" },
        WriteCase { "small exponent", 0.00001, "", "", "1e-05" },
        WriteCase { "smallest fixed", 0.0001, "", "", "0.0001" },
        WriteCase { "largest fixed", 999999, "", "", "999999" },
        WriteCase { "infinite angle", kInf, "Lid", "2", "90 Lid @@ 2" },
        WriteCase { "nan angle", kNaN, "Lid", "", "90 Lid" }),
    qv::test::NameFromWhat());

struct ReadCase
{
    const char *what;
    const char *label; // UTF-8
    double angle;
    const char *name;
    const char *animation;
};

void PrintTo(const ReadCase &c, std::ostream *out) { *out << c.what; }

class CreaseLabelReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(CreaseLabelReadTest, readsAngleNameAndAnimation)
{
    const ReadCase &c = GetParam();
    const quorvel::Fold fold = parsed(QString::fromUtf8(c.label));
    EXPECT_DOUBLE_EQ(fold.angle, c.angle);
    EXPECT_EQ(fold.name, c.name);
    EXPECT_EQ(fold.animation, c.animation);
}

INSTANTIATE_TEST_SUITE_P(Labels, CreaseLabelReadTest,
    ::testing::Values(ReadCase { "all three", "90 Lid @@ 2", 90, "Lid", "2" },
        ReadCase { "animation only", "45 @@ 0:0 1:90", 45, "", "0:0 1:90" },
        ReadCase { "decimal comma", "90,5 Flap", 90.5, "Flap", "" },
        ReadCase { "degree sign", "90\xc2\xb0 Flap", 90, "Flap", "" },
        ReadCase { "unit letters", "90deg Flap", 90, "Flap", "" },
        ReadCase { "trailing point", "90. Flap", 90, "Flap", "" },
        ReadCase { "grouped thousands", "1,000.5 Flap", 90, "1,000.5 Flap", "" },
        ReadCase { "no angle", "Flap", 90, "Flap", "" }, ReadCase { "empty", "", 90, "", "" },
        ReadCase { "white space only", " \t\n", 90, "", "" },
        ReadCase { "integer name", "90 12", 90, "", "" },
        ReadCase { "negative integer name", "90 -7", 90, "", "" },
        ReadCase { "name beyond 32 bits", "90 99999999999", 90, "99999999999", "" },
        ReadCase { "name starting with integer", "90 12 Flap", 90, "12 Flap", "" },
        ReadCase { "integer name before animation", "90 12 @@ 3", 90, "12", "3" },
        ReadCase { "two blanks", "90  Flap", 90, " Flap", "" },
        ReadCase { "tab is no separator", "90\tFlap", 90, "", "" },
        ReadCase { "no break space is no separator",
            "45\xc2\xa0"
            "Flap",
            45, "", "" },
        ReadCase { "label trimmed", " \t45 Flap \n", 45, "Flap", "" },
        ReadCase { "mark without angle", "@@ 2", 90, "", "2" },
        ReadCase { "last mark splits", "90 a @@ b @@ c", 90, "a @@ b", "c" },
        ReadCase { "empty animation", "90 Flap @@", 90, "Flap", "" },
        ReadCase { "mark without spacing", "90 Lid@@2", 90, "Lid", "2" },
        ReadCase { "mark with wide spacing", "90 Lid \t @@   2 ", 90, "Lid", "2" },
        ReadCase { "unreadable angle with animation", "abc Lid @@ 2", 90, "abc Lid", "2" },
        ReadCase { "sign and exponent", "-1.5e2 Flap", -150, "Flap", "" },
        ReadCase { "plus sign", "+30 Flap", 30, "Flap", "" },
        ReadCase { "comma before exponent", "1,5e1", 15, "", "" },
        ReadCase { "overflow", "1e999 Flap", 90, "1e999 Flap", "" },
        ReadCase { "infinity word", "inf Flap", 90, "inf Flap", "" },
        ReadCase { "arabic indic digit tail kept", "45\xd9\xa1 Flap", 90, "45\xd9\xa1 Flap", "" },
        ReadCase { "astral digit tail kept", "45\xf0\x9d\x9f\x8e Flap", 90,
            "45\xf0\x9d\x9f\x8e Flap", "" },
        ReadCase { "utf8 name", "10 Deckel \xc3\x9c \xe8\x93\x8b", 10,
            "Deckel \xc3\x9c \xe8\x93\x8b", "" }),
    qv::test::NameFromWhat());

TEST(CreaseLabelTest, readingLeavesSegmentsAndCallersLabel)
{
    quorvel::Fold fold;
    fold.segments.push_back({ { 1, 2 }, { 3, 4 }, { 5, 6 }, { 7, 8 } });
    const quorvel::Path segments = fold.segments;
    QString label = QStringLiteral(" 30 Lid @@ 2 ");
    aux::parseCreaseLabel(label, fold);
    EXPECT_EQ(label, QStringLiteral(" 30 Lid @@ 2 "));
    EXPECT_EQ(fold.segments, segments);
    EXPECT_EQ(fold.angle, 30);
}

// A name containing the mark is written as it is and loses its tail to the animation on
// reading, unless an animation follows it.
TEST(CreaseLabelTest, nameWithMarkSplitsUnlessAnimationFollows)
{
    quorvel::Fold alone = parsed(QString::fromStdString(labelOf(45, "a @@ b", "")));
    EXPECT_EQ(alone.name, "a");
    EXPECT_EQ(alone.animation, "b");

    quorvel::Fold followed = parsed(QString::fromStdString(labelOf(45, "a @@ b", "c")));
    EXPECT_EQ(followed.name, "a @@ b");
    EXPECT_EQ(followed.animation, "c");
}

class CreaseLabelRoundTripTest : public ::testing::TestWithParam<WriteCase>
{
};

// Folds whose angle has at most six significant digits and whose name is trimmed, not an
// integer and free of "@@" come back exactly.
TEST_P(CreaseLabelRoundTripTest, readsBackWhatWasWritten)
{
    const WriteCase &c = GetParam();
    quorvel::Fold fold;
    fold.angle = c.angle;
    fold.name = c.name;
    fold.animation = c.animation;
    const QString label = aux::formatCreaseLabel(fold);
    EXPECT_EQ(label.toStdString(), c.label);

    const quorvel::Fold back = parsed(label);
    EXPECT_EQ(back.angle, fold.angle);
    EXPECT_EQ(back.name, fold.name);
    EXPECT_EQ(back.animation, fold.animation);
}

INSTANTIATE_TEST_SUITE_P(Folds, CreaseLabelRoundTripTest,
    ::testing::Values(WriteCase { "all three", 90, "Lid", "0:0 1:90", "90 Lid @@ 0:0 1:90" },
        WriteCase { "angle only", -180, "", "", "-180" },
        WriteCase { "zero", 0, "Base", "", "0 Base" },
        WriteCase { "fraction", -0.125, "Tuck", "", "-0.125 Tuck" },
        WriteCase { "six digits", 123.456, "Glue flap", "", "123.456 Glue flap" },
        WriteCase { "small exponent", 1e-05, "x", "", "1e-05 x" },
        WriteCase { "large exponent", 1.5e+06, "", "2", "1.5e+06 @@ 2" },
        WriteCase { "animation only", 45, "", "0:0 1:90", "45 @@ 0:0 1:90" },
        WriteCase { "inner blanks", 10, "Dust  flap", "a  b", "10 Dust  flap @@ a  b" },
        WriteCase { "number like name", 10, "1e5", "", "10 1e5" },
        WriteCase { "name beyond 32 bits", 10, "99999999999", "", "10 99999999999" },
        WriteCase { "name with mark and animation", 10, "a @@ b", "c", "10 a @@ b @@ c" },
        WriteCase {
            "utf8", 10, "Deckel \xc3\x9c", "\xe8\x93\x8b", "10 Deckel \xc3\x9c @@ \xe8\x93\x8b" }),
    qv::test::NameFromWhat());

} // namespace
