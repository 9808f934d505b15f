#include "fold/quorvel4/model3d/clipSpikes.h"

#include "fold/quorvel4/model3d/OutlinePoints.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <numeric>
#include <optional>

namespace dielines {

namespace {

// A tip's neighbours stand at most this share of its shorter side apart: spikes narrower than
// about 14 degrees. The corners of a comb's teeth, points strayed off a side and flattened
// curves stand far wider.
constexpr double kTipWidth = 0.25;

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
    const auto isTip = [&](std::uint32_t b) {
        if (left[contourOf[b]] <= 3)
            return false;
        const std::uint32_t a = previous[b], c = next[b];
        const glm::dvec2 pa(points[a]), pb(points[b]), pc(points[c]);
        const glm::dvec2 in = pb - pa, out = pc - pb;
        if (in.x * out.y - in.y * out.x <= 0.0
            || glm::length(pc - pa) > kTipWidth * std::min(glm::length(in), glm::length(out))
            || !hasArea(points, a, b, c))
            return false;
        if (!near)
            near.emplace(points);
        return !near->anyNearTriangle(a, b, c);
    };
    // From the first point on; a cut makes its neighbours tips to try again.
    std::vector<std::uint32_t> toTry(points.size());
    std::iota(toTry.rbegin(), toTry.rend(), 0u);
    while (wound && !toTry.empty()) {
        const std::uint32_t b = toTry.back();
        toTry.pop_back();
        if (cut[b] || !isTip(b))
            continue;
        const std::uint32_t a = previous[b], c = next[b];
        clipped.triangles.insert(clipped.triangles.end(), { a, b, c });
        cut[b] = true;
        next[a] = c;
        previous[c] = a;
        --left[contourOf[b]];
        toTry.push_back(c);
        toTry.push_back(a);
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
