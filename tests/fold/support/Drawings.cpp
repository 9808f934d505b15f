/*
 * Builds the drawings that tests start from, either out of straight lines or by reading a JSON
 * layout. Lines are cubic segments, `rectangle` joins four of them into separate cut paths, and
 * `loadLayout` fills a fresh drawing through the layout reader.
 */
#include "tests/fold/support/Drawings.h"

#include "app/common/Exception.h"
#include "app/dieline/json/JsonLayout.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace foldtest {

quorvel::CubicSegment line(quorvel::Point2 a, quorvel::Point2 b)
{
    // Each control point sits on its own end, so the cubic stays straight from a to b.
    return quorvel::CubicSegment { a, a, b, b };
}

std::vector<quorvel::Path> rectangle(double x0, double y0, double x1, double y1)
{
    return { { line({ x0, y0 }, { x1, y0 }) }, { line({ x1, y0 }, { x1, y1 }) },
        { line({ x1, y1 }, { x0, y1 }) }, { line({ x0, y1 }, { x0, y0 }) } };
}

quorvel::DieDrawing reordered(const quorvel::DieDrawing &drawing)
{
    quorvel::DieDrawing shuffled = drawing;
    // Only the order of the paths is reversed here; front() below needs every cut to hold a
    // segment.
    std::reverse(shuffled.cuts.begin(), shuffled.cuts.end());
    for (quorvel::Path &path : shuffled.cuts)
        std::swap(path.front().start, path.front().end);
    std::reverse(shuffled.folds.begin(), shuffled.folds.end());
    return shuffled;
}

quorvel::DieDrawing loadLayout(const std::string &name)
{
    // rfind from position 0 matches a prefix only; other names are looked up under
    // QV_TEST_DATA/fold.
    const bool resource = name.rfind(":/", 0) == 0;
    QFile file(
        QString::fromStdString(resource ? name : std::string(QV_TEST_DATA) + "/fold/" + name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + name);
    quorvel::DieDrawing drawing;
    try {
        app::dieline::json::layoutFromJson(file.readAll(), &drawing);
    } catch (const LoadingException &refused) {
        throw std::runtime_error("cannot read " + name + ": " + refused.message().toStdString());
    }
    return drawing;
}

} // namespace foldtest
