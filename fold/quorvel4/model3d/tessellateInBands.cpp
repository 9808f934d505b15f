#include "fold/quorvel4/model3d/tessellateInBands.h"

#include "fold/quorvel4/model3d/OutlinePoints.h"
#include "fold/quorvel4/model3d/Tessellator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace dielines {

namespace {

// Contours to a band. The tessellator takes about as long per hole for this many as for a few;
// for thousands, two to five times as long.
constexpr std::size_t kContoursPerBand = 128;
// A cut keeps this far from every point, so that the points it adds are not taken for lying on
// the sides of the triangles near them.
constexpr double kCutClearance = 4 * kOnSide;
// Points added along a cut at most: enough that the triangles along it reach no farther than a
// small part of the way across the panel, few beside the points the holes bring.
constexpr double kPointsAlongACut = 32;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Lines across one axis (0: lines of constant x) where the contours are cut, ascending.
struct Cuts
{
    int axis = 0;
    std::vector<float> at;
    double step = 0.0; // between the points added along the cuts
};

// A place between two neighbouring point coordinates where a cut could go.
struct Gap
{
    float at;
    double width;
    std::size_t started; // contours that begin before it
    std::size_t crossed; // contours it cuts through
};

// Where contours are best cut across `axis`: in the gaps between the points' coordinates, about
// kContoursPerBand contours apart, each cut through as few contours as the bands allow and the
// widest such gap.
Cuts cutsAcross(const std::vector<std::vector<glm::vec2>> &contours,
    const std::vector<std::array<glm::vec2, 2>> &uncut, int axis)
{
    std::vector<float> coordinates, lows, highs;
    float alongLow = kInfinity, alongHigh = -kInfinity; // the extent along the cuts
    for (const std::vector<glm::vec2> &contour : contours) {
        float low = kInfinity, high = -kInfinity;
        for (const glm::vec2 &p : contour) {
            alongLow = std::min(alongLow, p[1 - axis]);
            alongHigh = std::max(alongHigh, p[1 - axis]);
            coordinates.push_back(p[axis]);
            low = std::min(low, p[axis]);
            high = std::max(high, p[axis]);
        }
        lows.push_back(low);
        highs.push_back(high);
    }
    std::sort(coordinates.begin(), coordinates.end());
    std::sort(lows.begin(), lows.end());
    std::sort(highs.begin(), highs.end());
    const auto countBelow = [](const std::vector<float> &sorted, float at) {
        return std::size_t(std::lower_bound(sorted.begin(), sorted.end(), at) - sorted.begin());
    };
    const auto clearOfUncut = [&](float at) {
        return std::none_of(uncut.begin(), uncut.end(), [&](const std::array<glm::vec2, 2> &side) {
            return at >= std::min(side[0][axis], side[1][axis]) - kCutClearance
                && at <= std::max(side[0][axis], side[1][axis]) + kCutClearance;
        });
    };

    std::vector<Gap> gaps;
    for (std::size_t i = 0; i + 1 < coordinates.size(); ++i) {
        const double below = coordinates[i], above = coordinates[i + 1];
        const auto at = float((below + above) / 2);
        if (at - below < kCutClearance || above - at < kCutClearance || !clearOfUncut(at))
            continue;
        const std::size_t started = countBelow(lows, at);
        gaps.push_back({ at, above - below, started, started - countBelow(highs, at) });
    }

    // Each cut among the gaps that leave the band before it between half and one and a half
    // times kContoursPerBand contours, or the first gap after that when a row of contours
    // starts at once; none that would leave less than half as many to the last band.
    Cuts cuts;
    cuts.axis = axis;
    const std::size_t total = contours.size();
    std::size_t bandStart = 0;
    for (std::size_t next = 0; next < gaps.size();) {
        const std::size_t fewest = bandStart + kContoursPerBand / 2;
        const std::size_t most = bandStart + kContoursPerBand * 3 / 2;
        while (next < gaps.size() && gaps[next].started < fewest)
            ++next;
        if (next == gaps.size() || total - gaps[next].started < kContoursPerBand / 2)
            break;
        std::size_t best = next;
        for (++next; next < gaps.size() && gaps[next].started <= most; ++next) {
            const Gap &gap = gaps[next];
            if (gap.crossed < gaps[best].crossed
                || (gap.crossed == gaps[best].crossed && gap.width > gaps[best].width))
                best = next;
        }
        if (total - gaps[best].started < kContoursPerBand / 2)
            break;
        cuts.at.push_back(gaps[best].at);
        bandStart = gaps[best].started;
        next = best + 1;
    }
    // About the bands' mean width, for triangles along the cuts about as wide as they are long,
    // but no more than kPointsAlongACut on a cut.
    if (!coordinates.empty()) {
        const double width
            = (double(coordinates.back()) - coordinates.front()) / double(cuts.at.size() + 1);
        cuts.step = std::max(width, (double(alongHigh) - alongLow) / kPointsAlongACut);
    }
    return cuts;
}

// Where the side from p to q crosses the cut. The bands on both sides of the cut go round the
// same contour, so they make the same point.
glm::vec2 crossing(const glm::vec2 &p, const glm::vec2 &q, int axis, float at)
{
    const int other = 1 - axis;
    const double along = (double(at) - p[axis]) / (double(q[axis]) - p[axis]);
    glm::vec2 point;
    point[axis] = at;
    point[other] = float(double(p[other]) + along * (double(q[other]) - p[other]));
    return point;
}

// The part of a closed contour between the cuts `low` and `high`: its points inside, and where
// its sides cross a cut, the crossings. Between a crossing out and the next one in the part runs
// along the cut; such runs cancel out or close the part along the cut, so that the part winds
// round each point of the band as the contour does.
std::vector<glm::vec2> partBetween(
    const std::vector<glm::vec2> &contour, int axis, float low, float high)
{
    std::vector<glm::vec2> part;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const glm::vec2 &p = contour[i], &q = contour[(i + 1) % contour.size()];
        if (p[axis] > low && p[axis] < high)
            part.push_back(p);
        const bool crossesLow = (p[axis] < low) != (q[axis] < low);
        const bool crossesHigh = (p[axis] < high) != (q[axis] < high);
        const bool rising = q[axis] > p[axis];
        if (crossesLow && rising)
            part.push_back(crossing(p, q, axis, low));
        if (crossesHigh)
            part.push_back(crossing(p, q, axis, high));
        if (crossesLow && !rising)
            part.push_back(crossing(p, q, axis, low));
    }
    return part;
}

// Points every `step` along each stretch the part runs along a cut, at the same places for the
// bands on both sides. Without them the tessellator fans long slivers across the band from the
// stretch's ends.
void addPointsAlongCuts(std::vector<glm::vec2> &part, int axis, float low, float high, double step)
{
    const int other = 1 - axis;
    std::vector<glm::vec2> withPoints;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const glm::vec2 &p = part[i], &q = part[(i + 1) % part.size()];
        withPoints.push_back(p);
        // No point of the contour lies on a cut, and a side crosses a cut once: two neighbours
        // on one cut are two crossings, and the part runs along the cut between them.
        const bool alongCut = p[axis] == q[axis] && (p[axis] == low || p[axis] == high);
        if (!alongCut)
            continue;
        const double from = std::min(p[other], q[other]), to = std::max(p[other], q[other]);
        const auto first = std::int64_t(std::ceil((from + kCutClearance) / step));
        const auto last = std::int64_t(std::floor((to - kCutClearance) / step));
        const std::size_t before = withPoints.size();
        for (std::int64_t k = first; k <= last; ++k) {
            glm::vec2 point;
            point[axis] = p[axis];
            point[other] = float(double(k) * step);
            withPoints.push_back(point);
        }
        if (q[other] < p[other])
            std::reverse(withPoints.begin() + std::ptrdiff_t(before), withPoints.end());
    }
    part = std::move(withPoints);
}

std::uint64_t keyOf(const glm::vec2 &p)
{
    std::uint32_t x, y;
    std::memcpy(&x, &p.x, sizeof x);
    std::memcpy(&y, &p.y, sizeof y);
    return (std::uint64_t { x } << 32) | y;
}

} // namespace

void tessellateInBands(const std::vector<std::vector<glm::vec2>> &contours,
    const std::vector<std::array<glm::vec2, 2>> &uncut, std::vector<glm::vec2> &points,
    std::vector<std::uint32_t> &triangles)
{
    if (contours.size() <= kContoursPerBand) {
        tessellateContours(contours, points, triangles);
        return;
    }
    Cuts cuts = cutsAcross(contours, uncut, 1);
    Cuts across = cutsAcross(contours, uncut, 0);
    if (across.at.size() > cuts.at.size())
        cuts = std::move(across);
    if (cuts.at.empty()) {
        tessellateContours(contours, points, triangles);
        return;
    }
    const int axis = cuts.axis;
    const std::vector<float> &at = cuts.at;
    const double step = cuts.step;

    // Each contour, whole or in parts, in the bands it reaches.
    std::vector<std::vector<std::vector<glm::vec2>>> bands(at.size() + 1);
    for (const std::vector<glm::vec2> &contour : contours) {
        if (contour.empty())
            continue;
        const auto [lowest, highest] = std::minmax_element(contour.begin(), contour.end(),
            [axis](const glm::vec2 &p, const glm::vec2 &q) { return p[axis] < q[axis]; });
        const auto bandOf = [&](float coordinate) {
            return std::size_t(std::lower_bound(at.begin(), at.end(), coordinate) - at.begin());
        };
        const std::size_t first = bandOf((*lowest)[axis]), last = bandOf((*highest)[axis]);
        if (first == last) {
            bands[first].push_back(contour);
            continue;
        }
        for (std::size_t band = first; band <= last; ++band) {
            const float low = band == 0 ? -kInfinity : at[band - 1];
            const float high = band == at.size() ? kInfinity : at[band];
            std::vector<glm::vec2> part = partBetween(contour, axis, low, high);
            addPointsAlongCuts(part, axis, low, high, step);
            if (part.size() >= 3)
                bands[band].push_back(std::move(part));
        }
    }

    points.clear();
    triangles.clear();
    // The points on the cuts, each made once by the bands on both sides.
    std::unordered_map<std::uint64_t, std::uint32_t> onCuts;
    std::vector<glm::vec2> bandPoints;
    std::vector<std::uint32_t> bandTriangles, index;
    for (std::size_t band = 0; band < bands.size(); ++band) {
        tessellateContours(bands[band], bandPoints, bandTriangles);
        index.resize(bandPoints.size());
        for (std::size_t i = 0; i < bandPoints.size(); ++i) {
            const glm::vec2 &p = bandPoints[i];
            const bool onCut = (band > 0 && p[axis] == at[band - 1])
                || (band < at.size() && p[axis] == at[band]);
            const auto next = std::uint32_t(points.size());
            index[i] = onCut ? onCuts.try_emplace(keyOf(p), next).first->second : next;
            if (index[i] == next)
                points.push_back(p);
        }
        for (const std::uint32_t corner : bandTriangles)
            triangles.push_back(index[corner]);
    }
}

} // namespace dielines
