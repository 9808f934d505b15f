// Splitting a textured mesh into texture tiles, merging equal vertices, and the small pool that
// computes the tiles.
#include "app/exporter/pdf3d/SplitByUV.h"
#include "app/exporter/pdf3d/ThreadPool.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <atomic>
#include <cmath>
#include <random>

namespace {

using SplitByUV::Tile;
using SplitByUV::Vertex;

// A vertex whose position is its texture coordinate scaled by 10 (z 0), so an interpolated
// vertex shows whether position and texture coordinate moved together.
Vertex at(float u, float v)
{
    return { glm::vec3(u * 10.0f, v * 10.0f, 0.0f), glm::vec3(0, 0, 1), glm::vec2(u, v) };
}

// An n x n grid of quads over the whole texture, two triangles each.
Tile grid(int n, QSize image)
{
    Tile tile;
    tile.rect = QRect(QPoint(0, 0), image);
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            tile.vertices.push_back(at(float(x) / float(n), float(y) / float(n)));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const auto a = std::uint32_t(y * (n + 1) + x), b = a + 1, c = a + std::uint32_t(n + 1),
                       d = c + 1;
            tile.indices.insert(tile.indices.end(), { a, b, c, c, b, d });
        }
    }
    return tile;
}

float area3d(const SplitByUV::Mesh &mesh)
{
    double sum = 0.0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.vertices[mesh.indices[i]].position;
        const glm::vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
        const glm::vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
        const glm::vec3 n = glm::cross(b - a, c - a);
        sum += 0.5 * std::sqrt(double(glm::dot(n, n)));
    }
    return float(sum);
}

// Signed texture area: the fan keeps the winding, so nothing cancels.
double uvArea(const SplitByUV::Mesh &mesh)
{
    double sum = 0.0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::dvec2 a = mesh.vertices[mesh.indices[i]].uv;
        const glm::dvec2 b = mesh.vertices[mesh.indices[i + 1]].uv;
        const glm::dvec2 c = mesh.vertices[mesh.indices[i + 2]].uv;
        sum += 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    return sum;
}

struct CountCase
{
    const char *name;
    int tileSize;
    QSize image;
    float outsideUv; // a texture coordinate put on vertex 0; 0 keeps the grid as it is
    int columns;
    int rows; // 0 x 0: the source comes back whole
};

void PrintTo(const CountCase &c, std::ostream *out) { *out << c.name; }

class SplitCountTest : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(SplitCountTest, cutsIntoCellsOfTheTileSizeLessTheMargins)
{
    const auto &c = GetParam();
    Tile source = grid(4, c.image);
    if (c.outsideUv != 0.0f)
        source.vertices[7].uv.x = c.outsideUv;
    std::vector<Tile> tiles(3); // replaced, not appended to
    SplitByUV::SplitMesh(tiles, source, c.tileSize);
    if (c.columns == 0) {
        ASSERT_EQ(tiles.size(), 1u);
        EXPECT_EQ(tiles[0].rect, source.rect);
        EXPECT_EQ(tiles[0].indices, source.indices);
        EXPECT_EQ(tiles[0].vertices.size(), source.vertices.size());
        return;
    }
    ASSERT_EQ(tiles.size(), size_t(c.columns * c.rows));
    const int step = c.tileSize - 12;
    for (int iy = 0; iy < c.rows; ++iy) {
        for (int ix = 0; ix < c.columns; ++ix) {
            const QRect rect = tiles[size_t(iy * c.columns + ix)].rect;
            EXPECT_EQ(
                rect, QRect(QPoint(ix * step - 6, iy * step - 6), QSize(c.tileSize, c.tileSize)))
                << ix << "," << iy;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SplitCountTest,
    ::testing::Values(CountCase { "tile17", 17, { 2048, 2048 }, 0, 0, 0 },
        CountCase { "tile18", 18, { 20, 20 }, 0, 4, 4 },
        CountCase { "exactlyOneTile", 1024, { 1024, 1024 }, 0, 0, 0 },
        CountCase { "oneColumnMore", 1024, { 1025, 100 }, 0, 2, 1 },
        CountCase { "square2048", 1024, { 2048, 2048 }, 0, 3, 3 },
        CountCase { "repeatsBelow", 1024, { 4096, 4096 }, -0.01f, 0, 0 },
        CountCase { "repeatsAbove", 1024, { 4096, 4096 }, 1.01f, 0, 0 },
        CountCase { "nullImage", 1024, { 0, 0 }, 0, 0, 0 }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SplitMesh, keepsTheSurfaceAndMapsEachCellIntoItsTileMargin)
{
    for (const int n : { 1, 7, 40 }) {
        const Tile source = grid(n, { 2048, 1500 });
        std::vector<Tile> tiles;
        SplitByUV::SplitMesh(tiles, source, 1024);
        ASSERT_EQ(tiles.size(), 6u);
        const float f = 1.0f - 12.0f / 1024.0f;
        const float su = 1012.0f / 2048.0f, sv = 1012.0f / 1500.0f;
        float area = 0.0f;
        double texture = 0.0;
        for (size_t k = 0; k < tiles.size(); ++k) {
            const auto &tile = tiles[k];
            area += area3d(tile);
            // Back in the source's texture coordinates, every tile's uv area adds up to the
            // source's, and each vertex's position still matches its coordinate.
            texture += uvArea(tile) * double(su) * double(sv) / double(f * f);
            const float cu = float(k % 3) * su, cv = float(k / 3) * sv;
            for (const auto &v : tile.vertices) {
                EXPECT_GE(v.uv.x, 6.0f / 1024.0f - 1e-5f);
                EXPECT_LE(v.uv.x, 1.0f - 6.0f / 1024.0f + 1e-5f);
                EXPECT_GE(v.uv.y, 6.0f / 1024.0f - 1e-5f);
                EXPECT_LE(v.uv.y, 1.0f - 6.0f / 1024.0f + 1e-5f);
                const float u = cu + su * ((v.uv.x - 0.5f) / f + 0.5f);
                const float w = cv + sv * ((v.uv.y - 0.5f) / f + 0.5f);
                EXPECT_NEAR(v.position.x, u * 10.0f, 1e-3f);
                EXPECT_NEAR(v.position.y, w * 10.0f, 1e-3f);
            }
        }
        EXPECT_NEAR(area, area3d(source), 1e-3f) << n;
        EXPECT_NEAR(texture, uvArea(source), 1e-5) << n;
    }
}

TEST(SplitMesh, cutsACrossingTriangleAndLeavesUntouchedCellsEmpty)
{
    // 2048 x 2048 gives 3 x 3 cells of 1012 / 2048 each; su is about 0.494.
    const float su = 1012.0f / 2048.0f;
    Tile source;
    source.rect = QRect(0, 0, 2048, 2048);
    source.vertices = { at(0.1f, 0.1f), at(0.8f, 0.2f), at(0.2f, 0.3f), // crosses u = su
        at(0.1f, 0.1f), at(su, 0.1f), at(su, 0.3f) }; // only an edge on u = su
    source.indices = { 0, 1, 2, 3, 4, 5 };
    std::vector<Tile> tiles;
    SplitByUV::SplitMesh(tiles, source, 1024);
    ASSERT_EQ(tiles.size(), 9u);
    // Cell (0, 0) holds the left part of the crossing triangle and the whole second one; cell
    // (1, 0) the right part and, of the second, the two vertices on its border and no triangle.
    EXPECT_EQ(tiles[0].indices.size() / 3, 2u + 1u);
    EXPECT_EQ(tiles[1].indices.size() / 3, 1u);
    const float f = 1.0f - 12.0f / 1024.0f;
    int onBorder = 0;
    for (const auto &v : tiles[1].vertices) {
        if (std::abs(v.uv.x - (0.5f - f * 0.5f)) < 1e-6f) // the cell's left edge
            ++onBorder;
    }
    EXPECT_EQ(onBorder, 4); // two from the cut, two of the shared edge
    EXPECT_EQ(tiles[1].vertices.size(), 3u + 2u);
    EXPECT_NEAR(area3d(tiles[0]) + area3d(tiles[1]), area3d(source), 1e-4f);
    for (size_t k = 2; k < tiles.size(); ++k) {
        EXPECT_TRUE(tiles[k].vertices.empty()) << k;
        EXPECT_TRUE(tiles[k].indices.empty()) << k;
        EXPECT_FALSE(tiles[k].rect.isNull()) << k;
    }
}

// ---- Optimize ----

// The merge exactly as stated: each vertex against the kept list from its start, indices
// rewritten on every merge.
SplitByUV::Mesh literalOptimize(SplitByUV::Mesh mesh)
{
    std::vector<Vertex> kept;
    std::uint32_t removed = 0;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const auto found = std::find_if(kept.begin(), kept.end(),
            [&](const Vertex &k) { return SplitByUV::equal(k, mesh.vertices[i]); });
        if (found == kept.end()) {
            kept.push_back(mesh.vertices[i]);
            continue;
        }
        const auto n = std::uint32_t(found - kept.begin());
        const auto current = std::uint32_t(i) - removed;
        for (auto &index : mesh.indices) {
            if (index == current)
                index = n;
            else if (index > current)
                --index;
        }
        ++removed;
    }
    mesh.vertices = kept;
    return mesh;
}

struct MergeCase
{
    unsigned seed;
    int vertices;
    float jitter; // how far copies move from their original
};

void PrintTo(const MergeCase &c, std::ostream *out)
{
    *out << c.vertices << " vertices, seed " << c.seed << ", jitter " << c.jitter;
}

class OptimizeTest : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(OptimizeTest, givesTheSameMeshAsTheLiteralMerge)
{
    const auto &c = GetParam();
    std::mt19937 random(c.seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> shift(-c.jitter, c.jitter);
    SplitByUV::Mesh mesh;
    for (int i = 0; i < c.vertices; ++i) {
        if (i > 0 && unit(random) < 0.6f) {
            // A copy of an earlier vertex, moved a little in one part: some stay within the
            // merge distance, some do not.
            Vertex v = mesh.vertices[size_t(random() % mesh.vertices.size())];
            const int part = int(random() % 3);
            (part == 0 ? v.position.x : part == 1 ? v.uv.y : v.normal.z) += shift(random);
            mesh.vertices.push_back(v);
        } else {
            // On a coarse lattice, so vertices land near cell faces of any hash.
            const auto lattice = [&] { return float(random() % 64) / 1024.0f; };
            mesh.vertices.push_back({ glm::vec3(lattice(), lattice(), lattice()),
                glm::vec3(0, 0, 1), glm::vec2(lattice(), lattice()) });
        }
    }
    for (int i = 0; i < 3 * c.vertices; ++i)
        mesh.indices.push_back(std::uint32_t(random() % std::uint32_t(c.vertices)));
    mesh.indices.push_back(std::uint32_t(c.vertices + 5)); // names no vertex
    const auto expected = literalOptimize(mesh);
    mesh.Optimize();
    EXPECT_EQ(mesh.indices, expected.indices);
    ASSERT_EQ(mesh.vertices.size(), expected.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        EXPECT_EQ(mesh.vertices[i].position, expected.vertices[i].position) << i;
    EXPECT_LT(mesh.vertices.size(), size_t(c.vertices));
}

INSTANTIATE_TEST_SUITE_P(RandomMeshes, OptimizeTest,
    ::testing::Values(MergeCase { 1, 50, 0.0f }, MergeCase { 2, 400, 2e-4f },
        MergeCase { 3, 2000, 1e-4f }, MergeCase { 4, 2000, 1e-3f }),
    (qv::test::NameFromIndexAnd<&MergeCase::seed, &MergeCase::vertices>()));

// ---- Pool ----

struct LoopCase
{
    int first;
    std::uint64_t end;
    unsigned blocks;
};

void PrintTo(const LoopCase &c, std::ostream *out)
{
    *out << c.first << " to " << c.end << " in " << c.blocks << " blocks";
}

class ParallelizeLoopTest : public ::testing::TestWithParam<LoopCase>
{
};

TEST_P(ParallelizeLoopTest, runsEveryIndexOnce)
{
    const auto &c = GetParam();
    SplitByUV::thread_pool pool(3);
    std::vector<std::atomic<int>> counts(c.end + 1);
    pool.parallelize_loop(
        c.first, c.end, [&](int i) { ++counts[size_t(i)]; }, c.blocks);
    for (std::uint64_t i = 0; i <= c.end; ++i) {
        const int expected = std::int64_t(i) >= c.first && i < c.end ? 1 : 0;
        EXPECT_EQ(counts[i].load(), expected) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, ParallelizeLoopTest,
    ::testing::Values(LoopCase { 0, 0, 0 }, LoopCase { 0, 2, 0 }, LoopCase { 0, 100, 0 },
        LoopCase { 5, 17, 4 }, LoopCase { 3, 4, 8 }, LoopCase { 0, 1000, 7 }),
    (qv::test::NameFromIndexAnd<&LoopCase::first, &LoopCase::end, &LoopCase::blocks>()));

TEST(ThreadPool, hasAWorkerWhateverItIsAskedFor)
{
    EXPECT_GE(SplitByUV::thread_pool(0).thread_count(), 1u);
    EXPECT_EQ(SplitByUV::thread_pool(2).thread_count(), 2u);
}

} // namespace
