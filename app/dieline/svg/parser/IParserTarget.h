#pragma once

#include "app/dieline/svg/BezierSegment.h"
#include "app/dieline/svg/parser/ComputedStyle.h"

#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>

namespace svgparser {

// Receiver of what the SVG element reader finds: one addPath per delivered shape in document
// order, then one setViewBox. Implemented by the SVG dieline import; called on the reading
// thread only.
class IParserTarget
{
public:
    virtual ~IParserTarget() = default;

    // `path`: the shape as cubic segments in root user units, all transforms applied.
    // `attributes`: the shape element's own attributes, keyed by qualified name.
    // `style`: the shape's style with what it inherits from the elements around it.
    virtual void addPath(QList<app::dieline::svg::BezierSegment> path,
        QMap<QString, QString> attributes, sComputedStyle style)
        = 0;

    // `present` is false, and `viewBox` (0, 0, 0, 0), when the root has no "viewBox".
    virtual void setViewBox(bool present, QRectF viewBox) = 0;
};

} // namespace svgparser
