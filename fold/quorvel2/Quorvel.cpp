#include "fold/quorvel2/Quorvel.h"

#include "fold/quorvel2/steps.h"

#include <utility>

namespace quorvel2 {

Quorvel::Quorvel(std::shared_ptr<const quorvel::DieDrawing> drawing,
    const quorvel::FoldingParameters &parameters)
    : quorvel23::Engine(kRules, std::move(drawing), parameters)
{ }

} // namespace quorvel2
