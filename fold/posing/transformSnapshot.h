#pragma once

#include "fold/posing/poseBones.h"

#include <glm/mat4x4.hpp>

#include <memory>

namespace quorvel {
struct LineSet;
struct Snapshot;
} // namespace quorvel

namespace dielines {

// Posing and transforming of an engine snapshot for the preview and the exporters. Pure
// functions: the input is only read, so any thread may pose a shared snapshot.

// A new, unskinned snapshot: the geometries posed at `progress` (0 flat, 1 folded; not clamped)
// when the snapshot has bones and an animation, else taken as they are, with positions and
// normals transformed by `transform` (e.g. a uniform 2.54 / 72 turns points into centimetres).
// The problems are shared with the input; bones and animation are not copied, nor, for an
// unskinned input, the line sets. An empty input gives an empty result.
std::shared_ptr<quorvel::Snapshot> transformSnapshot(
    const std::shared_ptr<const quorvel::Snapshot> &snapshot, const glm::mat4 &transform,
    float progress);

// Skins the points of `source` with `boneMatrices` into `result` (indices copied, skin left
// empty). A point without a weighted slot keeps its position.
void transformLineSet(
    quorvel::LineSet &result, const quorvel::LineSet &source, const BoneMatrices &boneMatrices);

} // namespace dielines
