/*
 * Builds a one-segment fold for hand-made drawings and filters a problem list by code or by title,
 * keeping the order of the input.
 */
#include "tests/fold/quorvel4/engine4/Layouts.h"

namespace engine4test {

quorvel::Fold crease(Point2 a, Point2 b, double angle, const std::string &name)
{
    quorvel::Fold fold;
    fold.angle = angle;
    fold.name = name;
    fold.segments = { line(a, b) };
    return fold;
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
        // Equal titles are not enough: a problem whose code is not 0 is left out.
        if (problem->code == 0 && problem->title == title)
            found.push_back(problem);
    }
    return found;
}

} // namespace engine4test
