#pragma once

#include "fold/quorvel23/Engine.h"

namespace quorvel3 {

// Fold engine V3: the shared V2/V3 engine with V3's rules.
class Quorvel : public quorvel23::Engine
{
public:
    Quorvel(std::shared_ptr<const quorvel::DieDrawing> drawing,
        const quorvel::FoldingParameters &parameters);
};

} // namespace quorvel3
