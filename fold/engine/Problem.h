#pragma once

#include "fold/engine/DieDrawing.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvel {

// One finding about a drawing, located in dieline points. Catalogued problems carry only their
// code (their texts come from the problem catalogue); code 0 marks a diagnostic overlay with
// its own title and description that no problem list shows.
struct Problem
{
    std::int32_t code = 0;
    std::string title; // UTF-8
    std::string description; // UTF-8
    // UTF-8: what a catalogued problem met in this drawing, shown after the catalogue's title
    // ("it holds more than 4000 crossings"); empty for most.
    std::string detail;
    std::vector<Point2> points;
    std::vector<Point2> segments; // taken in pairs
    std::vector<CubicSegment> curves;

    void addPoint(const Point2 &point);
    void addPoints(const std::vector<Point2> &more);
    void addFloatPoints(const std::vector<glm::vec2> &more);
    void addSegment(const Point2 &a, const Point2 &b);
    void addSegments(const std::vector<Point2> &pairs);
    void addFloatSegments(const std::vector<glm::vec2> &pairs);
    void addCurve(const CubicSegment &curve);
    void addCurves(const std::vector<CubicSegment> &more);
};

using ProblemPtr = std::shared_ptr<Problem>;
using Problems = std::vector<ProblemPtr>;

ProblemPtr makeProblem(std::int32_t code);
ProblemPtr makeNamedProblem(const std::string &title, const std::string &description);

} // namespace quorvel
