#pragma once

#include <QMetaType>

class QDataStream;

namespace app::model {

// A 4x4 single-precision transform in column-major order (element 4c + r is row r of column c;
// translation in 12, 13, 14): the layout of a glm::mat4, copied bytewise to and from it.
// A value-initialised matrix is all zeros; `identity()` is the default of every transform.
struct sMatrix4x4
{
    float m[16];

    static const sMatrix4x4 &identity();

    bool operator==(const sMatrix4x4 &other) const;
};

// Stream form: the 16 elements in memory order, each as a double (128 bytes).
QDataStream &operator<<(QDataStream &stream, const sMatrix4x4 &matrix);
QDataStream &operator>>(QDataStream &stream, sMatrix4x4 &matrix);

} // namespace app::model

Q_DECLARE_METATYPE(app::model::sMatrix4x4)
