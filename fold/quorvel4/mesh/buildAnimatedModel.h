#pragma once

#include "fold/quorvel4/mesh/ThickAnimatedSnapshot.h"

#include <memory>

namespace dielines {

// The skeleton of engine V4's snapshot, without thickness: one flat panel mesh (surface 0)
// holding every node's triangles skinned to the node's bone, a root bone placing the model, one
// channel per tree crease turning its panel about the crease line, the outline and crease lines,
// and the hinge bones and bend strips of addCreaseHinges. Clears and fills nodeBones. Returns
// an empty pointer when the dieline has no panel. Any thread; reads the model only.
std::shared_ptr<quorvel::Snapshot> buildAnimatedModel(
    const model3d::Model &model, NodeBones &nodeBones, float thickness);

// Appends, for every crease joining two panels that have bones, two hinge bones sliding along
// the crease normal as it folds, and a bend strip skinned across panel and hinge bones with its
// outline and crease lines. The last step of buildAnimatedModel.
void addCreaseHinges(const model3d::Model &model,
    const std::shared_ptr<quorvel::Snapshot> &snapshot, const NodeBones &nodeBones,
    float thickness);

} // namespace dielines
