#pragma once

#include "app/renderer/scene/MeshRaycaster.h"

#include <vector>

namespace app::renderer {

struct sBVH
{
    std::vector<MeshRaycaster::BVHNode> nodes; // the root first; none without triangles
    std::vector<MeshRaycaster::sReference> references; // in leaf order
};

// The picking hierarchy of a mesh. Folded panels are triangulated into long slivers whose
// boxes cover most of their panel, so a ray would meet hundreds of them: such triangles are
// first cut into pieces with tight boxes (a sliver is then referenced by several leaves). The
// references are then split by the surface-area heuristic over binned box centres into leaves
// of at most four, unless they share one centre or the depth reaches 48. Boxes are padded by a
// hair, so that a hit on a box's face is never lost to rounding. O(n log n); any thread.
sBVH buildBVH(
    const std::vector<quorvel::Vertex> &vertices, const std::vector<std::uint32_t> &indices);

} // namespace app::renderer
