/*
 * Builds the V3 engine by handing its base Steps::rules, the object the V3 steps use.
 */
#include "fold/quorvel3/Quorvel.h"

#include "fold/quorvel23/steps.h"

#include <utility>

namespace quorvel3 {

Quorvel::Quorvel(std::shared_ptr<const quorvel::DieDrawing> drawing,
    const quorvel::FoldingParameters &parameters)
    : quorvel23::Engine(Steps::rules, std::move(drawing), parameters)
{ }

} // namespace quorvel3
