#pragma once

#include "fold/engine/Problem.h"
#include "fold/quorvel4/mesh/ThickAnimatedSnapshot.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <memory>

namespace quorvel {
struct FoldingParameters;
} // namespace quorvel

namespace dielines {

// Engine V4's snapshot: the animated panel mesh turned into a front and a back surface half the
// board thickness either side of the sheet, each on its own copy of the bones, plus the edge
// band closing the cut edges; bones bound to the flat sheet; the model moved so that, folded,
// it stands centred on x = y = 0 with its lowest point at z = 0. The problems are carried over
// unchanged. Any thread; reads the model only.
ThickAnimatedSnapshot prepareThickAnimatedSnapshot(const std::shared_ptr<model3d::Model> &model,
    const quorvel::Problems &problems, const quorvel::FoldingParameters &parameters);

// Appends a copy of the panel mesh (the first geometry) moved by offset, its lines moved by
// lineOffset, as the front (surface 0) or the mirrored back surface (surface 1), skinned to new
// copies of the first boneCount bones, each copy a child of its bone.
void makeSurface(quorvel::Snapshot &snapshot, bool front, std::size_t boneCount,
    const glm::vec3 &offset, const glm::vec3 &lineOffset);

} // namespace dielines
