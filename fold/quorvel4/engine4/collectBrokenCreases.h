#pragma once

#include "fold/quorvel4/mesh/ThickAnimatedSnapshot.h"

#include <memory>
#include <set>

namespace dielines {

struct Crease;

// The creases of the dieline's flat layout that come apart when the engine's cached snapshot is
// posed at `progress`: their two panels no longer meet at either end (within `tolerance`
// points) or no longer stand at the crease's angle (within one degree). Creases of the model's
// inconsistent groups are judged by their ends only. Empty when the model, its root or the
// snapshot is missing. Reads shared, immutable state only: any thread.
// The set follows addresses: callers list it in the dieline's crease order.
std::set<std::shared_ptr<Crease>> collectBrokenCreases(const std::shared_ptr<model3d::Model> &model,
    const std::shared_ptr<const quorvel::Snapshot> &snapshot, const NodeBones &nodeBones,
    double progress, float tolerance = 0.01f);

} // namespace dielines
