/*
 * Turns an indexed triangle list into a flat bounding volume tree in three passes. Triangles with
 * a normal become fragments, long slivers being cut into several. The fragment array is then
 * partitioned in place from the top down, so that a leaf owns one contiguous range of it. Last,
 * the references are written out in that final order, which is why a leaf's range indexes them
 * directly. The order matters: the padding must be known before the first node's box is written,
 * and the references must wait until partitioning is over.
 */
#include "app/renderer/scene/buildBVH.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <optional>

namespace app::renderer {

namespace {

constexpr int kMaxDepth = 48;
constexpr std::uint32_t kLeafSize = 4;
constexpr int kBins = 16;
// A well-shaped triangle's box has 1 to 5 times its area on its largest faces (half its
// surface): a piece is cut in two while its box has more than this many times its area and is
// larger than the average triangle's box, at most kMaxCuts times over.
constexpr float kSliverRatio = 8.0f;
// Counts nested cuts, not pieces: one triangle can become up to 2^5 = 32 fragments. It also sizes
// Polygon::points, since a piece gains at most one corner per cut.
constexpr int kMaxCuts = 5;
// Of the largest coordinate: a few steps of single precision.
constexpr float kPadding = 1e-6f;

struct Box
{
    // Starts inside out, so the first extend() takes over the point and extending by an empty box
    // changes nothing. halfArea() of an empty box overflows to infinity rather than giving zero,
    // so callers must check that something was added.
    glm::vec3 min { FLT_MAX };
    glm::vec3 max { -FLT_MAX };

    void extend(const glm::vec3 &point)
    {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    void extend(const Box &box)
    {
        min = glm::min(min, box.min);
        max = glm::max(max, box.max);
    }
    // Half the surface: what the chance of a ray meeting the box grows with.
    float halfArea() const
    {
        const glm::vec3 e = max - min;
        return e.x * e.y + e.y * e.z + e.z * e.x;
    }
};

// A triangle, or a convex piece cut from one (each cut adds at most one corner).
struct Polygon
{
    std::array<glm::vec3, 3 + kMaxCuts> points;
    int count = 0;

    void add(const glm::vec3 &point)
    {
        if (count < int(points.size()))
            points[std::size_t(count++)] = point;
    }
    Box box() const
    {
        Box result;
        for (int i = 0; i < count; ++i)
            result.extend(points[std::size_t(i)]);
        return result;
    }
    // Sums the cross products of a fan around the first corner before taking the length, which
    // holds because the corners are coplanar and in order. Fewer than three corners give 0.
    float area() const
    {
        glm::vec3 twice(0.0f);
        for (int i = 1; i + 1 < count; ++i)
            twice += glm::cross(
                points[std::size_t(i)] - points[0], points[std::size_t(i) + 1] - points[0]);
        return 0.5f * glm::length(twice);
    }
    // The mean of the corners, not the centre of mass; it only sorts fragments into bins. Needs at
    // least one corner.
    glm::vec3 centroid() const
    {
        glm::vec3 sum(0.0f);
        for (int i = 0; i < count; ++i)
            sum += points[std::size_t(i)];
        return sum / float(count);
    }
};

// What the hierarchy sorts: a triangle or a piece of it.
struct Fragment
{
    Box box;
    glm::vec3 centroid { 0.0f };
    std::uint32_t triangle = 0;
};

// Ties go to the earlier axis: an extent of (2, 5, 5) gives 1.
int longestAxis(const glm::vec3 &extent)
{
    if (extent.x >= extent.y && extent.x >= extent.z)
        return 0;
    return extent.y >= extent.z ? 1 : 2;
}

// The parts of the polygon on either side of the plane where `axis` is `value`.
std::pair<Polygon, Polygon> cut(const Polygon &polygon, int axis, float value)
{
    // A corner exactly on the plane goes to both sides, and a crossing is computed only for an
    // edge with ends strictly on opposite sides, so no corner is doubled. Corners at 0, 4 and 4
    // cut at 2 give three corners below and four above.
    Polygon below, above;
    for (int i = 0; i < polygon.count; ++i) {
        const glm::vec3 &a = polygon.points[std::size_t(i)];
        const glm::vec3 &b = polygon.points[std::size_t((i + 1) % polygon.count)];
        if (a[axis] <= value)
            below.add(a);
        if (a[axis] >= value)
            above.add(a);
        if ((a[axis] < value && b[axis] > value) || (a[axis] > value && b[axis] < value)) {
            glm::vec3 crossing = a + (b - a) * ((value - a[axis]) / (b[axis] - a[axis]));
            // Undoes rounding on the cut axis, so that both pieces end exactly on the plane and
            // neither box reaches past it.
            crossing[axis] = value;
            below.add(crossing);
            above.add(crossing);
        }
    }
    return { below, above };
}

// Halves the piece's box along its longest side until the pieces fit well enough, then stores
// them. For the corners (0,0,0), (16,16,0), (16,15,0) the box measure is 256 against an area of 8,
// a ratio of 32; if 256 is also above the average, the cut at x = 8 leaves boxes of 64 and 68.
void addFragments(const Polygon &piece, std::uint32_t triangle, float averageArea, int cuts,
    std::vector<Fragment> &fragments)
{
    const Box box = piece.box();
    const float boxArea = box.halfArea();
    const float area = piece.area();
    // A triangle without area is never hit: cutting it would only cost memory.
    if (cuts < kMaxCuts && area > 0.0f && boxArea > averageArea && boxArea > kSliverRatio * area) {
        const int axis = longestAxis(box.max - box.min);
        const auto [below, above] = cut(piece, axis, (box.min[axis] + box.max[axis]) * 0.5f);
        // A side with fewer than three corners has no surface; the piece is then stored whole
        // instead of losing a part.
        if (below.count >= 3 && above.count >= 3) {
            addFragments(below, triangle, averageArea, cuts + 1, fragments);
            addFragments(above, triangle, averageArea, cuts + 1, fragments);
            return;
        }
    }
    fragments.push_back({ box, piece.centroid(), triangle });
}

struct sSplit
{
    int axis = 0;
    int bin = 0; // the first bin of the right side
    float start = 0.0f;
    float scale = 0.0f;

    bool goesLeft(const Fragment &fragment) const
    {
        // Must stay the same formula as the binning in bestSplit(), or the partition would not
        // match the counts the plane was chosen by. With centroids from 2 to 10 the scale is 16 /
        // 8 = 2: a centroid at 5 falls in bin 6, and the one at 10 would get 16, which the clamp
        // turns into 15.
        return std::min(kBins - 1, int((fragment.centroid[axis] - start) * scale)) < bin;
    }
};

// Good for one build(), which moves the result out. Keeps references to the caller's arrays, which
// must outlive it.
class Builder
{
public:
    Builder(const std::vector<quorvel::Vertex> &vertices, const std::vector<std::uint32_t> &indices)
        : m_vertices(vertices)
        , m_indices(indices)
    { }

    sBVH build()
    {
        makeFragments();
        if (m_fragments.empty())
            return {};
        Box all;
        for (const Fragment &fragment : m_fragments)
            all.extend(fragment.box);
        // Grows with the distance from the origin, as rounding errors do: a farthest box corner at
        // 1000 gives 0.001, and small meshes get at least 0.000001.
        m_padding = kPadding * std::max({ 1.0f, glm::length(all.min), glm::length(all.max) });
        m_bvh.nodes.reserve(m_fragments.size() / 2 + 1);
        // The root must exist before split() writes to node 0.
        m_bvh.nodes.emplace_back();
        split(0, 0, std::uint32_t(m_fragments.size()), 0);

        m_bvh.references.reserve(m_fragments.size());
        // Stores the corner and edges of the whole triangle even for a cut piece: cutting only
        // tightens the boxes, and a hit is still computed on the full triangle.
        for (const Fragment &fragment : m_fragments) {
            const glm::vec3 &a = corner(fragment.triangle, 0);
            m_bvh.references.push_back({ a, corner(fragment.triangle, 1) - a,
                corner(fragment.triangle, 2) - a, fragment.triangle });
        }
        return std::move(m_bvh);
    }

private:
    // The indices are used unchecked: each must be a valid position in the vertices.
    const glm::vec3 &corner(std::uint32_t triangle, std::size_t k) const
    {
        return m_vertices[m_indices[3 * std::size_t(triangle) + k]].position;
    }

    void makeFragments()
    {
        // One or two left-over indices at the end are ignored.
        const std::size_t count = m_indices.size() / 3;
        std::vector<Polygon> triangles(count);
        double totalArea = 0.0;
        for (std::size_t t = 0; t < count; ++t) {
            for (std::size_t k = 0; k < 3; ++k)
                triangles[t].add(corner(std::uint32_t(t), k));
            totalArea += double(triangles[t].box().halfArea());
        }
        const float averageArea = count ? float(totalArea / double(count)) : 0.0f;
        m_fragments.reserve(count + count / 2);
        // A second pass, because the cutting threshold needs the average over all triangles first.
        // Those without a normal add no fragment but do count in that average, and the others keep
        // their original numbers.
        for (std::size_t t = 0; t < count; ++t) {
            const glm::vec3 &a = triangles[t].points[0];
            if (hasNormal(triangles[t].points[1] - a, triangles[t].points[2] - a))
                addFragments(triangles[t], std::uint32_t(t), averageArea, 0, m_fragments);
        }
    }

    // Fills one node for the fragments [begin, end) and recurses. A leaf stores the start and
    // length of its range; an inner node stores the index of its first child, the second always
    // being the next one. Nodes are addressed by index throughout because the resize below may
    // move the array.
    void split(std::uint32_t node, std::uint32_t begin, std::uint32_t end, int depth)
    {
        Box box, centroids;
        for (std::uint32_t i = begin; i < end; ++i) {
            box.extend(m_fragments[i].box);
            centroids.extend(m_fragments[i].centroid);
        }
        m_bvh.nodes[node].min = box.min - glm::vec3(m_padding);
        m_bvh.nodes[node].max = box.max + glm::vec3(m_padding);
        const std::optional<sSplit> plane = end - begin > kLeafSize && depth < kMaxDepth
            ? bestSplit(begin, end, centroids)
            : std::nullopt;
        if (!plane) {
            m_bvh.nodes[node].first = begin;
            m_bvh.nodes[node].count = end - begin;
            return;
        }
        // Reorders only this node's range, so ranges settled elsewhere stay valid. Both sides get
        // at least one fragment, since bestSplit() offers no plane with an empty side; without
        // that the recursion could repeat the same range.
        const auto middle
            = std::uint32_t(std::partition(m_fragments.begin() + begin, m_fragments.begin() + end,
                                [&](const Fragment &fragment) { return plane->goesLeft(fragment); })
                - m_fragments.begin());
        const auto children = std::uint32_t(m_bvh.nodes.size());
        m_bvh.nodes.resize(m_bvh.nodes.size() + 2);
        m_bvh.nodes[node].first = children;
        split(children, begin, middle, depth + 1);
        split(children + 1, middle, end, depth + 1);
    }

    // The plane between two bins of centroids with the least expected cost (boxes' areas
    // times the fragments in them); empty when every centroid is the same.
    std::optional<sSplit> bestSplit(std::uint32_t begin, std::uint32_t end, const Box &centroids)
    {
        struct Bin
        {
            Box box;
            std::uint32_t count = 0;
        };
        std::optional<sSplit> best;
        float bestCost = FLT_MAX;
        for (int axis = 0; axis < 3; ++axis) {
            // Centroids closer than this only occur near zero, where the scale would overflow.
            const float extent = centroids.max[axis] - centroids.min[axis];
            if (!(extent >= 1e-30f))
                continue;
            sSplit plane { axis, 0, centroids.min[axis], float(kBins) / extent };
            std::array<Bin, kBins> bins;
            for (std::uint32_t i = begin; i < end; ++i) {
                const Fragment &fragment = m_fragments[i];
                Bin &bin = bins[std::size_t(std::min(
                    kBins - 1, int((fragment.centroid[axis] - plane.start) * plane.scale)))];
                bin.box.extend(fragment.box);
                ++bin.count;
            }
            // Cost of bins k to 15 lying right of plane k, gathered from the far end so that each
            // plane needs no new pass over the fragments. -1 marks an empty right side, whose box
            // has no usable area.
            std::array<float, kBins> rightCost {};
            Box right;
            std::uint32_t rightCount = 0;
            for (int k = kBins - 1; k > 0; --k) {
                right.extend(bins[std::size_t(k)].box);
                rightCount += bins[std::size_t(k)].count;
                rightCost[std::size_t(k)] = rightCount ? float(rightCount) * right.halfArea() : -1;
            }
            Box left;
            std::uint32_t leftCount = 0;
            for (int k = 1; k < kBins; ++k) {
                left.extend(bins[std::size_t(k) - 1].box);
                leftCount += bins[std::size_t(k) - 1].count;
                if (!leftCount || rightCost[std::size_t(k)] < 0)
                    continue;
                // Three fragments in a box of 2 and five in a box of 4 cost 3 * 2 + 5 * 4 = 26.
                // The cost is compared only with other planes, never with that of keeping a leaf.
                const float cost = float(leftCount) * left.halfArea() + rightCost[std::size_t(k)];
                if (cost < bestCost) {
                    bestCost = cost;
                    plane.bin = k;
                    best = plane;
                }
            }
        }
        return best;
    }

    const std::vector<quorvel::Vertex> &m_vertices;
    const std::vector<std::uint32_t> &m_indices;
    std::vector<Fragment> m_fragments;
    float m_padding = 0.0f;
    sBVH m_bvh;
};

} // namespace

sBVH buildBVH(
    const std::vector<quorvel::Vertex> &vertices, const std::vector<std::uint32_t> &indices)
{
    return Builder(vertices, indices).build();
}

} // namespace app::renderer
