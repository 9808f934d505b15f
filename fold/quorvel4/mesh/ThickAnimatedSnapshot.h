#pragma once

#include <map>
#include <memory>

namespace quorvel {
struct Bone;
struct Snapshot;
} // namespace quorvel

namespace dielines {

namespace model3d {
struct Model;
struct Node;
} // namespace model3d

// Each hinge-tree node to its bone; the null key maps to the root bone that places the model.
using NodeBones = std::map<const model3d::Node *, std::shared_ptr<quorvel::Bone>>;

// What engine V4 keeps of one generation: the hinge tree, the thick skinned snapshot folded on
// it and the bone of every node (the broken-shape check reads it). Built once per engine by
// prepareThickAnimatedSnapshot, then only read (any thread).
struct ThickAnimatedSnapshot
{
    std::shared_ptr<model3d::Model> model; // empty when no model was given
    std::shared_ptr<quorvel::Snapshot> snapshot; // never empty
    NodeBones nodeBones; // empty when no bones were built
};

} // namespace dielines
