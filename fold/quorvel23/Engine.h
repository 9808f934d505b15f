#pragma once

#include "fold/engine/FoldingParameters.h"
#include "fold/engine/IQuorvel.h"
#include "fold/quorvel23/Rules.h"

#include <memory>

namespace quorvel23 {

// What fold engines V2 and V3 share: the whole drawing is folded at every snapshot (nothing is
// cached) with the version's rules and handed to the mesh back end: front, back and edge band
// with thickness and flute, no bones, no animation, every step's problems. Every snapshot works
// on its own locals, so any number of threads may ask one engine at once.
class Engine : public quorvel::IQuorvel
{
public:
    ~Engine() override;

    std::shared_ptr<const quorvel::DieDrawing> dieDrawing() const override;
    std::shared_ptr<const quorvel::Snapshot> snapshot() override;
    // Always empty: the engine has no fold-time findings.
    quorvel::Problems problemsAt(double progress) const override;

protected:
    Engine(const Rules &rules, std::shared_ptr<const quorvel::DieDrawing> drawing,
        const quorvel::FoldingParameters &parameters);

private:
    const Rules &m_rules;
    std::shared_ptr<const quorvel::DieDrawing> m_drawing;
    quorvel::FoldingParameters m_parameters;
};

} // namespace quorvel23
