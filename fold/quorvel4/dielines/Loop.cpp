/*
 * Measures the winding of a loop and flips it; Panel::fixOrientation reads the sign of doubleArea
 * to decide whether to call reverse.
 */
#include "fold/quorvel4/dielines/Loop.h"

#include "fold/quorvel4/dielines/Crease.h"

#include <algorithm>
#include <utility>

namespace dielines {

void Loop::reverse()
{
    std::reverse(points.begin(), points.end());
    for (const std::shared_ptr<Crease> &crease : creases)
        std::swap(crease->p0, crease->p1);
}

double doubleArea(const std::vector<glm::vec2> &points)
{
    double sum = 0.0;
    // Written as k + 1 because size() - 1 would wrap around for an empty list.
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const double x0 = points[k].x;
        const double y0 = points[k].y;
        const double x1 = points[k + 1].x;
        const double y1 = points[k + 1].y;
        sum += x0 * y1 - x1 * y0;
    }
    return sum;
}

} // namespace dielines
