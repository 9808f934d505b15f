#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/engine/Snapshot.h"

#include <memory>

namespace quorvel {

// A fold engine: made for one drawing and one set of folding parameters, which it never
// changes. An engine may fill caches on its first calls, so it is used by one thread at a time:
// the job that computes its element's geometry. What it returns is immutable and may be
// shared with any thread.
class IQuorvel
{
public:
    virtual ~IQuorvel() = default;

    virtual std::shared_ptr<const DieDrawing> dieDrawing() const = 0;
    // The folded result at rest (unposed).
    virtual std::shared_ptr<const Snapshot> snapshot() = 0;
    // The problems that exist only in the folded state at `progress` (0 flat, 1 folded).
    virtual Problems problemsAt(double progress) const = 0;
};

using IQuorvelPtr = std::shared_ptr<IQuorvel>;

} // namespace quorvel
