/*
 * Holds the inputs given at construction and folds them anew on request, keeping no result between
 * calls.
 */
#include "fold/quorvel23/Engine.h"

#include "fold/quorvel23/generate.h"

#include <utility>

namespace quorvel23 {

// The rules are kept by reference and must outlive the engine; the parameters are copied.
Engine::Engine(const Rules &rules, std::shared_ptr<const quorvel::DieDrawing> drawing,
    const quorvel::FoldingParameters &parameters)
    : m_rules(rules)
    , m_drawing(std::move(drawing))
    , m_parameters(parameters)
{ }

Engine::~Engine() = default;

std::shared_ptr<const quorvel::DieDrawing> Engine::dieDrawing() const { return m_drawing; }

std::shared_ptr<const quorvel::Snapshot> Engine::snapshot()
{
    // The drawing must not be null here.
    return foldSnapshot(m_rules, *m_drawing, m_parameters);
}

quorvel::Problems Engine::problemsAt(double progress) const
{
    (void)progress;
    return {};
}

} // namespace quorvel23
