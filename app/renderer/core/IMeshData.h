#pragma once

#include "fold/engine/Snapshot.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace app::renderer {

class IAABB;
class IStandardGeometry;

// The shape a mesh stands for.
enum class eMeshShape : int {
    Box = 0,
    Sphere = 1,
    TruncatedCone = 2, // also cylinders and cones
    Arbitrary = 3, // rings, sectors, folded models
};

// The CPU-side triangle mesh a GPU mesh is made from. Vertices are the fold engine's records,
// eight tightly packed floats (32 bytes): position x, y, z, normal x, y, z, texture u, v;
// indices are three per triangle. Never changes once made, so any thread may read it.
class IMeshData
{
public:
    virtual ~IMeshData() = default;

    // An eMeshShape value.
    virtual int kind() const = 0;
    // The analytic shape the mesh was built from; empty for other meshes.
    virtual std::shared_ptr<IStandardGeometry> standardGeometry() const = 0;
    // The mesh's box in its own space; shared, never to be changed in place.
    virtual std::shared_ptr<IAABB> bounds() const = 0;
    virtual const std::vector<quorvel::Vertex> &vertices() const = 0;
    virtual const std::vector<std::uint32_t> &indices() const = 0;
};

using MeshDataConstPtr = std::shared_ptr<const IMeshData>;

static_assert(sizeof(quorvel::Vertex) == 32, "GPU meshes read the vertex record as 8 floats");

} // namespace app::renderer
