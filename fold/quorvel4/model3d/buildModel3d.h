#pragma once

#include <memory>

namespace dielines {

struct Dieline;

namespace model3d {
struct Model;
} // namespace model3d

// Builds the hinge tree of a normalised dieline, rooted at its root panel, and triangulates
// every reached panel into its node. Always returns a model; it has no root only when the
// dieline has no panel. Panels not reachable across creases with two live panels get no node.
// Runs on the generation's geometry thread; reads the dieline only.
std::shared_ptr<model3d::Model> buildModel3d(const std::shared_ptr<Dieline> &dieline);

} // namespace dielines
