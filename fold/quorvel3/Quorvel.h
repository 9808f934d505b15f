#pragma once

#include "fold/engine/FoldingParameters.h"
#include "fold/engine/IQuorvel.h"
#include "fold/quorvel3/steps.h"

#include <memory>

namespace quorvel3 {

// Fold engine V3: folds the whole drawing at every snapshot (nothing is cached) with V3's rules
// and hands the folded sheet to the mesh back end: front, back and edge band with thickness
// and flute, no bones, no animation, every step's problems. Every snapshot works on its own
// locals, so any number of threads may ask one engine at once.
class Quorvel : public quorvel::IQuorvel
{
public:
    Quorvel(std::shared_ptr<const quorvel::DieDrawing> drawing,
        const quorvel::FoldingParameters &parameters);
    ~Quorvel() override;

    std::shared_ptr<const quorvel::DieDrawing> dieDrawing() const override;
    std::shared_ptr<const quorvel::Snapshot> snapshot() override;
    // Always empty: the engine has no fold-time findings.
    quorvel::Problems problemsAt(double progress) const override;

private:
    std::shared_ptr<const quorvel::DieDrawing> m_drawing;
    quorvel::FoldingParameters m_parameters;
};

} // namespace quorvel3
