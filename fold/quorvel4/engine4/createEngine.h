#pragma once

#include "fold/engine/FoldingParameters.h"
#include "fold/engine/IQuorvel.h"
#include "fold/engine/QuorvelVersion.h"

#include <memory>

namespace quorvel {

// The fold engine of the given version for one drawing; it does no folding work until its first
// snapshot. A value outside the known versions gives an empty pointer. Any thread.
std::shared_ptr<IQuorvel> createEngine(QuorvelVersion version,
    std::shared_ptr<const DieDrawing> drawing, const FoldingParameters &parameters);

} // namespace quorvel
