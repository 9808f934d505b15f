/*
 * Extracts the open outline of a triangle mesh and orders it into chains. The passes are shaped to
 * feed one another: triangle indices give boundary edges, their positions give seams where two
 * edges run back along each other, the seams give a map between coinciding vertices, and the
 * chains use that map to continue across a seam. No state is kept between calls. Where several
 * partners fit, the earliest eligible one in the list wins, so reordering the triangles can change
 * the pairing.
 */
#include "fold/earlier/meshEdges.h"

#include <cmath>
#include <deque>
#include <set>
#include <unordered_map>

namespace quorvel {

namespace {

// Packs a directed edge into one number with `from` in the high half, so 1->2 (2^32 + 2) and 2->1
// get different keys. Widening comes before the shift because shifting a 32-bit value by 32 is
// undefined.
std::uint64_t key(std::uint32_t from, std::uint32_t to)
{
    return (std::uint64_t(from) << 32) | std::uint64_t(to);
}

// Cells of `tolerance` in x, y and z: two points closer than the tolerance on every axis lie in
// neighbouring cells.
struct CellKey
{
    std::int64_t x, y, z;
    bool operator==(const CellKey &other) const
    {
        return x == other.x && y == other.y && z == other.z;
    }
};

struct CellHash
{
    std::size_t operator()(const CellKey &k) const
    {
        return std::size_t(k.x * 73856093LL) ^ std::size_t(k.y * 19349663LL)
            ^ std::size_t(k.z * 83492791LL);
    }
};

std::int64_t cellOf(double value, double tolerance)
{
    // Rounding down keeps cells equally wide on both sides of zero: with tolerance 0.5, 0.7 gives
    // 1 and -0.2 gives -1. The test below is negated so that a NaN also takes cell 0 instead of
    // reaching the integer conversion.
    const double cell = std::floor(value / tolerance);
    // Far-off or broken coordinates share one cell and are compared exactly there.
    if (!(std::abs(cell) < 1e15))
        return 0;
    return std::int64_t(cell);
}

CellKey cellOf(const glm::vec3 &p, double tolerance)
{
    return { cellOf(double(p.x), tolerance), cellOf(double(p.y), tolerance),
        cellOf(double(p.z), tolerance) };
}

bool close(const glm::vec3 &p, const glm::vec3 &q, double tolerance)
{
    return std::abs(double(p.x) - double(q.x)) < tolerance
        && std::abs(double(p.y) - double(q.y)) < tolerance
        && std::abs(double(p.z) - double(q.z)) < tolerance;
}

} // namespace

std::vector<DirectedEdge> findBoundaryEdges(const std::vector<std::uint32_t> &indices)
{
    std::vector<DirectedEdge> listed;
    listed.reserve(indices.size());
    // A trailing group of fewer than three indices is ignored. Writing the bound as t + 2 avoids
    // the unsigned wrap that size() - 2 would give on an empty list.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        listed.emplace_back(indices[t + 2], indices[t]);
        listed.emplace_back(indices[t], indices[t + 1]);
        listed.emplace_back(indices[t + 1], indices[t + 2]);
    }
    // The positions of every directed edge, in list order.
    std::unordered_map<std::uint64_t, std::deque<std::size_t>> at;
    for (std::size_t i = 0; i < listed.size(); ++i)
        at[key(listed[i].first, listed[i].second)].push_back(i);

    std::vector<bool> cancelled(listed.size(), false);
    std::vector<DirectedEdge> boundary;
    // Each edge cancels at most one later reverse edge. Triangles 0,1,2 and 2,1,3 list 2->0, 0->1,
    // 1->2, 3->2, 2->1, 1->3: the third cancels the fifth and the other four remain.
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (cancelled[i])
            continue;
        const auto found = at.find(key(listed[i].second, listed[i].first));
        bool matched = false;
        if (found != at.end()) {
            std::deque<std::size_t> &later = found->second;
            // Positions up to i can be dropped for good because i only grows. This also removes i
            // itself when an edge joins a vertex to itself and is its own reverse.
            while (!later.empty() && (later.front() <= i || cancelled[later.front()]))
                later.pop_front();
            if (!later.empty()) {
                cancelled[later.front()] = true;
                later.pop_front();
                matched = true;
            }
        }
        if (!matched)
            boundary.push_back(listed[i]);
    }
    return boundary;
}

std::vector<Seam> findSeams(
    const std::vector<sVertex> &middle, const std::vector<DirectedEdge> &boundary, double tolerance)
{
    // Boundary edges by the cell of their end vertex, in list order.
    std::unordered_map<CellKey, std::vector<std::size_t>, CellHash> byEnd;
    // Indexed by end vertex because a partner must end where the edge under test starts. Every
    // index in `boundary` must be valid in `middle`; it is not checked here.
    for (std::size_t i = 0; i < boundary.size(); ++i)
        byEnd[cellOf(middle[boundary[i].second].position, tolerance)].push_back(i);

    std::vector<Seam> seams;
    for (std::size_t i = 0; i + 1 < boundary.size(); ++i) {
        const auto [a, b] = boundary[i];
        const glm::vec3 &pa = middle[a].position;
        const glm::vec3 &pb = middle[b].position;
        const CellKey centre = cellOf(pa, tolerance);
        // The list size means no partner yet. The 27 cells are visited in spatial order, not list
        // order, so the lowest matching position has to be carried across all of them.
        std::size_t first = boundary.size();
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto cell = byEnd.find({ centre.x + dx, centre.y + dy, centre.z + dz });
                    if (cell == byEnd.end())
                        continue;
                    for (std::size_t j : cell->second) {
                        if (j <= i || j >= first)
                            continue;
                        const auto [c, d] = boundary[j];
                        if (close(middle[d].position, pa, tolerance)
                            && close(middle[c].position, pb, tolerance))
                            first = j;
                    }
                }
            }
        }
        if (first < boundary.size())
            seams.push_back({ a, b, boundary[first].first, boundary[first].second });
    }
    return seams;
}

std::map<std::uint32_t, std::uint32_t> seamTwins(const std::vector<Seam> &seams)
{
    std::map<std::uint32_t, std::uint32_t> twins;
    for (const Seam &seam : seams) {
        // Seam 4, 5, 9, 8 maps 4 to 8, 5 to 9, 9 to 5 and 8 to 4, so a seam can be crossed from
        // either side.
        twins[seam[0]] = seam[3];
        twins[seam[1]] = seam[2];
        twins[seam[2]] = seam[1];
        twins[seam[3]] = seam[0];
    }
    return twins;
}

std::vector<DirectedEdge> chainEdges(
    std::vector<DirectedEdge> boundary, const std::map<std::uint32_t, std::uint32_t> &twins)
{
    // The remaining edges by list position, and by end vertex.
    std::set<std::size_t> remaining;
    std::unordered_map<std::uint32_t, std::set<std::size_t>> byEnd;
    for (std::size_t i = 0; i < boundary.size(); ++i) {
        remaining.insert(remaining.end(), i);
        byEnd[boundary[i].second].insert(i);
    }
    auto take = [&](std::size_t i) {
        remaining.erase(i);
        byEnd[boundary[i].second].erase(i);
    };

    std::vector<DirectedEdge> ordered;
    ordered.reserve(boundary.size());
    std::deque<DirectedEdge> chain;
    while (!remaining.empty()) {
        // Copied by value, like `next` below, because `take` erases the set element it was read
        // from.
        const std::size_t last = *remaining.rbegin();
        take(last);
        chain.assign(1, boundary[last]);
        std::uint32_t v = boundary[last].first;
        // Every pass takes an edge, so the walk ends even on a closed outline. With 0->1, 1->2,
        // 2->0 and no twins it starts from 2->0, puts 1->2 and then 0->1 in front, and stops at
        // vertex 0, whose only incoming edge is gone.
        for (;;) {
            const auto twin = twins.find(v);
            if (twin != twins.end())
                v = twin->second;
            const auto ending = byEnd.find(v);
            if (ending == byEnd.end() || ending->second.empty())
                break;
            const std::size_t next = *ending->second.begin();
            take(next);
            chain.push_front(boundary[next]);
            v = boundary[next].first;
        }
        ordered.insert(ordered.end(), chain.begin(), chain.end());
    }
    return ordered;
}

} // namespace quorvel
