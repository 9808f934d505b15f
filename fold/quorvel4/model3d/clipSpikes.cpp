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
// flattened curves stand far wider. A tip of more than one point with its neighbours also holds
// at most the area of a strip that narrow along that side: a flat or rounded end of a spike,
// parallel or flaring, not a stretch of outline that turns back by a short side.
constexpr double kTipWidth = 0.25;
// Points to a tip at most: a flat end's two, or a rounded end's flattened curve.
constexpr std::size_t kTipPoints = 16;

double cross(const glm::dvec2 &u, const glm::dvec2 &v) { return u.x * v.y - u.y * v.x; }

bool turnsLeft(const glm::dvec2 &p, const glm::dvec2 &q, const glm::dvec2 &r)
{
    return cross(q - p, r - q) > 0.0;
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
    // it, in `tip`. Each longer run is tried while the contour turns left along it; a turn to the
    // right would leave every longer one concave.
    std::vector<std::uint32_t> tip;
    const auto isTipFrom = [&](std::uint32_t first) {
        const std::size_t kept = left[contourOf[first]];
        const std::uint32_t a = previous[first];
        const glm::dvec2 pa(points[a]), pf(points[first]);
        tip.assign({ a, first });
        double fanned = 0.0; // twice the area of the tip's points with the point before them
        for (std::size_t length = 1; length <= kTipPoints && length + 3 <= kept; ++length) {
            const std::uint32_t last = tip.back(), c = next[last];
            const glm::dvec2 pl(points[last]), pc(points[c]);
            if (!turnsLeft(glm::dvec2(points[tip[tip.size() - 2]]), pl, pc))
                return false;
            tip.push_back(c);
            const double side = std::min(glm::length(pf - pa), glm::length(pc - pl));
            const double twiceTheArea = fanned + cross(pl - pa, pc - pa);
            if (turnsLeft(pl, pc, pa) && turnsLeft(pc, pa, pf)
                && glm::length(pc - pa) <= kTipWidth * side
                && twiceTheArea <= 2 * kTipWidth * side * side) {
                bool withArea = hasArea(points, a, last, c);
                for (std::size_t i = 1; withArea && i + 2 < tip.size(); ++i)
                    withArea = hasArea(points, a, tip[i], tip[i + 1]);
                if (!near && withArea)
                    near.emplace(points);
                if (withArea && !near->anyNearConvex(tip))
                    return true;
            }
            fanned += cross(pl - pa, pc - pa);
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
        const std::uint32_t a = tip.front(), c = tip.back(), last = tip[tip.size() - 2];
        clipped.triangles.insert(clipped.triangles.end(), { a, last, c });
        for (std::size_t i = 1; i + 2 < tip.size(); ++i)
            clipped.beyondBases.insert(clipped.beyondBases.end(), { a, tip[i], tip[i + 1] });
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
