/*
 * Pins the text aux::joinNumbers makes of a vector: parts split by a comma and a space, with no
 * trailing zeros, and an exponent where six digits fall short.
 */
#include "app/common/VectorText.h"

#include <gtest/gtest.h>

#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

namespace {

TEST(VectorTextTest, componentsWithSixSignificantDigits)
{
    EXPECT_EQ(
        aux::joinNumbers(QVector3D(1.0f, 0.5f, 1234567.0f)).toStdString(), "1, 0.5, 1.23457e+06");
    EXPECT_EQ(aux::joinNumbers(QVector2D(-0.25f, 0.0f)).toStdString(), "-0.25, 0");
    EXPECT_EQ(aux::joinNumbers(QVector4D(0.1f, 123456.0f, 1e-5f, -7.0f)).toStdString(),
        "0.1, 123456, 1e-05, -7");
}

} // namespace
