#pragma once

#include "fold/engine/Snapshot.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace app::renderer {

// The CPU-side triangle mesh a GPU mesh is made from. Vertices are the fold engine's records,
// eight tightly packed floats (32 bytes): position x, y, z, normal x, y, z, texture u, v;
// indices are three per triangle. Never changes once made, so any thread may read it.
class IMeshData
{
public:
    virtual ~IMeshData() = default;

    virtual const std::vector<quorvel::Vertex> &vertices() const = 0;
    virtual const std::vector<std::uint32_t> &indices() const = 0;
};

using MeshDataConstPtr = std::shared_ptr<const IMeshData>;

static_assert(sizeof(quorvel::Vertex) == 32, "GPU meshes read the vertex record as 8 floats");

} // namespace app::renderer
