#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {
struct Vertex;
} // namespace quorvel

namespace dielines {

struct Panel;
struct Rect;

// Appends the panel's flat triangle mesh (z = 0, normal +z, uv spanning the canvas with v
// growing opposite to y) to the lists. Holes stay empty as long as the panel's outer loop runs
// counter-clockwise and its holes clockwise. Reports nothing: a degenerate panel simply adds no
// triangles. Any thread; touches only its arguments.
void triangulatePanel(std::vector<quorvel::Vertex> &vertices, std::vector<std::uint32_t> &indices,
    const Rect &canvas, const std::shared_ptr<Panel> &panel);

} // namespace dielines
