/*
 * Checks how the paper lengths behave inside a QVariant: conversion to and from text, comparison,
 * and the form written to a data stream. The suite first registers both types with Qt, because the
 * variant finds its converters, comparators and stream operators through that registration. The
 * text form is shared: a stream holds the type's name and the same text that toString gives.
 * Unreadable text therefore raises the library's exception out of the Qt call, whether it came
 * from a string or from a stream.
 */
#include "toolbox/error/exception.h"
#include "toolbox/paper/paper.h"
#include "toolbox/qt/registerMetaTypes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDataStream>
#include <QImage>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace {

namespace units = toolbox::physical::units;
using toolbox::paper::multi_t;
using toolbox::paper::universal_t;

// 2 pt, 5 mm and 1 in.
multi_t threeUnits()
{
    multi_t length;
    length.setValue(2, units::Points);
    length.setValue(5, units::Millimeters);
    length.setValue(1, units::Inches);
    return length;
}

// Sets the entries in list order. The order does not change the slots, but the last entry decides
// which unit the length names as its own. An empty list gives an empty length.
multi_t multiOf(std::initializer_list<std::pair<long double, units::length>> entries)
{
    multi_t length;
    for (const auto &[value, unit] : entries)
        length.setValue(value, unit);
    return length;
}

// QVariant's ordering is deprecated in Qt 5.15, but it is what the model's bounds use.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
bool variantLess(const QVariant &a, const QVariant &b) { return a < b; }
QT_WARNING_POP

class PaperLengthTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite; the conversions below depend on it.
    static void SetUpTestSuite() { toolbox::qt::registerMetaTypes(); }
};

TEST_F(PaperLengthTest, typesAreKnownUnderTheirFullNamesAndAliases)
{
    toolbox::qt::registerMetaTypes(); // a second call changes nothing

    const int universal = qMetaTypeId<universal_t>();
    const int multi = qMetaTypeId<multi_t>();
    EXPECT_STREQ(QMetaType::typeName(universal), "toolbox::paper::universal_t");
    EXPECT_STREQ(QMetaType::typeName(multi), "toolbox::paper::multi_t");
    // The shorter names have to resolve to the same ids and not to types of their own, or a lookup
    // under a short name would give a type that does not match the stored values.
    EXPECT_EQ(QMetaType::type("paper::universal_t"), universal);
    EXPECT_EQ(QMetaType::type("paper::multi_t"), multi);
    EXPECT_EQ(QMetaType::type("QImage"), int(QMetaType::QImage));
    EXPECT_EQ(QMetaType::type("QByteArray"), int(QMetaType::QByteArray));

    // Qt has to run the constructor and destructor. Empty slots are NaN, so memory that was merely
    // zeroed would not be an empty length.
    const QMetaType::TypeFlags flags = QMetaType::typeFlags(universal);
    EXPECT_TRUE(flags.testFlag(QMetaType::NeedsConstruction));
    EXPECT_TRUE(flags.testFlag(QMetaType::NeedsDestruction));
}

struct TextCase
{
    QVariant length;
    QString text;
};

TEST_F(PaperLengthTest, variantsConvertToAndFromText)
{
    // A semicolon follows a printed slot unless it is the inch slot, which comes last: "5_mm;"
    // ends with one, "1_in" does not. An empty length of either type prints "null".
    const TextCase cases[] = {
        { QVariant::fromValue(universal_t(12.5L, units::Millimeters)), "12.5_mm" },
        { QVariant::fromValue(universal_t(1.0L / 3, units::Centimeters)), "0.333333_cm" },
        { QVariant::fromValue(universal_t()), "null" },
        { QVariant::fromValue(multiOf({ { 5, units::Millimeters } })), "5_mm;" },
        { QVariant::fromValue(threeUnits()), "2_pt;5_mm;1_in" },
        { QVariant::fromValue(multiOf({ { 1, units::Inches } })), "1_in" },
        { QVariant::fromValue(multi_t()), "null" },
    };
    for (const TextCase &c : cases) {
        EXPECT_EQ(c.length.toString(), c.text);
        EXPECT_TRUE(c.length.canConvert<QString>());

        // The way back is checked by printing again, not by comparing values: a third of a
        // centimetre prints as 0.333333 and can't return as exactly 1/3.
        QVariant parsed(c.text);
        ASSERT_TRUE(parsed.convert(c.length.userType())) << c.text.toStdString();
        EXPECT_EQ(parsed.userType(), c.length.userType());
        EXPECT_EQ(parsed.toString(), c.text);
    }
    // The expected value is the double 0.3, not 0.3L; where long double is wider, the two differ
    // in the last digits.
    EXPECT_TRUE(QVariant(QStringLiteral("0.3_cm")).value<universal_t>()
        == universal_t(0.3, units::Centimeters));
}

TEST_F(PaperLengthTest, unreadableTextThrowsThroughTheConversion)
{
    // Two values are valid text for multi_t but not for universal_t, which holds one. The message
    // quotes the whole text.
    const QVariant twoValues(QStringLiteral("1_cm;2_mm"));
    try {
        twoValues.value<universal_t>();
        ADD_FAILURE() << "no exception";
    } catch (const toolbox::error::exception &e) {
        EXPECT_STREQ(e.what(),
            "multi_unit<> with 'exclusive' mode can not have more than one "
            "value, got 1_cm;2_mm");
    }
    EXPECT_THROW(toolbox::paper::qvariantToUniversal(QVariant(QStringLiteral("1_yd"))),
        toolbox::error::exception);
    EXPECT_THROW(QVariant(QStringLiteral("x;")).value<multi_t>(), toolbox::error::exception);
}

TEST_F(PaperLengthTest, variantHelpersForModelLengths)
{
    const universal_t length(3, units::Inches);
    const QVariant variant = toolbox::paper::variantFromUniversal(length);
    EXPECT_EQ(variant.userType(), qMetaTypeId<universal_t>());
    EXPECT_TRUE(toolbox::paper::qvariantToUniversal(variant) == length);

    EXPECT_TRUE(toolbox::paper::qvariantToUniversal(QVariant(QStringLiteral("3_in"))) == length);
    // A variant that holds neither a universal_t nor a string gives the empty length and no
    // exception. This includes a multi_t with a single value, although its text "1_in" could be
    // read. Unreadable strings do throw, as the test above shows.
    EXPECT_TRUE(toolbox::paper::qvariantToUniversal(QVariant()).isEmpty());
    EXPECT_TRUE(toolbox::paper::qvariantToUniversal(QVariant(42)).isEmpty());
    EXPECT_TRUE(
        toolbox::paper::qvariantToUniversal(QVariant::fromValue(multiOf({ { 1, units::Inches } })))
            .isEmpty());
}

TEST_F(PaperLengthTest, variantsCompareThroughTheLengthComparators)
{
    const QVariant inch = QVariant::fromValue(universal_t(1, units::Inches));
    const QVariant cm = QVariant::fromValue(universal_t(2.6L, units::Centimeters));
    // Set in centimetres but as long as the inch above, so the equality below has to convert.
    const QVariant sameInch = QVariant::fromValue(universal_t(2.54, units::Centimeters));
    const QVariant mm = QVariant::fromValue(universal_t(3, units::Millimeters));

    // 2.6 cm is about 1.0236 in, so the inch is the shorter one. Without registered comparators
    // the variants could not be ordered by length.
    EXPECT_TRUE(variantLess(inch, cm));
    EXPECT_FALSE(variantLess(cm, inch));
    EXPECT_TRUE(inch != cm);
    EXPECT_TRUE(sameInch == inch);
    EXPECT_TRUE(mm == QVariant::fromValue(universal_t(3, units::Millimeters)));
    EXPECT_FALSE(variantLess(mm, QVariant::fromValue(universal_t(3, units::Millimeters))));
    EXPECT_TRUE(QVariant::fromValue(universal_t()) == QVariant::fromValue(universal_t()));
    EXPECT_TRUE(QVariant::fromValue(universal_t()) != mm);

    // Equal slots, set in a different order.
    const QVariant cmMm
        = QVariant::fromValue(multiOf({ { 1, units::Centimeters }, { 2, units::Millimeters } }));
    const QVariant mmCm
        = QVariant::fromValue(multiOf({ { 2, units::Millimeters }, { 1, units::Centimeters } }));
    EXPECT_TRUE(cmMm == mmCm);
    // The second length has no millimetre slot, and a missing slot counts as a difference.
    EXPECT_TRUE(cmMm != QVariant::fromValue(multiOf({ { 1, units::Centimeters } })));
    // The two share no unit, so the inch is taken as 25.4 mm and compared with 20.
    EXPECT_TRUE(variantLess(QVariant::fromValue(multiOf({ { 20, units::Millimeters } })),
        QVariant::fromValue(multiOf({ { 1, units::Inches } }))));

    // Comparing left the held values alone.
    EXPECT_EQ(cm.toString(), "2.6_cm");
    // A comparison that stored its conversion would have left about 1.0236 in this slot.
    EXPECT_TRUE(std::isnan(cm.value<universal_t>().values[units::Inches]));
}

struct StreamCase
{
    QVariant length;
    const char *typeName;
    QString text;
};

// A QVariant of a user type: the user-type marker, the null flag, the registered name with its
// zero byte, then the value as its text.
QByteArray expectedBytes(const StreamCase &c)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    // Streaming a const char * writes a 32-bit length that counts the zero byte, then the
    // characters: 24 for "toolbox::paper::multi_t", which has 23. The variant in c is not used
    // here.
    out << quint32(QMetaType::User) << qint8(0) << c.typeName << c.text;
    return bytes;
}

TEST_F(PaperLengthTest, streamsAsNamedUserTypeHoldingTheText)
{
    const StreamCase cases[] = {
        { QVariant::fromValue(universal_t(12.5L, units::Millimeters)),
            "toolbox::paper::universal_t", "12.5_mm" },
        { QVariant::fromValue(universal_t()), "toolbox::paper::universal_t", "null" },
        { QVariant::fromValue(threeUnits()), "toolbox::paper::multi_t", "2_pt;5_mm;1_in" },
    };
    for (const StreamCase &c : cases) {
        QByteArray bytes;
        {
            // The inner block ends this stream before the bytes are compared and read.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The stream format depends on the version, so the writer, the reader and the expected
            // bytes all set the same one.
            out.setVersion(QDataStream::Qt_5_15);
            out << c.length;
        }
        EXPECT_EQ(bytes, expectedBytes(c)) << c.typeName;

        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        QVariant read;
        in >> read;
        EXPECT_EQ(in.status(), QDataStream::Ok);
        EXPECT_EQ(read.userType(), c.length.userType());
        // Equality holds because six digits are enough for each value in the table; a length such
        // as 1/3 cm would come back changed.
        EXPECT_TRUE(read == c.length) << c.typeName;
        EXPECT_EQ(read.toString(), c.text);
    }
}

TEST_F(PaperLengthTest, damagedStreamedLengthThrowsToTheReader)
{
    // The frame is intact and the type name is known; just the unit in the text is wrong, so the
    // failure comes from the length parser. The variant may stay empty, because the bytes are
    // built from the name and the text.
    const QByteArray bytes
        = expectedBytes({ QVariant(), "toolbox::paper::universal_t", QStringLiteral("1_furlong") });
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    QVariant read;
    try {
        in >> read;
        ADD_FAILURE() << "no exception";
    } catch (const toolbox::error::exception &e) {
        EXPECT_STREQ(e.what(), "Incorrect size units specified (furlong)");
    }
}

} // namespace
