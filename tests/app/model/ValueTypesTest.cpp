/*
 * Checks the values that models keep in properties, such as coordinates, lengths, matrices and
 * enums, in three situations: set on a model, written to or read from a QDataStream, and read by
 * typed accessors from a property of the wrong type. ModelDocument gives a test a document with
 * its undo stack; streamed and readBack handle single values, and their callers run
 * registerModelTypes first.
 */
#include "app/model/PropertyAccessors.h"
#include "app/model/UniVector3.h"
#include "app/model/Vector3.h"
#include "app/model/registerModelTypes.h"
#include "toolbox/qt/model/Document.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QSizeF>
#include <QUndoStack>

#include <cmath>

using namespace app::model;
using toolbox::qt::model::create;

namespace {

struct ModelDocument
{
    // The comma operator runs registerModelTypes before the first argument of the document is
    // made.
    ModelDocument()
        : stack(new QUndoStack)
        , document((registerModelTypes(), std::make_shared<toolbox::qt::model::detached::vh>()), {},
              stack)
    { }
    // Declared first because members are initialised in this order and document is built from it.
    toolbox::qt::model::UndoStackPtr stack;
    toolbox::qt::model::Document document;
};

QByteArray streamed(const QVariant &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    // save writes the bare value. Streaming the QVariant itself would put its type in front, and
    // the byte counts in the tests would no longer hold.
    QMetaType::save(out, value.userType(), value.constData());
    return bytes;
}

template <typename T> T readBack(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    T value {};
    QMetaType::load(in, qMetaTypeId<T>(), &value);
    return value;
}

} // namespace

TEST(ValueTypes, vectorCoordinatesKeepOrClampByTheirTriplets)
{
    ModelDocument t;
    const auto point = create<Vector2>(&t.document);
    // Neither number fits a 32-bit integer or survives a float exactly, so narrowing on the way
    // would show.
    point->set_x(-1e12);
    point->set_y(4.5e9);
    EXPECT_EQ(point->x(), -1e12);
    EXPECT_EQ(point->y(), 4.5e9);

    // The triplet is value, lower and upper bound: x starts at 30, and 120 is cut to 90.
    Vector3 angles(&t.document, { 30, -90, 90 });
    EXPECT_EQ(angles.x(), 30.0);
    angles.set_x(120);
    EXPECT_EQ(angles.x(), 90.0);
    angles.set_y(-1000); // y has no bounds
    EXPECT_EQ(angles.y(), -1000.0);
}

TEST(ValueTypes, makeVector2RecordsNoUndoStep)
{
    ModelDocument t;
    const Vector2Ptr point = makeVector2(&t.document, 3, 4);
    EXPECT_EQ(point->x(), 3.0);
    EXPECT_EQ(point->y(), 4.0);
    EXPECT_EQ(t.stack->count(), 0);
    // The document hands back the same shared pointer, so the new point is known to it.
    EXPECT_EQ(t.document.smartPtrFor(point.get()), point);
}

TEST(ValueTypes, uniVectorInCentimetres)
{
    ModelDocument t;
    UniVector3 centre(&t.document);
    float x = 0, y = 0, z = 0;
    centre.toCentimeters(x, y, z);
    EXPECT_EQ(x, 0.0f);

    // 72 points are one inch, hence the 2.54 cm below.
    centre.set_dataProperty("x",
        toolbox::paper::variantFromUniversal(
            toolbox::paper::universal_t(72, toolbox::physical::units::Points)));
    centre.set_dataProperty(
        "y", toolbox::paper::variantFromUniversal(toolbox::paper::universal_t()));
    centre.toCentimeters(x, y, z);
    EXPECT_NEAR(x, 2.54f, 1e-6f);
    EXPECT_TRUE(std::isnan(y)) << "a length without unit has no value in centimetres";
}

TEST(ValueTypes, matrixIdentityAndStreamForm)
{
    registerModelTypes();
    const sMatrix4x4 &identity = sMatrix4x4::identity();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(identity.m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    EXPECT_EQ(sMatrix4x4 {}.m[7], 0.0f) << "value-initialised means all zeros";

    const QByteArray bytes = streamed(QVariant::fromValue(identity));
    // 16 elements of 8 bytes: the floats are widened to double in the stream.
    ASSERT_EQ(bytes.size(), 128);
    EXPECT_EQ(bytes.left(8).toHex(), "3ff0000000000000");

    QByteArray tenths;
    QDataStream out(&tenths, QIODevice::WriteOnly);
    for (int i = 0; i < 16; ++i)
        out << 0.1;
    EXPECT_EQ(readBack<sMatrix4x4>(tenths).m[9], 0.1f);
}

TEST(ValueTypes, enumsTravelAsOne32BitIntegerAndUnknownNumbersAreRefused)
{
    registerModelTypes();
    // The stored number is one below the version's name: V3 is 2, V2 is 1. A number too high
    // becomes V4.
    EXPECT_EQ(streamed(quorvel::variantFromQuorvelVersion(quorvel::V3)).toHex(), "00000002");
    EXPECT_EQ(streamed(qvariantFromPaperFlute(quorvel::Vertical)).toHex(), "00000002");

    EXPECT_EQ(readBack<quorvel::QuorvelVersion>(QByteArray::fromHex("00000001")), quorvel::V2);
    EXPECT_EQ(readBack<quorvel::QuorvelVersion>(QByteArray::fromHex("00000007")), quorvel::V4)
        << "a file must never select an engine that does not exist";
    // All bits set is -1 as a signed integer, which falls back to Off.
    EXPECT_EQ(
        readBack<quorvel::PaperFluteSimulation>(QByteArray::fromHex("ffffffff")), quorvel::Off);

    EXPECT_EQ(qvariantToQuorvelVersion(QVariant(2)), quorvel::V3);
    EXPECT_EQ(qvariantToQuorvelVersion(QVariant(42)), quorvel::V4);
}

TEST(ValueTypes, typedReadsOfForeignValuesGiveNothing)
{
    ModelDocument t;
    // A store whose first two properties hold types the accessors below do not expect, plus one
    // real matrix to write to.
    struct Odd : toolbox::qt::model::DataStore
    {
        explicit Odd(toolbox::qt::model::Document *doc)
            : DataStore(doc)
        {
            registerDataProperty(
                "text", QStringLiteral("not a matrix"), boundNone(), boundNone(), Value);
            registerDataProperty("size", QSizeF(1, 2), boundNone(), boundNone(), Value);
            registerDataProperty("matrix", QVariant::fromValue(sMatrix4x4::identity()), boundNone(),
                boundNone(), Value);
        }
    } odd(&t.document);

    EXPECT_EQ(propertyAsMatrix4x4(odd, "text"), sMatrix4x4 {});
    EXPECT_EQ(propertyAsFlute(odd, "size"), quorvel::Off);
    // A value that is no number gives V1, unlike a number that is too high, which gives V4.
    EXPECT_EQ(propertyAsEngineVersion(odd, "size"), quorvel::V1);
    EXPECT_FALSE(propertyAsColor(odd, "size").isValid());
    EXPECT_TRUE(propertyAsUniversal(odd, "size").isEmpty());

    sMatrix4x4 moved = sMatrix4x4::identity();
    moved.m[12] = 5;
    setMatrixProperty(odd, "matrix", moved);
    EXPECT_EQ(propertyAsMatrix4x4(odd, "matrix"), moved);
    // Counted after the first write, so the comparison covers the second alone.
    const int steps = t.stack->count();
    setMatrixProperty(odd, "matrix", moved);
    EXPECT_EQ(t.stack->count(), steps) << "an equal matrix is no change";
}
