#include "app/model/geometry/ElementSnapshot.h"

#include "fold/posing/transformSnapshot.h"

#include <stdexcept>

namespace app::model {

ElementSnapshot::ElementSnapshot(std::shared_ptr<quorvel::IQuorvel> engine, double progress)
    : m_engine(std::move(engine))
    , m_progress(progress)
{
    if (!m_engine)
        throw std::runtime_error("No fold engine for this element.");
    m_rawSnapshot = m_engine->snapshot();
    if (!m_rawSnapshot)
        throw std::runtime_error("The fold engine gave no result.");
    pose();
}

ElementSnapshot::ElementSnapshot(const ElementSnapshot &latest, double progress)
    : m_engine(latest.m_engine)
    , m_rawSnapshot(latest.m_rawSnapshot)
    , m_progress(progress)
{
    pose();
}

void ElementSnapshot::pose()
{
    const double progress = m_progress;
    // Points to centimetres.
    const float k = float(2.54 / 72);
    glm::mat4 scale(1.0f);
    scale[0][0] = k;
    scale[1][1] = k;
    scale[2][2] = k;
    m_posedSnapshot = dielines::transformSnapshot(m_rawSnapshot, scale, float(progress));
    if (!m_posedSnapshot)
        m_posedSnapshot = std::make_shared<quorvel::Snapshot>();
    // The posed copy owns its list, so appending leaves the engine's result untouched.
    for (const auto &problem : m_engine->problemsAt(progress))
        m_posedSnapshot->problems.push_back(problem);

    const quorvel::BoundingBox box = m_posedSnapshot->boundingBox();
    for (std::size_t i = 0; i < box.size(); ++i)
        m_boundingBox[i] = double(box[i]);
}

const quorvel::Problems &ElementSnapshot::problems() const { return m_posedSnapshot->problems; }

} // namespace app::model
