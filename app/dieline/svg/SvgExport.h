#pragma once

#include "app/dieline/svg/MarkerNames.h"
#include "fold/engine/DieDrawing.h"

#include <QByteArray>

#include <memory>
#include <optional>

class QXmlStreamWriter;

// Writing a dieline drawing as an SVG 1.1 Tiny document that the SVG import reads back as
// its own: cuts as plain paths, creases as dashed paths named by their crease label, anchors
// as 10 pt squares named after their marker. Names are repeated in the attributes that the
// import reads for Illustrator and Serif files. Free functions; any thread.
namespace app::dieline::svg {

// The document as UTF-8. SVG user units are points, y down, origin at the top left of a
// view box of the drawing's size. The caller's drawing is not changed.
QByteArray exportLayout(
    const std::shared_ptr<const quorvel::DieDrawing> &drawing, const MarkerNames &names);

// The "d" text of one curve (coordinates in pt, 8 decimals): moves only at gaps of more than
// 0.1 pt, the shorter of absolute and relative forms for lines, "s" where a curve continues
// smoothly. Never closes the path.
QString writePathData(const quorvel::Path &segments);

// quorvel:name, serif:id, data-name and the escaped id of a non-empty name on the element
// being written; nothing for an empty name.
void writeNameAttributes(QXmlStreamWriter &writer, const QString &name);

// The square around a present anchor, named "<markerName> <parameters>"; nothing for an
// absent one. The anchor is in the flipped (y down) coordinates.
void writeMarkerRect(QXmlStreamWriter &writer, const std::optional<quorvel::Anchor> &anchor,
    const QString &markerName);

} // namespace app::dieline::svg
