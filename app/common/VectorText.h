#pragma once

#include <QString>

class QVector2D;
class QVector3D;
class QVector4D;

// Text forms of small vectors for display and logs: the components joined by ", ", each with
// six significant digits, e.g. "1, 0.5, 1.23457e+06". Stateless; any thread.
namespace aux {

QString joinNumbers(const QVector2D &vector);
QString joinNumbers(const QVector3D &vector);
QString joinNumbers(const QVector4D &vector);

} // namespace aux
