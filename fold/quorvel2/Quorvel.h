#pragma once

#include "fold/quorvel23/Engine.h"

namespace quorvel2 {

// Fold engine V2: the shared V2/V3 engine with V2's rules.
class Quorvel : public quorvel23::Engine
{
public:
    Quorvel(std::shared_ptr<const quorvel::DieDrawing> drawing,
        const quorvel::FoldingParameters &parameters);
};

} // namespace quorvel2
