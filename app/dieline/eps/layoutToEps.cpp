/*
 * Turns a die drawing into EPS bytes by driving one EPSWriter from header to final stroke, and
 * reads the spot colour names from the settings. The writer keeps its path and graphics state
 * between calls, so the order of calls decides how the cuts and the folds look.
 */
#include "app/dieline/eps/layoutToEps.h"

#include "app/common/Settings.h"
#include "app/dieline/eps/EPSWriter.h"
#include "fold/engine/DieDrawing.h"

namespace app::dieline::eps {

namespace {

void drawPaths(EPSWriter &writer, const quorvel::Path &path)
{
    for (const quorvel::CubicSegment &segment : path) {
        writer.curveTo(segment.start.x, segment.start.y, segment.control1.x, segment.control1.y,
            segment.control2.x, segment.control2.y, segment.end.x, segment.end.y);
    }
}

} // namespace

QByteArray layoutToEps(const quorvel::DieDrawing &drawing, const std::string &cutSpotName,
    const std::string &creaseSpotName)
{
    EPSWriter writer;
    // If both names are equal, the second call replaces the first and the cuts take the crease mix
    // too.
    writer.addSpotColor(cutSpotName, 0.0, 0.95, 0.92, 0.0);
    writer.addSpotColor(creaseSpotName, 0.65, 0.0, 1.0, 0.0);
    writer.writeHeader(0.0, 0.0, drawing.width, drawing.height);

    writer.setLineWidth(1.0);
    writer.setLineCap(1); // round
    writer.setLineJoin(1); // round
    writer.setSpotColor(cutSpotName, 1.0);
    for (const quorvel::Path &cut : drawing.cuts)
        drawPaths(writer, cut);

    writer.setDash(3.0);
    writer.setLineCap(0); // butt
    writer.setSpotColor(creaseSpotName, 1.0);
    for (const quorvel::Fold &fold : drawing.folds)
        drawPaths(writer, fold.segments);

    // curveTo() leaves the last path open for a continuing segment; without this call the final
    // one would have no stroke.
    writer.stroke();
    return writer.data();
}

std::string readSpotColorSetting(const QString &key, const QString &defaultName)
{
    const QString name = app::settings()->get(key, QString()).toString().trimmed();
    return (name.isEmpty() ? defaultName : name).toUtf8().toStdString();
}

} // namespace app::dieline::eps
