#pragma once

#include "fold/engine/Snapshot.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace dielines {
struct Crease;
struct Panel;
} // namespace dielines

namespace dielines::model3d {

// One panel of the hinge tree with its flat mesh (z = 0). Its hinge is its crease, from p0 to
// p1; the rest pose is the flat dieline, so the node holds no transform. Built once by
// buildModel3d, then only read (any thread).
struct Node
{
    std::shared_ptr<Panel> panel;
    std::shared_ptr<Crease> crease; // joins this panel to the parent's; empty at the root
    std::vector<std::shared_ptr<Node>> children; // making order
    std::vector<quorvel::Vertex> vertices;
    std::vector<std::uint32_t> indices; // three per triangle
};

} // namespace dielines::model3d
