#pragma once

#include "fold/engine/FoldingParameters.h"
#include "fold/engine/IQuorvel.h"

#include <memory>

namespace quorvel {

// Stands in for an earlier fold engine that this build does not contain: keeps the drawing and
// parameters like that engine would, folds nothing, and reports "Unexpected error" (which asks
// for a newer engine) in every snapshot, so a document selecting it shows why nothing folds
// instead of failing. Used on the worker thread of one element's geometry.
class UnavailableEngine : public IQuorvel
{
public:
    UnavailableEngine(std::shared_ptr<const DieDrawing> drawing, FoldingParameters parameters);
    ~UnavailableEngine() override;

    std::shared_ptr<const DieDrawing> dieDrawing() const override;
    // A new snapshot on every call: no geometry, one problem.
    std::shared_ptr<const Snapshot> snapshot() override;
    Problems problemsAt(double progress) const override;

private:
    std::shared_ptr<const DieDrawing> m_drawing;
    FoldingParameters m_parameters;
};

} // namespace quorvel
