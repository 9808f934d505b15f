#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace quorvel {

// One vertex of the working meshes of engines V1 to V3 and their mesh back end, copied whole.
struct sVertex
{
    glm::vec3 position { 0.0f }; // points once handed to the back end
    glm::vec3 normal { 0.0f }; // unit, towards the printed front side
    // Carried through the folding; in the edge band, the surface normal of the vertex a band
    // vertex was copied from.
    glm::vec3 edgeNormal { 0.0f };
    glm::vec2 uv { 0.0f };
    // Unit normal, in the flat drawing, of the outline segment the vertex belongs to; (1, 0) on
    // crease crossings. Decides the flute weight of the edge band.
    glm::dvec2 flatEdgeNormal { 0.0 };
};

// A working mesh: three indices per triangle.
struct sMesh
{
    std::vector<sVertex> vertices;
    std::vector<std::uint32_t> indices;
};

} // namespace quorvel
