#pragma once

#include "fold/engine/FoldingParameters.h"
#include "fold/engine/IQuorvel.h"
#include "fold/quorvel4/mesh/ThickAnimatedSnapshot.h"

#include <memory>

namespace quorvel4 {

// Fold engine V4. Keeps its drawing and parameters; the first snapshot runs the generation once
// and caches the hinge tree, the snapshot and the bones of the nodes, which every later call
// only reads. The cache is filled without a lock: one thread at a time uses the engine (see
// IQuorvel).
class Quorvel : public quorvel::IQuorvel
{
public:
    Quorvel(
        std::shared_ptr<const quorvel::DieDrawing> drawing, quorvel::FoldingParameters parameters);
    ~Quorvel() override;
    Quorvel(const Quorvel &) = delete;
    Quorvel &operator=(const Quorvel &) = delete;

    std::shared_ptr<const quorvel::DieDrawing> dieDrawing() const override;
    std::shared_ptr<const quorvel::Snapshot> snapshot() override;
    quorvel::Problems problemsAt(double progress) const override;

private:
    std::shared_ptr<const quorvel::DieDrawing> m_drawing;
    quorvel::FoldingParameters m_parameters;
    std::shared_ptr<dielines::model3d::Model> m_model; // stays empty without a main outline
    std::shared_ptr<const quorvel::Snapshot> m_cache;
    dielines::NodeBones m_nodeBones;
};

} // namespace quorvel4
