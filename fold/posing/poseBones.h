#pragma once

#include <glm/mat4x4.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace quorvel {
struct Animation;
struct Bone;
struct Snapshot;
} // namespace quorvel

namespace dielines {

// Posing of a snapshot's hinge tree: the skinning matrix of every bone at a fold progress.
// Pure functions of their arguments; any thread may pose a shared snapshot.

// One matrix per bone, in the order of quorvel::Snapshot::bones, each already multiplied by
// the caller's transform. A bone the tree never reaches keeps the zero matrix.
using BoneMatrices = std::vector<glm::mat4>;

// A bone (by identity) to its position in quorvel::Snapshot::bones; a bone listed twice maps
// to its later position.
using BoneIndexMap = std::map<const quorvel::Bone *, std::size_t>;

// Fills `result` with the bone matrices at `progress` (0 flat, 1 folded; not clamped), i.e. at
// animation time progress x duration, with `parent` applied first. Leaves `result` empty when
// the snapshot is missing, has no animation or has no bones.
void poseBones(const std::shared_ptr<const quorvel::Snapshot> &snapshot, const glm::mat4 &parent,
    BoneMatrices &result, float progress);

// The tree walk of poseBones: stores the matrix of bone `boneIndex` under the parent
// world transform `parent` at animation `time`, then does the same for its children. `result`
// must already hold one matrix per bone.
void evaluateBone(const std::vector<std::shared_ptr<quorvel::Bone>> &bones,
    const quorvel::Animation &animation, std::size_t boneIndex, const BoneIndexMap &indexMap,
    const glm::mat4 &parent, BoneMatrices &result, float time);

} // namespace dielines
