#pragma once

#include <QRect>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

// Cuts a textured mesh into tiles that each address at most T x T pixels of its texture, so a
// large artwork can be embedded as several small images. Knows nothing of the document.
namespace SplitByUV {

// Eight floats: position, normal, texture coordinate.
struct Vertex
{
    glm::vec3 position { 0.0f };
    glm::vec3 normal { 0.0f };
    glm::vec2 uv { 0.0f };
};

// Equal within 1e-8 squared distance of position, texture coordinate and normal each.
bool equal(const Vertex &a, const Vertex &b);

struct Mesh
{
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices; // three per triangle

    // Merges each vertex into the first earlier kept vertex equal to it and renumbers the
    // indices; an unused vertex stays unless it equals an earlier one. Indices past the vertex
    // list drop by the number of vertices removed. A spatial hash finds the candidates, so a
    // mesh of n vertices costs about n lookups.
    void Optimize();
};

// A mesh and the texture pixels it addresses (inclusive; a null QRect when made empty).
struct Tile : Mesh
{
    QRect rect;
};

// Replaces `tiles` with the tiles of `source`: a square of `tileSize` pixels per cell of
// tileSize - 12 pixels with a 6-pixel margin around it, row by row, triangles clipped at the
// cell borders and texture coordinates remapped into the tile's own image. The source comes
// back whole when the tile size is below 18, its rectangle is null or fits one tile, or some
// texture coordinate lies outside [0, 1]. Cells are computed in parallel; returns when all
// are done. Any thread.
void SplitMesh(std::vector<Tile> &tiles, const Tile &source, int tileSize);

} // namespace SplitByUV
