#include "fold/quorvel4/engine4/Quorvel.h"

#include "fold/engine/Snapshot.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/engine4/collectBrokenCreases.h"
#include "fold/quorvel4/engine4/generate.h"
#include "fold/quorvel4/mesh/prepareThickAnimatedSnapshot.h"
#include "fold/quorvel4/model3d/Model.h"

#include <utility>

namespace quorvel4 {

Quorvel::Quorvel(
    std::shared_ptr<const quorvel::DieDrawing> drawing, quorvel::FoldingParameters parameters)
    : m_drawing(std::move(drawing))
    , m_parameters(parameters)
{ }

Quorvel::~Quorvel() = default;

std::shared_ptr<const quorvel::DieDrawing> Quorvel::dieDrawing() const { return m_drawing; }

std::shared_ptr<const quorvel::Snapshot> Quorvel::snapshot()
{
    if (m_cache)
        return m_cache;

    // The loop finder and panel maker are dropped with the result; the model stays.
    // A missing drawing folds like an empty one rather than crashing the worker.
    static const quorvel::DieDrawing kNoDrawing;
    GenerationResult result;
    generate(result, m_drawing ? *m_drawing : kNoDrawing, m_parameters.lod);
    dielines::ThickAnimatedSnapshot thick
        = dielines::prepareThickAnimatedSnapshot(result.model, result.problems, m_parameters);
    m_model = std::move(thick.model);
    m_nodeBones = std::move(thick.nodeBones);
    m_cache = std::move(thick.snapshot);
    return m_cache;
}

quorvel::Problems Quorvel::problemsAt(double progress) const
{
    const auto broken = dielines::collectBrokenCreases(m_model, m_cache, m_nodeBones, progress);
    if (broken.empty())
        return {};
    quorvel::ProblemPtr problem = quorvel::makeProblem(quorvel::codes::kBrokenShape);
    // The dieline's crease order, so the highlights never depend on addresses.
    for (const auto &crease : m_model->dieline->creases) {
        if (!broken.count(crease))
            continue;
        const quorvel::Point2 p0(crease->p0);
        const quorvel::Point2 p1(crease->p1);
        problem->addSegment(p0, p1);
        problem->addPoint(p0);
        problem->addPoint(p1);
    }
    return { problem };
}

} // namespace quorvel4
