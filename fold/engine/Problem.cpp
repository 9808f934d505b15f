/*
 * Creates problems and appends the geometry that locates them. Additions go to the end of their
 * list in the order given, without removing duplicates, and float input is widened to the double
 * precision of the drawing.
 */
#include "fold/engine/Problem.h"

namespace quorvel {

void Problem::addPoint(const Point2 &point) { points.push_back(point); }

void Problem::addPoints(const std::vector<Point2> &more)
{
    // `more` must not be this problem's own list, as a vector cannot insert a range of itself.
    points.insert(points.end(), more.begin(), more.end());
}

void Problem::addFloatPoints(const std::vector<glm::vec2> &more)
{
    points.reserve(points.size() + more.size());
    for (const glm::vec2 &point : more)
        points.emplace_back(point);
}

void Problem::addSegment(const Point2 &a, const Point2 &b)
{
    segments.push_back(a);
    segments.push_back(b);
}

void Problem::addSegments(const std::vector<Point2> &pairs)
{
    // Needs an even number of points: after an odd one, each segment added later would be paired
    // one point off.
    segments.insert(segments.end(), pairs.begin(), pairs.end());
}

void Problem::addFloatSegments(const std::vector<glm::vec2> &pairs)
{
    segments.reserve(segments.size() + pairs.size());
    for (const glm::vec2 &point : pairs)
        segments.emplace_back(point);
}

void Problem::addCurve(const CubicSegment &curve) { curves.push_back(curve); }

void Problem::addCurves(const std::vector<CubicSegment> &more)
{
    curves.insert(curves.end(), more.begin(), more.end());
}

ProblemPtr makeProblem(std::int32_t code)
{
    auto problem = std::make_shared<Problem>();
    problem->code = code;
    return problem;
}

ProblemPtr makeNamedProblem(const std::string &title, const std::string &description)
{
    // The code keeps its default 0, which marks the problem as an overlay with its own texts.
    auto problem = std::make_shared<Problem>();
    problem->title = title;
    problem->description = description;
    return problem;
}

} // namespace quorvel
