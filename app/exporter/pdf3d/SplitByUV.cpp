/*
 * Cuts a textured mesh along a regular grid in texture space and gives each grid cell a mesh of
 * its own. SplitMesh decides whether to cut at all, sizes the grid and hands one Job per cell to a
 * thread_pool. For its cell, runJob clips the source triangles edge by edge, fans the remaining
 * polygons into triangles, rescales their texture coordinates and calls Optimize, which merges
 * duplicates through a VertexGrid. The jobs only read the source, and each writes to its own tile,
 * so they need no lock.
 */
#include "app/exporter/pdf3d/SplitByUV.h"

#include "app/exporter/pdf3d/ThreadPool.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace SplitByUV {

namespace {

// A squared distance, so two values count as equal up to 1e-4 apart.
constexpr float kEqualDistance2 = 1e-8f;
constexpr int kMargin = 6;
// At 18 the cell step is 18 - 12 = 6 pixels; at 12 it would be zero, and SplitMesh divides by it.
constexpr int kSmallestTile = 18;

template <typename V> float distance2(const V &a, const V &b)
{
    const V d = a - b;
    float sum = 0.0f;
    for (int i = 0; i < V::length(); ++i)
        sum += d[i] * d[i];
    return sum;
}

// ---- Vertex merging ----

// Hash cells a little larger than the merge distance (1e-4 per axis): a vertex's equals lie in
// its own cell or, near a cell face, in the neighbour across it.
constexpr double kCell = 1.0 / 1024.0;
// Must not fall below the merge distance, or find would miss an equal vertex just across a cell
// face.
constexpr double kReach = 2e-4;
constexpr double kLargestCell = 1099511627776.0; // 2^40, keeps cell numbers in range

// The floor keeps cells even around zero: 0.0025 lies in cell 2 and -0.0001 in cell -1. The clamp
// comes before the cast because converting a double outside the integer's range is undefined.
std::int64_t cellOf(double x)
{
    return std::int64_t(std::clamp(std::floor(x / kCell), -kLargestCell, kLargestCell));
}

// Two cells may get the same key. That costs only extra comparisons, since find tests each
// candidate with equal.
std::uint64_t cellKey(std::int64_t x, std::int64_t y, std::int64_t z)
{
    std::uint64_t h = std::uint64_t(x) * 0x9E3779B97F4A7C15ull;
    h ^= std::uint64_t(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= std::uint64_t(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
}

// Kept vertices by cell: each cell's chain runs through `next`, newest first.
class VertexGrid
{
public:
    explicit VertexGrid(size_t expected) { m_heads.reserve(expected); }

    // The lowest kept position equal to `v`, or -1.
    std::int64_t find(const Vertex &v, const std::vector<Vertex> &kept) const
    {
        if (!finite(v.position))
            return -1; // such a vertex equals nothing
        // Several cells may hold an equal vertex and the chains run newest first, so the search
        // goes through all of them and keeps the lowest position. Testing the position first
        // spares comparisons that could not improve the result.
        std::int64_t best = -1;
        forEachCell(v.position, [&](std::uint64_t key) {
            const auto head = m_heads.find(key);
            for (std::int64_t at = head == m_heads.end() ? -1 : head->second; at >= 0;
                 at = m_next[size_t(at)]) {
                if ((best < 0 || at < best) && equal(kept[size_t(at)], v))
                    best = at;
            }
        });
        return best;
    }

    // Positions must come in rising order, as Optimize passes them: the resize would otherwise cut
    // off links already stored. A vertex with a non-finite position gets a slot but joins no
    // chain.
    void add(const Vertex &v, std::int64_t position)
    {
        m_next.resize(size_t(position) + 1, -1);
        if (!finite(v.position))
            return;
        const std::uint64_t key
            = cellKey(cellOf(v.position.x), cellOf(v.position.y), cellOf(v.position.z));
        // emplace leaves an existing head alone and returns it; the new vertex then links to that
        // head and takes its place.
        const auto inserted = m_heads.emplace(key, position);
        if (!inserted.second) {
            m_next[size_t(position)] = inserted.first->second;
            inserted.first->second = position;
        }
    }

private:
    static bool finite(const glm::vec3 &p)
    {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }

    // The range is 4e-4 wide, less than a cell, so it touches at most two cells per axis and eight
    // in all. For x = 0.0009 the bounds are 0.0007 and 0.0011, which gives cells 0 and 1.
    template <typename Visit> static void forEachCell(const glm::vec3 &p, Visit visit)
    {
        std::int64_t lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            lo[a] = cellOf(double(p[a]) - kReach);
            hi[a] = cellOf(double(p[a]) + kReach);
        }
        for (auto x = lo[0]; x <= hi[0]; ++x)
            for (auto y = lo[1]; y <= hi[1]; ++y)
                for (auto z = lo[2]; z <= hi[2]; ++z)
                    visit(cellKey(x, y, z));
    }

    std::unordered_map<std::uint64_t, std::int64_t> m_heads;
    // Indexed by kept position; -1 ends a chain.
    std::vector<std::int64_t> m_next;
};

// ---- Clipping ----

int sign(float x) { return x > 0.0f ? 1 : (x < 0.0f ? -1 : 0); }

Vertex lerp(const Vertex &a, const Vertex &b, float t)
{
    Vertex v;
    v.position = a.position * (1.0f - t) + b.position * t;
    v.normal = a.normal * (1.0f - t) + b.normal * t;
    v.uv = a.uv * (1.0f - t) + b.uv * t;
    return v;
}

// Clips `polygon` against the line a->b, keeping the side of orientation `s` (points on the
// line are kept), into `out`.
void clipEdge(const std::vector<Vertex> &polygon, const glm::vec2 &a, const glm::vec2 &b, int s,
    std::vector<Vertex> &out)
{
    // The polygon must not be empty, because its last vertex is read at once, and `out` must be
    // another vector than `polygon`.
    out.clear();
    const auto side = [&](const Vertex &x) {
        return sign((b.x - a.x) * (x.uv.y - b.y) - (b.y - a.y) * (x.uv.x - b.x));
    };
    // Starting from the last vertex makes the closing edge the first one tested.
    const Vertex *prev = &polygon.back();
    int prevSide = side(*prev);
    if (prevSide != -s)
        out.push_back(*prev);
    for (size_t k = 0; k < polygon.size(); ++k) {
        const Vertex &cur = polygon[k];
        const int curSide = side(cur);
        // Only an edge with its ends strictly on opposite sides gets a new vertex. An end on the
        // line is kept itself, so a crossing there would be a duplicate.
        if (prevSide != 0 && curSide == -prevSide) {
            const float crossing
                = (cur.uv.x - prev->uv.x) * (b.y - a.y) - (cur.uv.y - prev->uv.y) * (b.x - a.x);
            if (crossing != 0.0f) {
                // For the line (1,0)->(1,1) and an edge from (0,0) to (4,0), along is 1 and
                // crossing is 4, so t = 0.25 and the new vertex has u = 1.
                const float along
                    = (a.x - prev->uv.x) * (b.y - a.y) - (b.x - a.x) * (a.y - prev->uv.y);
                const double t = double(along) / double(crossing);
                if (t > 0.0 && t < 1.0)
                    out.push_back(lerp(*prev, cur, float(t)));
            }
        }
        // The last vertex was already handled before the loop.
        if (k + 1 < polygon.size() && curSide != -s)
            out.push_back(cur);
        prev = &cur;
        prevSide = curSide;
    }
}

struct Job
{
    int ix = 0;
    int iy = 0;
};

void runJob(
    const Tile &source, Tile &tile, int step, int tileSize, const Job &job, float su, float sv)
{
    // Both corners are inclusive. With 512-pixel tiles the step is 500, and column 1 covers pixels
    // 494 to 1005. Column 0 starts at -6, outside the texture.
    tile.rect = QRect(QPoint(job.ix * step - kMargin, job.iy * step - kMargin),
        QPoint(job.ix * step + tileSize - kMargin - 1, job.iy * step + tileSize - kMargin - 1));
    const float cu = float(job.ix) * su, cv = float(job.iy) * sv;
    const glm::vec2 corners[4]
        = { { cu, cv }, { cu + su, cv }, { cu + su, cv + sv }, { cu, cv + sv } };
    // Same formula as in clipEdge, applied to the third corner against the first edge, so it
    // yields the sign of the cell's inner side.
    const int s = sign((corners[2].y - corners[1].y) * (corners[1].x - corners[0].x)
        - (corners[2].x - corners[1].x) * (corners[1].y - corners[0].y));
    std::vector<Vertex> polygon, clipped;
    const auto &indices = source.indices;
    const size_t vertexCount = source.vertices.size();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount
            || indices[i + 2] >= vertexCount)
            continue; // names no vertex: nothing to clip
        polygon.clear();
        for (size_t k = 0; k < 3; ++k)
            polygon.push_back(source.vertices[indices[i + k]]);
        for (int e = 0; e < 4 && !polygon.empty(); ++e) {
            clipEdge(polygon, corners[(e + 3) % 4], corners[e], s, clipped);
            std::swap(polygon, clipped);
        }
        if (polygon.empty())
            continue;
        // Each polygon brings its own copies of shared corners; Optimize joins them again below.
        const auto base = std::uint32_t(tile.vertices.size());
        tile.vertices.insert(tile.vertices.end(), polygon.begin(), polygon.end());
        // Five corners give the triangles (0,1,2), (0,2,3) and (0,3,4). Clipping keeps the corner
        // order, so the winding stays that of the source.
        for (std::uint32_t k = 2; k < polygon.size(); ++k)
            tile.indices.insert(tile.indices.end(), { base, base + k - 1, base + k });
    }
    // The share of the tile's image that the cell fills without its margins: 500 / 512 for a
    // 512-pixel tile. The cell's left border then lands at 6 / 512, just inside the margin.
    const float f = 1.0f - 12.0f / float(tileSize);
    for (auto &v : tile.vertices) {
        v.uv.x = 0.5f + f * ((v.uv.x - cu) / su - 0.5f);
        v.uv.y = 0.5f + f * ((v.uv.y - cv) / sv - 0.5f);
    }
    // Comes after the rescaling, so texture coordinates are compared in the tile's own scale.
    tile.Optimize();
}

// The negated test also catches NaN, which fails every comparison.
bool repeats(const Mesh &mesh)
{
    return std::any_of(mesh.vertices.begin(), mesh.vertices.end(), [](const Vertex &v) {
        return !(v.uv.x >= 0.0f && v.uv.x <= 1.0f && v.uv.y >= 0.0f && v.uv.y <= 1.0f);
    });
}

} // namespace

// A NaN in any component makes the result false, even for a vertex compared with itself.
bool equal(const Vertex &a, const Vertex &b)
{
    return distance2(a.position, b.position) <= kEqualDistance2
        && distance2(a.uv, b.uv) <= kEqualDistance2
        && distance2(a.normal, b.normal) <= kEqualDistance2;
}

void Mesh::Optimize()
{
    const size_t count = vertices.size();
    std::vector<Vertex> kept;
    kept.reserve(count);
    std::vector<std::uint32_t> renumber(count);
    VertexGrid grid(count);
    for (size_t i = 0; i < count; ++i) {
        const std::int64_t found = grid.find(vertices[i], kept);
        if (found >= 0) {
            renumber[i] = std::uint32_t(found);
        } else {
            renumber[i] = std::uint32_t(kept.size());
            grid.add(vertices[i], std::int64_t(kept.size()));
            kept.push_back(vertices[i]);
        }
    }
    const auto removed = std::uint32_t(count - kept.size());
    // An index past the list stays past it: with four vertices and one removed, 7 becomes 6 while
    // three vertices remain.
    for (auto &index : indices)
        index = index < count ? renumber[index] : index - removed;
    vertices = std::move(kept);
}

void SplitMesh(std::vector<Tile> &tiles, const Tile &source, int tileSize)
{
    // `source` must not be an element of `tiles`, as this would destroy it before it is read.
    tiles.clear();
    const int w = source.rect.width(), h = source.rect.height();
    if (tileSize < kSmallestTile || source.rect.isNull() || w <= 0 || h <= 0
        || (w <= tileSize && h <= tileSize) || repeats(source)) {
        tiles.push_back(source);
        return;
    }
    const int step = tileSize - 2 * kMargin;
    // Rounds up: at a step of 500, a width of 1000 gives two columns and 1200 gives three.
    const int nx = (w - 1) / step + 1, ny = (h - 1) / step + 1;
    // Equals step / w, the cell's width in texture coordinates. The last column may reach beyond
    // 1, for example to 1.25 at width 1200.
    const float su = (float(nx * step) / float(w)) / float(nx);
    const float sv = (float(ny * step) / float(h)) / float(ny);
    // Sized before the jobs start, so the references they hold stay valid. A cell that no triangle
    // reaches keeps an empty mesh with its rectangle.
    tiles.resize(size_t(nx) * size_t(ny));
    std::vector<Job> jobs(tiles.size());
    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix)
            jobs[size_t(iy * nx + ix)] = { ix, iy };
    thread_pool pool;
    pool.parallelize_loop(
        0, jobs.size(),
        [&](int k) { runJob(source, tiles[size_t(k)], step, tileSize, jobs[size_t(k)], su, sv); },
        pool.thread_count());
}

} // namespace SplitByUV
