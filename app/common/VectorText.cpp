/*
 * Formats each component through one helper, so that vectors of two, three and four components
 * read alike.
 */
#include "app/common/VectorText.h"

#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

namespace aux {

namespace {

QString number(float value)
{
    // Six significant digits hide the noise of widening a float to double: 0.1f prints as "0.1",
    // not as 0.10000000149.
    return QStringLiteral("%1").arg(static_cast<double>(value), 0, 'g', 6);
}

} // namespace

QString joinNumbers(const QVector2D &vector)
{
    return QStringLiteral("%1, %2").arg(number(vector.x()), number(vector.y()));
}

QString joinNumbers(const QVector3D &vector)
{
    return QStringLiteral("%1, %2, %3")
        .arg(number(vector.x()), number(vector.y()), number(vector.z()));
}

QString joinNumbers(const QVector4D &vector)
{
    return QStringLiteral("%1, %2, %3, %4")
        .arg(number(vector.x()), number(vector.y()), number(vector.z()), number(vector.w()));
}

} // namespace aux
