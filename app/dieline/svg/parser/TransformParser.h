#pragma once

#include <QString>
#include <QStringList>
#include <QTransform>

namespace svgparser {

// Reads the text of an SVG "transform" attribute (a list such as "translate(10 20) rotate(90)")
// into one QTransform; the first item of the list maps a point last. Throws
// InvalidParameterException on the first error. A value type; any thread.
class TransformParser
{
public:
    explicit TransformParser(QString trans);

    const QTransform &transform() const { return m_transform; }
    operator QTransform() const { return m_transform; }

    // One item each, from its parameter texts; angles in degrees.
    static QTransform ParseMatrix(const QStringList &p);
    static QTransform ParseTranslate(const QStringList &p);
    static QTransform ParseScale(const QStringList &p);
    static QTransform ParseRotate(const QStringList &p);
    static QTransform ParseSkewX(const QStringList &p);
    static QTransform ParseSkewY(const QStringList &p);

private:
    QTransform m_transform;
};

} // namespace svgparser
