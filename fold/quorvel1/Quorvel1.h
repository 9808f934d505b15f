#pragma once

#include "fold/engine/FoldingParameters.h"
#include "fold/engine/IQuorvel.h"
#include "fold/quorvel1/GenerationInfo.h"

#include <memory>

namespace quorvel1 {

// Fold engine V1: folds the whole drawing at every snapshot (nothing is cached) in centimetres,
// then hands the folded sheet in points to the mesh back end: front, back and edge band with
// thickness and flute, no bones, no animation. A failed fold still has its three meshes and
// exactly one problem. Every snapshot works on its own locals, so any number of threads may ask
// one engine at once.
class Quorvel1 : public quorvel::IQuorvel
{
public:
    Quorvel1(
        std::shared_ptr<const quorvel::DieDrawing> drawing, quorvel::FoldingParameters parameters);
    ~Quorvel1() override;

    std::shared_ptr<const quorvel::DieDrawing> dieDrawing() const override;
    std::shared_ptr<const quorvel::Snapshot> snapshot() override;
    // Always empty: V1 has no fold-time findings.
    quorvel::Problems problemsAt(double progress) const override;

private:
    std::shared_ptr<const quorvel::DieDrawing> m_drawing;
    quorvel::FoldingParameters m_parameters; // only thickness and flute are used
};

// One generation into `info` (emptied first): 0 folded, 1 empty layout, 2 open path, 3 hole
// outside, 4 intersecting holes, 5 invalid crease line, 6 triangulation failed, 7 impossible
// shape. The first failing step ends it; turn-over and anchors follow any fold result.
int fold(const quorvel::DieDrawing &drawing, GenerationInfo &info);

// The catalogue problem of a non-zero status ("Unexpected error" for an unknown one).
quorvel::ProblemPtr statusProblem(int status);

} // namespace quorvel1
