#include "fold/quorvel4/model3d/splitAtOutlinePoints.h"

#include "fold/quorvel4/model3d/OutlinePoints.h"

#include <glm/vec2.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <deque>

namespace dielines {

namespace {

using Triangle = std::array<std::uint32_t, 3>;

// A triangle still to split, and whether one of the triangles it was split from came out
// larger than the triangle before it.
struct Piece
{
    Triangle corners;
    bool grown;
};

class Splitter
{
public:
    explicit Splitter(const std::vector<glm::vec2> &points)
        : m_points(points)
        , m_outline(points)
    { }

    // Twice the area.
    double doubleArea(const Triangle &t) const
    {
        const glm::dvec2 a(m_points[t[0]]), u = glm::dvec2(m_points[t[1]]) - a,
                                            v = glm::dvec2(m_points[t[2]]) - a;
        return std::fabs(u.x * v.y - u.y * v.x);
    }

    bool hasArea(const Triangle &t) const { return dielines::hasArea(m_points, t[0], t[1], t[2]); }

    // Whether a piece of a split triangle is worth splitting further: it has area, and less
    // than the triangle it comes from. A point taken for being near a side can lie just beyond
    // it (an outline traced with noise), and a piece then be larger: it holds the triangle's
    // board and the sliver beyond the side, dropped for having no area, so it is split further
    // all the same, once in its line. Pieces being smaller but for that once is what makes
    // splitting end: splitting it back at the corner it left would make it larger again.
    bool keeps(const Triangle &piece, double parentArea) const
    {
        return hasArea(piece) && doubleArea(piece) < parentArea;
    }

    // Whether a piece that is not kept still held area: a sliver whose corner the triangle
    // across its side takes up again, or a hole.
    bool heldArea(const Triangle &piece, double parentArea) const
    {
        return doubleArea(piece) > 1e-6 * parentArea;
    }

    const std::vector<std::uint32_t> &pointsOnSide(std::uint32_t a, std::uint32_t b)
    {
        return m_outline.onSide(a, b);
    }

private:
    const std::vector<glm::vec2> &m_points;
    OutlinePoints m_outline;
};

} // namespace

SplitOutcome splitAtOutlinePoints(const std::vector<glm::vec2> &points,
    std::vector<std::uint32_t> &triangles, WhenSplitGoesAstray astray)
{
    const bool giveUp = astray == WhenSplitGoesAstray::giveUp;
    Splitter splitter(points);
    // Where the tessellator fans along points closer together than the tolerance, pieces come
    // out too thin to keep, and each one kept splits again a point further on: splitting then
    // walks each sliver along the run. Outlines that split cleanly take about one step and drop
    // few such pieces for each triangle and point.
    const std::size_t triangleCount = triangles.size() / 3;
    std::size_t steps = 3 * (triangleCount + points.size()) + 1024;
    std::size_t thinDrops = triangleCount / 2 + 64;
    // First in, first out: the triangles keep the order the tessellator gave them. A queue
    // rather than a list, so that the memory of the triangles done goes back as splitting goes
    // on.
    std::deque<Piece> pending;
    double areaBefore = 0.0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Triangle t { triangles[i], triangles[i + 1], triangles[i + 2] };
        areaBefore += splitter.doubleArea(t);
        if (splitter.hasArea(t))
            pending.push_back({ t, false });
    }
    std::vector<std::uint32_t> split;
    split.reserve(triangles.size());
    double areaAfter = 0.0;
    while (!pending.empty()) {
        if (giveUp && steps-- == 0)
            return SplitOutcome::gaveUp;
        const Triangle t = pending.front().corners;
        const bool grown = pending.front().grown;
        pending.pop_front();
        bool wasSplit = false;
        for (int side = 0; side < 3 && !wasSplit; ++side) {
            const std::uint32_t a = t[std::size_t(side)], b = t[std::size_t((side + 1) % 3)];
            const std::uint32_t apex = t[std::size_t((side + 2) % 3)];
            const std::vector<std::uint32_t> &between = splitter.pointsOnSide(a, b);
            if (between.empty())
                continue;
            // A fan from the opposite corner, in the triangle's own winding.
            const double area = splitter.doubleArea(t);
            const auto take = [&](const Triangle &piece) {
                if (splitter.keeps(piece, area)) {
                    pending.push_back({ piece, grown });
                } else if (!grown && splitter.hasArea(piece)) { // beyond the side
                    pending.push_back({ piece, true });
                } else if (giveUp && splitter.heldArea(piece, area) && thinDrops-- == 0) {
                    return false;
                }
                return true;
            };
            std::uint32_t from = a;
            for (const std::uint32_t point : between) {
                if (!take({ from, point, apex }))
                    return SplitOutcome::gaveUp;
                from = point;
            }
            if (!take({ from, b, apex }))
                return SplitOutcome::gaveUp;
            wasSplit = true;
        }
        if (!wasSplit) {
            areaAfter += splitter.doubleArea(t);
            split.insert(split.end(), t.begin(), t.end());
        }
    }
    // The thin pieces dropped are taken up again by the triangles across them, unless the
    // split went astray.
    triangles = std::move(split);
    return std::fabs(areaAfter - areaBefore) > 1e-6 * areaBefore ? SplitOutcome::lostArea
                                                                 : SplitOutcome::clean;
}

} // namespace dielines
