#include "fold/quorvel4/engine4/UnavailableEngine.h"

#include "fold/engine/Snapshot.h"

#include <utility>

namespace quorvel {

namespace {

// "Unexpected error: ... Please use a newer folding engine."
constexpr std::int32_t kUseNewerEngine = 0x10001;

} // namespace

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
    result->problems.push_back(makeProblem(kUseNewerEngine));
    return result;
}

Problems UnavailableEngine::problemsAt(double progress) const
{
    (void)progress;
    return {};
}

} // namespace quorvel
