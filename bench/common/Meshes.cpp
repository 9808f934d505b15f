/*
 * Builds a square grid of shared vertices, 850 pt on a side and waved along x alone, then joins
 * them by index.
 */
#include "bench/common/Meshes.h"

#include <cmath>
#include <cstdint>

namespace bench {

std::shared_ptr<quorvel::Geometry> wavedSheet(int triangles)
{
    // Each cell gives two triangles: 1000 asked for make a side of 22 and 968 triangles.
    const int side = int(std::lround(std::sqrt(triangles / 2.0)));
    auto g = std::make_shared<quorvel::Geometry>();
    g->vertices.reserve(size_t(side + 1) * size_t(side + 1));
    for (int y = 0; y <= side; ++y) {
        for (int x = 0; x <= side; ++x) {
            quorvel::Vertex v;
            const float u = float(x) / float(side), w = float(y) / float(side);
            v.position = glm::vec3(u * 850.0f, w * 850.0f, 20.0f * std::sin(u * 12.0f));
            // The slope of z along x is 20 * 12 / 850, about 0.28, times the cosine, taken here as
            // 0.3.
            v.normal = glm::normalize(glm::vec3(-std::cos(u * 12.0f) * 0.3f, 0.0f, 1.0f));
            v.uv = glm::vec2(u, w);
            g->vertices.push_back(v);
        }
    }
    g->indices.reserve(size_t(side) * size_t(side) * 6);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // A row holds side + 1 vertices, so c and d lie one row beyond a and b; both triangles
            // wind counter-clockwise seen from +z, agreeing with the normals.
            const std::uint32_t a = std::uint32_t(y * (side + 1) + x), b = a + 1,
                                c = a + std::uint32_t(side + 1), d = c + 1;
            g->indices.insert(g->indices.end(), { a, b, c, c, b, d });
        }
    }
    return g;
}

} // namespace bench
