/*
 * Hands V2's rules, the drawing and the parameters to the shared engine, which does the folding.
 */
#include "fold/quorvel2/Quorvel.h"

#include "fold/quorvel23/steps.h"

#include <utility>

namespace quorvel2 {

Quorvel::Quorvel(std::shared_ptr<const quorvel::DieDrawing> drawing,
    const quorvel::FoldingParameters &parameters)
    : quorvel23::Engine(Steps::rules, std::move(drawing), parameters)
{ }

} // namespace quorvel2
