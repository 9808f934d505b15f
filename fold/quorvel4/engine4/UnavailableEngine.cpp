/*
 * Answers the engine interface without folding: the constructor stores its inputs, dieDrawing
 * hands the drawing back, and a snapshot carries nothing but one problem.
 */
#include "fold/quorvel4/engine4/UnavailableEngine.h"

#include "fold/engine/Snapshot.h"
#include "fold/engine/problemCodes.h"

#include <utility>

namespace quorvel {

UnavailableEngine::UnavailableEngine(
    std::shared_ptr<const DieDrawing> drawing, FoldingParameters parameters)
    : m_drawing(std::move(drawing))
    , m_parameters(parameters)
{ }

UnavailableEngine::~UnavailableEngine() = default;

std::shared_ptr<const DieDrawing> UnavailableEngine::dieDrawing() const { return m_drawing; }

std::shared_ptr<const Snapshot> UnavailableEngine::snapshot()
{
    auto result = std::make_shared<Snapshot>();
    result->problems.push_back(makeProblem(codes::kUseNewerEngine));
    return result;
}

Problems UnavailableEngine::problemsAt(double progress) const
{
    (void)progress;
    // Empty at every progress, since there is no fold to check; the problem is reported through
    // snapshot.
    return {};
}

} // namespace quorvel
