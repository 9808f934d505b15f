#pragma once

#include <memory>
#include <vector>

namespace dielines {
struct Crease;
struct Dieline;
} // namespace dielines

namespace dielines::model3d {

struct Node;

// Creases joining the same two panels, in the dieline's crease making order.
using CreaseSet = std::vector<std::shared_ptr<Crease>>;

// The hinge tree of a dieline: one node per panel reachable from the base panel across creases.
// Keeps the dieline alive. Built once per generation by buildModel3d, then only read (any
// thread); the engine keeps it for posing and the broken-shape check.
struct Model
{
    std::shared_ptr<Dieline> dieline;
    std::shared_ptr<Node> root; // empty when the dieline has no panel
    std::vector<std::shared_ptr<Node>> nodes; // making order, root first
    // One group per pair of panels joined by creases that disagree in angle or keyframes.
    std::vector<CreaseSet> inconsistentCreases;
};

} // namespace dielines::model3d
