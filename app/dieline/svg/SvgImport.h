#pragma once

#include "app/dieline/svg/MarkerNames.h"
#include "fold/engine/DieDrawing.h"

#include <QByteArray>
#include <QList>

// Reading an SVG file into a dieline drawing: shapes drawn as SVG shows them (not hidden, with
// a stroke or a fill) become cuts, dashed shapes creases named by their crease label, and
// shapes named after a marker the anchors. Shape names are read where the file's producer puts
// them. Free functions; any thread.
namespace app::dieline::svg {

class BezierSegment;

enum class eGenerator : int { Other = 0, Quorvel = 1, Illustrator = 2, Serif = 3 };

// The namespaces the export declares; the import finds Serif files by the first one.
constexpr const char *kSerifNamespaceUri = "http://www.serif.com/";
constexpr const char *kQuorvelNamespaceUri = "http://www.quillbarrow.com/quorvel";

// Fills the empty `drawing` from the SVG `data`, in points with the origin at the lower left
// of the view box and y up; a root width or height in mm, cm, in, pt or pc gives the view box
// that size, otherwise one view-box unit is one point. Throws LoadingException; the drawing is
// then partly filled and must be discarded. `fileName` only names the file in warnings about
// dropped path data and style rules that were not applied.
void importLayout(const QByteArray &data, const MarkerNames &names, quorvel::DieDrawing &drawing,
    const QString &fileName = QString());

// The producer of the file, from its comments and namespace declarations.
eGenerator detectGenerator(const QByteArray &data);

// y -> h - y for every point, h being the height in single precision.
void flipVertically(quorvel::DieDrawing &drawing);

// The segments' control points in single precision. Throws LoadingException for a coordinate
// that is not finite or beyond single precision.
quorvel::Path pathToSegments(const QList<BezierSegment> &path);

} // namespace app::dieline::svg
