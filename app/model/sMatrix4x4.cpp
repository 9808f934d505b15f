/*
 * Gives the matrix a shared identity, exact equality and a stream form; widening each float to
 * double loses nothing, so reading returns the value written.
 */
#include "app/model/sMatrix4x4.h"

#include <QDataStream>

#include <algorithm>

namespace app::model {

const sMatrix4x4 &sMatrix4x4::identity()
{
    static const sMatrix4x4 matrix { { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 } };
    return matrix;
}

bool sMatrix4x4::operator==(const sMatrix4x4 &other) const
{
    // No tolerance: 0 equals -0, and a matrix holding a NaN differs even from itself.
    return std::equal(std::begin(m), std::end(m), std::begin(other.m));
}

QDataStream &operator<<(QDataStream &stream, const sMatrix4x4 &matrix)
{
    for (float value : matrix.m)
        stream << double(value);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, sMatrix4x4 &matrix)
{
    for (float &value : matrix.m) {
        double element = 0.0;
        stream >> element;
        value = float(element);
    }
    return stream;
}

} // namespace app::model
