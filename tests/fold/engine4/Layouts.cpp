/*
 * Builds small die drawings in code or loads them from JSON, and filters the problems a fold
 * reports. rectangle and crease both make their straight sides through line.
 */
#include "tests/fold/engine4/Layouts.h"

#include "app/dieline/json/JsonLayout.h"

#include <QFile>

#include <stdexcept>

namespace engine4test {

// Doubling the end points as control points keeps the cubic straight, but not evenly paced: at t =
// 0.25 it has covered only about 0.16 of the way.
quorvel::CubicSegment line(Point2 a, Point2 b) { return quorvel::CubicSegment { a, a, b, b }; }

std::vector<quorvel::Path> rectangle(double x0, double y0, double x1, double y1)
{
    return { { line({ x0, y0 }, { x1, y0 }) }, { line({ x1, y0 }, { x1, y1 }) },
        { line({ x1, y1 }, { x0, y1 }) }, { line({ x0, y1 }, { x0, y0 }) } };
}

quorvel::Fold crease(Point2 a, Point2 b, double angle, const std::string &name)
{
    quorvel::Fold fold;
    fold.angle = angle;
    fold.name = name;
    fold.segments = { line(a, b) };
    return fold;
}

quorvel::DieDrawing loadLayout(const std::string &name)
{
    QFile file(QString::fromStdString(std::string(QV_TEST_DATA) + "/fold/" + name));
    // Throwing here and below stops a test from carrying on with an empty drawing.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + name);
    quorvel::DieDrawing drawing;
    if (!app::dieline::json::layoutFromJson(file.readAll(), &drawing))
        throw std::runtime_error("cannot read " + name);
    return drawing;
}

std::vector<quorvel::ProblemPtr> withCode(const quorvel::Problems &problems, std::int32_t code)
{
    std::vector<quorvel::ProblemPtr> found;
    for (const quorvel::ProblemPtr &problem : problems) {
        if (problem->code == code)
            found.push_back(problem);
    }
    return found;
}

std::vector<quorvel::ProblemPtr> titled(const quorvel::Problems &problems, const std::string &title)
{
    std::vector<quorvel::ProblemPtr> found;
    for (const quorvel::ProblemPtr &problem : problems) {
        // Code 0 marks a named problem, so a coded one with the same title is left out.
        if (problem->code == 0 && problem->title == title)
            found.push_back(problem);
    }
    return found;
}

} // namespace engine4test
