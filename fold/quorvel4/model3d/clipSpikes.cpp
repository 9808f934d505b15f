#include "fold/quorvel4/model3d/clipSpikes.h"

#include "fold/quorvel4/model3d/OutlinePoints.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <numeric>
#include <optional>

namespace dielines {

namespace {

// A tip's neighbours stand at most this share of the shorter of its sides to them apart: spikes
// narrower than about 14 degrees. The corners of a comb's teeth, points strayed off a side and
// flattened curves stand far wider. A tip with its neighbours also holds at most the area of a
// strip that narrow along the tip's reach from the middle of its base: a spike, parallel or
// flaring, its sides straight or in pieces, not a stretch of outline that turns back by a short
// side.
constexpr double kTipWidth = 0.25;
// Points to a tip at most: a flat end's two, a rounded end's flattened curve, or the pieces of a
// side drawn in several cuts.
constexpr std::size_t kTipPoints = 16;

double cross(const glm::dvec2 &u, const glm::dvec2 &v) { return u.x * v.y - u.y * v.x; }

// The polygon of a tip, the point before it and the point after it (`tip`, counter-clockwise) cut
// into `triangles` zipped up from its base along its two sides: each next triangle reaches the
// nearer of the two points next along them, among those that turn counter-clockwise with area
// (hasArea()). False where neither does: the sides fold over or the polygon has no area there.
bool zipUp(const std::vector<glm::vec2> &points, const std::vector<std::uint32_t> &tip,
    std::vector<std::uint32_t> &triangles)
{
    const auto holds = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::dvec2 pa(points[a]);
        return cross(glm::dvec2(points[b]) - pa, glm::dvec2(points[c]) - pa) > 0.0
            && hasArea(points, a, b, c);
    };
    const auto apart = [&](std::uint32_t a, std::uint32_t b) {
        return glm::length(glm::dvec2(points[a]) - glm::dvec2(points[b]));
    };
    triangles.clear();
    std::size_t low = 0, high = tip.size() - 1;
    while (high - low > 1) {
        const bool up = holds(tip[low], tip[low + 1], tip[high]);
        const bool down = holds(tip[low], tip[high - 1], tip[high]);
        if (!up && !down)
            return false;
        if (up && (!down || apart(tip[low + 1], tip[high]) <= apart(tip[low], tip[high - 1]))) {
            triangles.insert(triangles.end(), { tip[low], tip[low + 1], tip[high] });
            ++low;
        } else {
            triangles.insert(triangles.end(), { tip[low], tip[high - 1], tip[high] });
            --high;
        }
    }
    return true;
}

double twiceArea(const std::vector<glm::vec2> &contour)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const glm::dvec2 p(contour[i]), q(contour[(i + 1) % contour.size()]);
        sum += p.x * q.y - p.y * q.x;
    }
    return sum;
}

} // namespace

ClippedSpikes clipSpikes(const std::vector<std::vector<glm::vec2>> &contours)
{
    ClippedSpikes clipped;
    // The contours in a row, each point linked to its neighbours as they stand after the cuts.
    std::vector<glm::vec2> points;
    std::vector<std::uint32_t> previous, next, contourOf;
    std::vector<std::size_t> left; // the points each contour keeps
    bool wound = true;
    for (std::size_t k = 0; k < contours.size(); ++k) {
        const std::vector<glm::vec2> &contour = contours[k];
        const double area = twiceArea(contour);
        wound = wound && (k == 0 ? area > 0.0 : area < 0.0);
        const auto first = std::uint32_t(points.size()), size = std::uint32_t(contour.size());
        for (std::uint32_t i = 0; i < size; ++i) {
            points.push_back(contour[i]);
            previous.push_back(first + (i + size - 1) % size);
            next.push_back(first + (i + 1) % size);
            contourOf.push_back(std::uint32_t(k));
        }
        left.push_back(contour.size());
    }
    std::vector<bool> cut(points.size(), false);
    // Built once a tip is sharp enough to be worth the search.
    std::optional<OutlinePoints> near;
    // The tip from `first` on, if it is one: the point before it, its points and the point after
    // it, in `tip`, and its triangles, the one on its base first, in `zipped`.
    std::vector<std::uint32_t> tip, zipped;
    const auto isTipFrom = [&](std::uint32_t first) {
        const std::size_t kept = left[contourOf[first]];
        const std::uint32_t a = previous[first];
        const glm::dvec2 pa(points[a]), pf(points[first]);
        tip.assign({ a, first });
        for (std::size_t length = 1; length <= kTipPoints && length + 3 <= kept; ++length) {
            const std::uint32_t last = tip.back(), c = next[last];
            const glm::dvec2 pl(points[last]), pc(points[c]);
            tip.push_back(c);
            const double side = std::min(glm::length(pf - pa), glm::length(pc - pl));
            if (glm::length(pc - pa) > kTipWidth * side)
                continue;
            const glm::dvec2 base = (pa + pc) / 2.0;
            double twiceTheArea = 0.0, reach = 0.0;
            for (std::size_t i = 1; i + 1 < tip.size(); ++i) {
                const glm::dvec2 p(points[tip[i]]);
                twiceTheArea += cross(p - pa, glm::dvec2(points[tip[i + 1]]) - pa);
                reach = std::max(reach, glm::length(p - base));
            }
            if (!(twiceTheArea > 0.0) || twiceTheArea > 2 * kTipWidth * reach * reach
                || !zipUp(points, tip, zipped))
                continue;
            if (!near)
                near.emplace(points);
            bool clear = true;
            for (std::size_t i = 0; clear && i + 2 < zipped.size(); i += 3)
                clear = !near->anyNearTriangle(zipped[i], zipped[i + 1], zipped[i + 2]);
            if (clear)
                return true;
        }
        return false;
    };
    // From the first point on; a cut makes its neighbours, and the point before them, tips to
    // try again.
    std::vector<std::uint32_t> toTry(points.size());
    std::iota(toTry.rbegin(), toTry.rend(), 0u);
    while (wound && !toTry.empty()) {
        const std::uint32_t first = toTry.back();
        toTry.pop_back();
        if (cut[first] || !isTipFrom(first))
            continue;
        const std::uint32_t a = tip.front(), c = tip.back();
        clipped.triangles.insert(clipped.triangles.end(), zipped.begin(), zipped.begin() + 3);
        clipped.beyondBases.insert(clipped.beyondBases.end(), zipped.begin() + 3, zipped.end());
        for (std::size_t i = 1; i + 1 < tip.size(); ++i)
            cut[tip[i]] = true;
        next[a] = c;
        previous[c] = a;
        left[contourOf[first]] -= tip.size() - 2;
        toTry.push_back(c);
        toTry.push_back(a);
        toTry.push_back(previous[a]);
    }

    std::uint32_t source = 0;
    for (const std::vector<glm::vec2> &contour : contours) {
        clipped.core.emplace_back();
        clipped.core.back().reserve(left[clipped.core.size() - 1]);
        for (const glm::vec2 &point : contour) {
            if (!cut[source]) {
                clipped.core.back().push_back(point);
                clipped.sources.push_back(source);
            }
            ++source;
        }
    }
    return clipped;
}

} // namespace dielines
