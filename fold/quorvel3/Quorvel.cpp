#include "fold/quorvel3/Quorvel.h"

#include "fold/quorvel23/generate.h"

#include <utility>

namespace quorvel3 {

Quorvel::Quorvel(std::shared_ptr<const quorvel::DieDrawing> drawing,
    const quorvel::FoldingParameters &parameters)
    : m_drawing(std::move(drawing))
    , m_parameters(parameters)
{ }

Quorvel::~Quorvel() = default;

std::shared_ptr<const quorvel::DieDrawing> Quorvel::dieDrawing() const { return m_drawing; }

std::shared_ptr<const quorvel::Snapshot> Quorvel::snapshot()
{
    return quorvel23::foldSnapshot(kRules, *m_drawing, m_parameters);
}

quorvel::Problems Quorvel::problemsAt(double progress) const
{
    (void)progress;
    return {};
}

} // namespace quorvel3
