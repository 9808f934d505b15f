#include "fold/quorvel4/model3d/tessellateInBands.h"

#include "fold/quorvel4/model3d/OutlinePoints.h"
#include "fold/quorvel4/model3d/Tessellator.h"
#include "fold/quorvel4/model3d/clipSpikes.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace dielines {

namespace {

// Contours to a band. The tessellator takes about as long per hole for this many as for a few;
// for thousands, two to five times as long.
constexpr std::size_t kContoursPerBand = 128;
// Points to a band. The tessellator's sweep may walk every side of a band at each of its points
// (a side traced with noise, whose points all span the same stretch across the sweep): bands
// of this many keep that walk short, and the points added along the cuts few.
constexpr std::size_t kPointsPerBand = 1024;
// A cut keeps this far from every point where it can, so that the points it adds are not taken
// for lying on the sides of the triangles near them; the points it adds along its way keep this
// far from where it crosses a side.
constexpr double kCutClearance = 4 * kOnSide;
// Where the points stand closer than twice kCutClearance along every line across a band's worth
// of them (a round outline of points a few thousandths apart), a cut keeps at least this far, in
// the middle of its gap: the outline's own points then stand about as close to the sides near
// them, and the split at outline points takes both alike.
constexpr double kNarrowCutClearance = kOnSide;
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
    // Lines across the other axis, ascending, that cut into cells the bands clear of every side
    // in `uncut` (`crossed`, one flag a band): beside a crease along the cuts, which no line
    // across it may cross, the band along it then holds the crease and the points near it only.
    std::vector<float> across;
    std::vector<bool> crossed;
    std::size_t largestBand = 0; // the points of the band that holds the most

    bool crosses(std::size_t band) const { return !crossed.empty() && crossed[band]; }
};

// A place between two neighbouring point coordinates where a cut could go.
struct Gap
{
    float at;
    double width;
    std::size_t started; // contours that begin before it
    std::size_t crossed; // contours it cuts through
    std::size_t below; // points before it
};

// Whether a cut across `axis` at `at` keeps clear of every side in `uncut`.
bool clearOfUncut(const std::vector<std::array<glm::vec2, 2>> &uncut, int axis, float at)
{
    return std::none_of(uncut.begin(), uncut.end(), [&](const std::array<glm::vec2, 2> &side) {
        return at >= std::min(side[0][axis], side[1][axis]) - kCutClearance
            && at <= std::max(side[0][axis], side[1][axis]) + kCutClearance;
    });
}

// How many bands' worth the contours and points between two gaps hold: the larger of their
// shares of kContoursPerBand and kPointsPerBand.
double bandsBetween(
    std::size_t startedFrom, std::size_t belowFrom, std::size_t startedTo, std::size_t belowTo)
{
    return std::max(double(startedTo - startedFrom) / double(kContoursPerBand),
        double(belowTo - belowFrom) / double(kPointsPerBand));
}

// Where contours are best cut across `axis`: in the gaps between the points' coordinates, about
// kContoursPerBand contours or kPointsPerBand points apart, whichever comes first, each cut
// through as few contours as the bands allow and the widest such gap, so that a cut comes
// closer than kCutClearance to a point only where no gap within the band's reach is wider.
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

    std::vector<Gap> gaps;
    for (std::size_t i = 0; i + 1 < coordinates.size(); ++i) {
        const double below = coordinates[i], above = coordinates[i + 1];
        const auto at = float((below + above) / 2);
        if (at - below < kNarrowCutClearance || above - at < kNarrowCutClearance
            || !clearOfUncut(uncut, axis, at))
            continue;
        const std::size_t started = countBelow(lows, at);
        gaps.push_back({ at, above - below, started, started - countBelow(highs, at), i + 1 });
    }

    // Each cut among the gaps that leave the band before it between half and one and a half
    // bands' worth, or past a row that starts at once; none that would leave less than half a
    // band's worth to the last band.
    Cuts cuts;
    cuts.axis = axis;
    const std::size_t total = contours.size(), points = coordinates.size();
    const auto leftAfter
        = [&](const Gap &gap) { return bandsBetween(gap.started, gap.below, total, points); };
    std::size_t bandStarted = 0, bandBelow = 0;
    const auto bandUpTo = [&](const Gap &gap) {
        return bandsBetween(bandStarted, bandBelow, gap.started, gap.below);
    };
    for (std::size_t next = 0; next < gaps.size();) {
        while (next < gaps.size() && bandUpTo(gaps[next]) < 0.5)
            ++next;
        if (next == gaps.size() || leftAfter(gaps[next]) < 0.5)
            break;
        // Past a row of contours or a side along the cuts, which no cut splits, the band takes
        // up to one more band's worth, so that the cut does not hug the row and leave a sliver.
        const double most = std::max(1.5, bandUpTo(gaps[next]) + 1.0);
        std::size_t best = next;
        for (++next; next < gaps.size() && bandUpTo(gaps[next]) <= most; ++next) {
            const Gap &gap = gaps[next];
            if (gap.crossed < gaps[best].crossed
                || (gap.crossed == gaps[best].crossed && gap.width > gaps[best].width))
                best = next;
        }
        if (leftAfter(gaps[best]) < 0.5)
            break;
        cuts.at.push_back(gaps[best].at);
        cuts.largestBand = std::max(cuts.largestBand, gaps[best].below - bandBelow);
        bandStarted = gaps[best].started;
        bandBelow = gaps[best].below;
        next = best + 1;
    }
    cuts.largestBand = std::max(cuts.largestBand, points - bandBelow);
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

// What a point of a band's part stands for: a point of the contours, counted over them all in
// order, or kOnACut for a point the cuts made.
constexpr std::uint32_t kOnACut = std::numeric_limits<std::uint32_t>::max();

// A contour, whole or the part of it in one band or cell, and for each of its points what it
// stands for.
struct Part
{
    std::vector<glm::vec2> points;
    std::vector<std::uint32_t> sources;

    void push(const glm::vec2 &point, std::uint32_t source)
    {
        points.push_back(point);
        sources.push_back(source);
    }
};

// The parts of a closed contour in the bands from `firstBand` to `lastBand` (those it reaches),
// in one walk round it: in each band, its points inside, and where its sides cross the band's
// cuts, the crossings, the one in before the one out. Between a crossing out and the next one in
// a part runs along the cut; such runs cancel out or close the part along the cut, so that the
// part winds round each point of the band as the contour does. `first` is what contour[0] stands
// for. A band's part is parted among cells the same way.
std::vector<Part> partsBetween(const Part &whole, int axis, const std::vector<float> &at,
    std::size_t firstBand, std::size_t lastBand)
{
    const std::vector<glm::vec2> &contour = whole.points;
    std::vector<Part> parts(lastBand - firstBand + 1);
    const auto partOf = [&](std::size_t band) -> Part & { return parts[band - firstBand]; };
    std::vector<std::size_t> bandOf(contour.size());
    for (std::size_t i = 0; i < contour.size(); ++i) {
        bandOf[i]
            = std::size_t(std::lower_bound(at.begin(), at.end(), contour[i][axis]) - at.begin());
    }
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const std::size_t next = (i + 1) % contour.size();
        const glm::vec2 &p = contour[i], &q = contour[next];
        partOf(bandOf[i]).push(p, whole.sources[i]);
        // Each cut between the ends leaves one band and enters the next.
        for (std::size_t band = bandOf[i]; band < bandOf[next]; ++band) {
            const glm::vec2 point = crossing(p, q, axis, at[band]);
            partOf(band).push(point, kOnACut);
            partOf(band + 1).push(point, kOnACut);
        }
        for (std::size_t band = bandOf[i]; band > bandOf[next]; --band) {
            const glm::vec2 point = crossing(p, q, axis, at[band - 1]);
            partOf(band).push(point, kOnACut);
            partOf(band - 1).push(point, kOnACut);
        }
    }
    return parts;
}

// Where a band's stretches along its cuts take points besides those every step: the lines across
// them that cut the bands beyond into cells, where this band is not cut so.
struct CellCorners
{
    const std::vector<float> &across;
    bool atLow;
    bool atHigh;
};

// Points every `step` along each stretch the part runs along a cut, at the same places for the
// bands on both sides, but for those within kCutClearance of a line across into cells. Without
// them the tessellator fans long slivers across the band from the stretch's ends. Where the band
// beyond the cut is cut into cells and this one is not, also a point where each line across the
// cells crosses the stretch, as the cells make it there, so that the triangles meet corner to
// corner.
void addPointsAlongCuts(
    Part &part, int axis, float low, float high, double step, const CellCorners &corners)
{
    const int other = 1 - axis;
    const std::vector<float> &across = corners.across;
    const auto nearAcross = [&](double at) {
        const auto next = std::lower_bound(across.begin(), across.end(), float(at));
        return (next != across.end() && double(*next) - at < kCutClearance)
            || (next != across.begin() && at - double(*(next - 1)) < kCutClearance);
    };
    Part withPoints;
    const std::vector<glm::vec2> &points = part.points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec2 &p = points[i], &q = points[(i + 1) % points.size()];
        withPoints.push(p, part.sources[i]);
        // No point of the contour lies on a cut, and a side crosses a cut once: two neighbours
        // on one cut are two crossings, and the part runs along the cut between them.
        const bool alongCut = p[axis] == q[axis] && (p[axis] == low || p[axis] == high);
        if (!alongCut)
            continue;
        const double from = std::min(p[other], q[other]), to = std::max(p[other], q[other]);
        const auto firstStep = std::int64_t(std::ceil((from + kCutClearance) / step));
        const auto lastStep = std::int64_t(std::floor((to - kCutClearance) / step));
        std::vector<float> along;
        for (std::int64_t k = firstStep; k <= lastStep; ++k) {
            if (!nearAcross(double(k) * step))
                along.push_back(float(double(k) * step));
        }
        if (p[axis] == low ? corners.atLow : corners.atHigh) {
            const auto first = std::upper_bound(across.begin(), across.end(), float(from));
            const auto last = std::lower_bound(first, across.end(), float(to));
            along.insert(along.end(), first, last);
            std::sort(along.begin(), along.end());
        }
        const std::size_t before = withPoints.points.size();
        for (const float at : along) {
            glm::vec2 point;
            point[axis] = p[axis];
            point[other] = at;
            withPoints.push(point, kOnACut);
        }
        if (q[other] < p[other])
            std::reverse(
                withPoints.points.begin() + std::ptrdiff_t(before), withPoints.points.end());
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

// About how long tessellating between the cuts takes: each band's or cell's points, times the
// points where the sweep along the cuts turns back in it and once more (at each of them the
// sweep walks the band's open sides).
double sweepCost(const std::vector<std::vector<glm::vec2>> &contours, const Cuts &cuts)
{
    const int axis = cuts.axis, along = 1 - axis;
    const auto before = [&](const glm::vec2 &p, const glm::vec2 &q) {
        return p[along] < q[along] || (p[along] == q[along] && p[axis] < q[axis]);
    };
    const std::size_t columns = cuts.across.size() + 1;
    const auto cellOf = [&](const glm::vec2 &p) {
        const auto band = std::size_t(
            std::lower_bound(cuts.at.begin(), cuts.at.end(), p[axis]) - cuts.at.begin());
        if (!cuts.crosses(band))
            return band * columns;
        return band * columns
            + std::size_t(std::lower_bound(cuts.across.begin(), cuts.across.end(), p[along])
                - cuts.across.begin());
    };
    const std::size_t cells = (cuts.at.size() + 1) * columns;
    std::vector<double> points(cells, 0.0), turns(cells, 1.0);
    for (const std::vector<glm::vec2> &contour : contours) {
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const glm::vec2 &p = contour[i];
            const std::size_t cell = cellOf(p);
            points[cell] += 1.0;
            const glm::vec2 &previous = contour[(i + contour.size() - 1) % contour.size()];
            const glm::vec2 &next = contour[(i + 1) % contour.size()];
            if (before(p, previous) == before(p, next))
                turns[cell] += 1.0;
        }
    }
    double cost = 0.0;
    for (std::size_t cell = 0; cell < cells; ++cell)
        cost += points[cell] * turns[cell];
    return cost;
}

// Where a band holds more than this many points, more than the cuts leave in a band where they
// can go (they cannot bring it down to size beside a crease along them), and the sweep costs more
// than kCellsFrom of a band's points at each point, the bands may be cut into cells instead
// (cellCuts()): such a band's sweep may walk its sides at every point.
constexpr std::size_t kCellsPastBand = kPointsPerBand * 3 / 2;
constexpr double kCellsFrom = kPointsPerBand / 2.0;

// The middle of the first gap between the points' sorted coordinates, from `from` on by `step`
// (1 or -1), wide enough for a cut and clear of `uncut`; none past the last point.
std::optional<float> gapBeside(const std::vector<float> &coordinates,
    const std::vector<std::array<glm::vec2, 2>> &uncut, int axis, float side, std::ptrdiff_t from,
    std::ptrdiff_t step)
{
    double last = side;
    for (std::ptrdiff_t i = from; i >= 0 && i < std::ptrdiff_t(coordinates.size()); i += step) {
        const double next = coordinates[std::size_t(i)];
        const auto at = float((last + next) / 2);
        if (std::fabs(next - last) >= 2 * kCutClearance && clearOfUncut(uncut, axis, at))
            return at;
        last = next;
    }
    return std::nullopt;
}

// Cuts across `axis` on both sides of each side in `uncut`, in the first gap between the points
// beside it, and lines across the other axis through the bands clear of `uncut` between them,
// as cutsAcross() would cut the contours were there no `uncut`: the cells beside a crease along
// the cuts hold a band's worth of points, and the band along the crease its points near it only.
Cuts cellCuts(const std::vector<std::vector<glm::vec2>> &contours,
    const std::vector<std::array<glm::vec2, 2>> &uncut, int axis)
{
    std::vector<float> coordinates;
    float alongLow = kInfinity, alongHigh = -kInfinity;
    for (const std::vector<glm::vec2> &contour : contours) {
        for (const glm::vec2 &p : contour) {
            coordinates.push_back(p[axis]);
            alongLow = std::min(alongLow, p[1 - axis]);
            alongHigh = std::max(alongHigh, p[1 - axis]);
        }
    }
    std::sort(coordinates.begin(), coordinates.end());
    Cuts cuts;
    cuts.axis = axis;
    for (const std::array<glm::vec2, 2> &side : uncut) {
        const float low = std::min(side[0][axis], side[1][axis]) - float(kCutClearance);
        const float high = std::max(side[0][axis], side[1][axis]) + float(kCutClearance);
        const auto above = std::upper_bound(coordinates.begin(), coordinates.end(), high);
        const auto below = std::lower_bound(coordinates.begin(), coordinates.end(), low);
        for (const std::optional<float> &at :
            { gapBeside(coordinates, uncut, axis, high, above - coordinates.begin(), 1),
                gapBeside(coordinates, uncut, axis, low, below - coordinates.begin() - 1, -1) }) {
            if (at)
                cuts.at.push_back(*at);
        }
    }
    std::sort(cuts.at.begin(), cuts.at.end());
    cuts.at.erase(std::unique(cuts.at.begin(), cuts.at.end()), cuts.at.end());
    cuts.across = cutsAcross(contours, {}, 1 - axis).at;
    cuts.crossed.assign(cuts.at.size() + 1, !cuts.across.empty());
    for (const std::array<glm::vec2, 2> &side : uncut) {
        const std::size_t band = std::size_t(
            std::lower_bound(cuts.at.begin(), cuts.at.end(), side[0][axis]) - cuts.at.begin());
        cuts.crossed[band] = false;
    }
    if (!coordinates.empty()) {
        const double width
            = (double(coordinates.back()) - coordinates.front()) / double(cuts.at.size() + 1);
        cuts.step = std::max(width, (double(alongHigh) - alongLow) / kPointsAlongACut);
    }
    return cuts;
}

// The cuts across x or y, whichever are more; where they leave a band far larger than a band's
// worth, the sweep would walk far more than a band's points at each point, and cells beside the
// creases cost it less than half, those.
Cuts bestCuts(const std::vector<std::vector<glm::vec2>> &contours,
    const std::vector<std::array<glm::vec2, 2>> &uncut)
{
    Cuts cuts = cutsAcross(contours, uncut, 1);
    Cuts across = cutsAcross(contours, uncut, 0);
    if (across.at.size() > cuts.at.size())
        cuts = std::move(across);
    if (cuts.largestBand <= kCellsPastBand)
        return cuts;
    std::size_t pointCount = 0;
    for (const std::vector<glm::vec2> &contour : contours)
        pointCount += contour.size();
    double cost = sweepCost(contours, cuts);
    if (cost <= kCellsFrom * double(pointCount))
        return cuts;
    for (const int axis : { 1, 0 }) {
        Cuts cells = cellCuts(contours, uncut, axis);
        const double cellsCost = sweepCost(contours, cells);
        if (2 * cellsCost < cost) {
            cuts = std::move(cells);
            cost = cellsCost;
        }
    }
    return cuts;
}

// The parts of a band in the cells between the lines across it.
std::vector<std::vector<Part>> cellsOf(std::vector<Part> &band, const Cuts &cuts)
{
    const int other = 1 - cuts.axis;
    const std::vector<float> &across = cuts.across;
    const auto columnOf = [&](float coordinate) {
        return std::size_t(
            std::lower_bound(across.begin(), across.end(), coordinate) - across.begin());
    };
    std::vector<std::vector<Part>> cells(across.size() + 1);
    for (Part &part : band) {
        const auto [lowest, highest] = std::minmax_element(part.points.begin(), part.points.end(),
            [other](const glm::vec2 &p, const glm::vec2 &q) { return p[other] < q[other]; });
        const std::size_t first = columnOf((*lowest)[other]), last = columnOf((*highest)[other]);
        if (first == last) {
            cells[first].push_back(std::move(part));
            continue;
        }
        std::vector<Part> parts = partsBetween(part, other, across, first, last);
        for (std::size_t column = first; column <= last; ++column) {
            if (parts[column - first].points.size() >= 3)
                cells[column].push_back(std::move(parts[column - first]));
        }
    }
    return cells;
}

// The contours tessellated band by band between the cuts, and in the bands cut into cells, cell
// by cell, as tessellateInBands() gives them.
void tessellateBetween(const std::vector<std::vector<glm::vec2>> &contours, const Cuts &cuts,
    std::vector<glm::vec2> &points, std::vector<std::uint32_t> &triangles)
{
    std::size_t pointCount = 0;
    for (const std::vector<glm::vec2> &contour : contours)
        pointCount += contour.size();
    const int axis = cuts.axis, other = 1 - axis;
    const std::vector<float> &at = cuts.at;
    const std::vector<float> &across = cuts.across;

    // Each contour, whole or in parts, in the bands it reaches.
    std::vector<std::vector<Part>> bands(at.size() + 1);
    points.clear();
    points.reserve(pointCount);
    Part whole;
    for (const std::vector<glm::vec2> &contour : contours) {
        const auto first = std::uint32_t(points.size());
        points.insert(points.end(), contour.begin(), contour.end());
        if (contour.size() < 3)
            continue; // no area: the tessellator would drop it
        const auto [lowest, highest] = std::minmax_element(contour.begin(), contour.end(),
            [axis](const glm::vec2 &p, const glm::vec2 &q) { return p[axis] < q[axis]; });
        const auto bandOf = [&](float coordinate) {
            return std::size_t(std::lower_bound(at.begin(), at.end(), coordinate) - at.begin());
        };
        const std::size_t firstBand = bandOf((*lowest)[axis]), lastBand = bandOf((*highest)[axis]);
        whole.points = contour;
        whole.sources.resize(contour.size());
        std::iota(whole.sources.begin(), whole.sources.end(), first);
        std::vector<Part> parts = partsBetween(whole, axis, at, firstBand, lastBand);
        for (std::size_t band = firstBand; band <= lastBand; ++band) {
            const float low = band == 0 ? -kInfinity : at[band - 1];
            const float high = band == at.size() ? kInfinity : at[band];
            Part &part = parts[band - firstBand];
            if (firstBand != lastBand) {
                const bool uncrossed = !cuts.crosses(band);
                const CellCorners corners { across, uncrossed && band > 0 && cuts.crosses(band - 1),
                    uncrossed && band < at.size() && cuts.crosses(band + 1) };
                addPointsAlongCuts(part, axis, low, high, cuts.step, corners);
            }
            if (part.points.size() >= 3)
                bands[band].push_back(std::move(part));
        }
    }

    triangles.clear();
    // The points on the cuts and the lines across them, each made once by the bands or cells on
    // both sides.
    std::unordered_map<std::uint64_t, std::uint32_t> onCuts;
    std::vector<std::vector<glm::vec2>> cellContours;
    std::vector<std::uint32_t> sources;
    std::vector<glm::vec2> cellPoints;
    std::vector<std::uint32_t> cellTriangles, index;
    constexpr std::size_t kWholeBand = std::numeric_limits<std::size_t>::max();
    const auto tessellateCell = [&](std::vector<Part> &cell, std::size_t band, std::size_t column) {
        cellContours.clear();
        sources.clear();
        for (Part &part : cell) {
            cellContours.push_back(std::move(part.points));
            sources.insert(sources.end(), part.sources.begin(), part.sources.end());
        }
        // Along the cuts, so that the points on a cut reach the sweep one by one.
        tessellateContours(
            cellContours, cellPoints, cellTriangles, axis == 1 ? Sweep::alongX : Sweep::alongY);
        // The tessellator gives the cell's points first, then those it made at crossings.
        index.resize(cellPoints.size());
        for (std::size_t i = 0; i < cellPoints.size(); ++i) {
            if (i < sources.size() && sources[i] != kOnACut) {
                index[i] = sources[i];
                continue;
            }
            const glm::vec2 &p = cellPoints[i];
            const bool onCut = (band > 0 && p[axis] == at[band - 1])
                || (band < at.size() && p[axis] == at[band])
                || (column != kWholeBand
                    && ((column > 0 && p[other] == across[column - 1])
                        || (column < across.size() && p[other] == across[column])));
            const auto next = std::uint32_t(points.size());
            index[i] = onCut ? onCuts.try_emplace(keyOf(p), next).first->second : next;
            if (index[i] == next)
                points.push_back(p);
        }
        for (const std::uint32_t corner : cellTriangles)
            triangles.push_back(index[corner]);
    };
    for (std::size_t band = 0; band < bands.size(); ++band) {
        if (!cuts.crosses(band)) {
            tessellateCell(bands[band], band, kWholeBand);
            continue;
        }
        std::vector<std::vector<Part>> cells = cellsOf(bands[band], cuts);
        for (std::size_t column = 0; column < cells.size(); ++column)
            tessellateCell(cells[column], band, column);
    }
}

// A frame turned so that a direction runs along its x axis.
class TurnedFrame
{
public:
    explicit TurnedFrame(const glm::dvec2 &direction)
        : m_along(direction / glm::length(direction))
    { }

    glm::vec2 into(const glm::vec2 &p) const
    {
        return { float(m_along.x * double(p.x) + m_along.y * double(p.y)),
            float(m_along.x * double(p.y) - m_along.y * double(p.x)) };
    }

    glm::vec2 outOf(const glm::vec2 &p) const
    {
        return { float(m_along.x * double(p.x) - m_along.y * double(p.y)),
            float(m_along.y * double(p.x) + m_along.x * double(p.y)) };
    }

private:
    glm::dvec2 m_along;
};

// The longest side in `uncut` that runs along neither x nor y, if any: a crease at a slant, which
// every cut across x or y near it would cross.
const std::array<glm::vec2, 2> *longestSlanted(const std::vector<std::array<glm::vec2, 2>> &uncut)
{
    const std::array<glm::vec2, 2> *longest = nullptr;
    double longestLength = 0.0;
    for (const std::array<glm::vec2, 2> &side : uncut) {
        const glm::dvec2 along = glm::dvec2(side[1]) - glm::dvec2(side[0]);
        const double length = glm::length(along);
        const bool slanted = std::fabs(along.x) > kOnSide && std::fabs(along.y) > kOnSide;
        if (slanted && length > longestLength) {
            longest = &side;
            longestLength = length;
        }
    }
    return longest;
}

// Spikes enough to turn the sweep back more than a few times at their tips; fewer are left to it.
constexpr std::size_t kFewSpikes = 64;

// The contours with their spikes' tips cut off (clipSpikes()) tessellated as tessellateInBands()
// would, and the tips' triangles beside them; false, with nothing given, where the contours have
// a few spikes only.
bool tessellateWithoutSpikes(const std::vector<std::vector<glm::vec2>> &contours,
    const std::vector<std::array<glm::vec2, 2>> &uncut, std::vector<glm::vec2> &points,
    std::vector<std::uint32_t> &triangles)
{
    const ClippedSpikes clipped = clipSpikes(contours);
    if (clipped.triangles.size() < 3 * kFewSpikes)
        return false;
    std::vector<glm::vec2> corePoints;
    std::vector<std::uint32_t> coreTriangles;
    tessellateInBands(clipped.core, uncut, corePoints, coreTriangles);
    points.clear();
    for (const std::vector<glm::vec2> &contour : contours)
        points.insert(points.end(), contour.begin(), contour.end());
    // The core's points stand for the contours' points they came from, those made after them.
    std::vector<std::uint32_t> index(clipped.sources);
    for (std::size_t i = index.size(); i < corePoints.size(); ++i) {
        index.push_back(std::uint32_t(points.size()));
        points.push_back(corePoints[i]);
    }
    triangles.clear();
    triangles.reserve(coreTriangles.size() + clipped.triangles.size() + clipped.beyondBases.size());
    for (const std::uint32_t corner : coreTriangles)
        triangles.push_back(index[corner]);
    triangles.insert(triangles.end(), clipped.beyondBases.begin(), clipped.beyondBases.end());
    if (index.size() == clipped.sources.size()) {
        triangles.insert(triangles.end(), clipped.triangles.begin(), clipped.triangles.end());
        return true;
    }
    // Where the bands' cuts cross the base a tip shares with the core, the tip's triangle on it
    // fans from its corner on the tip to theirs, so that the triangles meet corner to corner
    // there too.
    OutlinePoints outline(points);
    for (std::size_t i = 0; i + 2 < clipped.triangles.size(); i += 3) {
        const std::uint32_t a = clipped.triangles[i], tip = clipped.triangles[i + 1],
                            c = clipped.triangles[i + 2];
        std::uint32_t from = c;
        for (const std::uint32_t on : outline.onSide(c, a)) {
            triangles.insert(triangles.end(), { tip, from, on });
            from = on;
        }
        triangles.insert(triangles.end(), { tip, from, a });
    }
    return true;
}

} // namespace

void tessellateInBands(const std::vector<std::vector<glm::vec2>> &contours,
    const std::vector<std::array<glm::vec2, 2>> &uncut, std::vector<glm::vec2> &points,
    std::vector<std::uint32_t> &triangles)
{
    std::size_t pointCount = 0;
    for (const std::vector<glm::vec2> &contour : contours)
        pointCount += contour.size();
    if (contours.size() <= kContoursPerBand) {
        if (pointCount <= kPointsPerBand) {
            tessellateContours(contours, points, triangles);
            return;
        }
        // Many points along which a sweep along x or y turns back a few times only (straight
        // sides, or sides strayed off at a slant) are swept whole, as they always were.
        const SweepChoice sweep = chooseSweep(contours);
        if (sweep.cheap) {
            tessellateContours(contours, points, triangles, sweep.sweep);
            return;
        }
    }
    if (tessellateWithoutSpikes(contours, uncut, points, triangles))
        return;
    const Cuts cuts = bestCuts(contours, uncut);
    // Beside a crease at a slant, the cuts may run along it, in a frame turned its way: where
    // the bands cost the sweep less so (across x or y, the band beside the crease, which no cut
    // may cross, holds the sides the crease meets, and they may turn its sweep back at every
    // point). The bands share the points they make there as they do unturned; those
    // points are turned back, the contours' own points given as they came.
    if (const std::array<glm::vec2, 2> *slanted = longestSlanted(uncut)) {
        const TurnedFrame frame(glm::dvec2((*slanted)[1]) - glm::dvec2((*slanted)[0]));
        std::vector<std::vector<glm::vec2>> turned = contours;
        for (std::vector<glm::vec2> &contour : turned) {
            for (glm::vec2 &p : contour)
                p = frame.into(p);
        }
        std::vector<std::array<glm::vec2, 2>> turnedUncut = uncut;
        for (std::array<glm::vec2, 2> &side : turnedUncut)
            side = { frame.into(side[0]), frame.into(side[1]) };
        const Cuts turnedCuts = bestCuts(turned, turnedUncut);
        if (sweepCost(turned, turnedCuts) < sweepCost(contours, cuts)) {
            tessellateBetween(turned, turnedCuts, points, triangles);
            std::size_t next = 0;
            for (const std::vector<glm::vec2> &contour : contours) {
                std::copy(contour.begin(), contour.end(), points.begin() + std::ptrdiff_t(next));
                next += contour.size();
            }
            for (std::size_t i = pointCount; i < points.size(); ++i)
                points[i] = frame.outOf(points[i]);
            return;
        }
    }
    if (cuts.at.empty() && !cuts.crosses(0)) {
        tessellateContours(contours, points, triangles);
        return;
    }
    tessellateBetween(contours, cuts, points, triangles);
}

} // namespace dielines
