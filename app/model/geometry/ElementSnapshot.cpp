/*
 * Turns an engine's result into a finished snapshot: a constructor sets the raw snapshot and the
 * progress, then pose() makes the scaled copy, adds the problems and measures the box. The second
 * constructor shares the drawing and raw snapshot of an earlier result, so only the posing is
 * repeated.
 */
#include "app/model/geometry/ElementSnapshot.h"

#include "fold/posing/transformSnapshot.h"
#include "toolbox/error/exception.h"
#include "toolbox/physical/units.h"

namespace app::model {

ElementSnapshot::ElementSnapshot(quorvel::IQuorvel &engine, double progress)
    : m_dieDrawing(engine.dieDrawing())
    , m_rawSnapshot(engine.snapshot())
    , m_progress(progress)
{
    if (!m_rawSnapshot)
        throw toolbox::error::exception("The fold engine gave no result.");
    pose(engine);
}

ElementSnapshot::ElementSnapshot(
    const ElementSnapshot &latest, quorvel::IQuorvel &engine, double progress)
    : m_dieDrawing(latest.m_dieDrawing)
    , m_rawSnapshot(latest.m_rawSnapshot)
    , m_progress(progress)
{
    pose(engine);
}

void ElementSnapshot::pose(quorvel::IQuorvel &engine)
{
    const double progress = m_progress;
    // Points to centimetres.
    const float k = float(1.0 / toolbox::physical::units::kPointsPerCentimeter);
    glm::mat4 scale(1.0f);
    scale[0][0] = k;
    scale[1][1] = k;
    scale[2][2] = k;
    std::shared_ptr<quorvel::Snapshot> posed
        = dielines::transformSnapshot(m_rawSnapshot, scale, float(progress));
    // An empty snapshot replaces a null one, because the lines below and problems() dereference it
    // unchecked.
    if (!posed)
        posed = std::make_shared<quorvel::Snapshot>();
    // The posed copy owns its list, so appending leaves the engine's result untouched.
    for (const auto &problem : engine.problemsAt(progress))
        posed->problems.push_back(problem);

    // Measured on the scaled copy, hence in centimetres.
    const quorvel::BoundingBox box = posed->boundingBox();
    for (std::size_t i = 0; i < box.size(); ++i)
        m_boundingBox[i] = double(box[i]);
    m_posedSnapshot = std::move(posed);
}

const quorvel::Problems &ElementSnapshot::problems() const { return m_posedSnapshot->problems; }

} // namespace app::model
