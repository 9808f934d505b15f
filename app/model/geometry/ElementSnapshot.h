#pragma once

#include "fold/engine/IQuorvel.h"

#include <array>
#include <memory>

namespace app::model {

// One published fold result of an element: the drawing the engine folded, the engine's own
// snapshot (points) and that snapshot posed at the fold progress and scaled to centimetres,
// with the problems at that progress appended. Built once on a pool thread and never changed
// after, so any thread may keep and read it. It holds no engine: an engine stays with the job
// that uses it.
class ElementSnapshot
{
public:
    using box_t = std::array<double, 6>;

    // Runs the engine (which may throw) and poses its result at `progress`. The engine's thread.
    ElementSnapshot(quorvel::IQuorvel &engine, double progress);
    // Poses the raw snapshot of `latest`, which `engine` made, at `progress` without asking the
    // engine to fold again (the earlier engines fold anew on every snapshot call).
    ElementSnapshot(const ElementSnapshot &latest, quorvel::IQuorvel &engine, double progress);

    const std::shared_ptr<const quorvel::DieDrawing> &dieDrawing() const { return m_dieDrawing; }
    const std::shared_ptr<const quorvel::Snapshot> &rawSnapshot() const { return m_rawSnapshot; }
    const std::shared_ptr<const quorvel::Snapshot> &posedSnapshot() const
    {
        return m_posedSnapshot;
    }
    const quorvel::Problems &problems() const;
    // Min x, y, z, then max x, y, z of the posed snapshot, in centimetres.
    const box_t &boundingBox() const { return m_boundingBox; }
    double progress() const { return m_progress; }

private:
    void pose(quorvel::IQuorvel &engine);

    std::shared_ptr<const quorvel::DieDrawing> m_dieDrawing;
    std::shared_ptr<const quorvel::Snapshot> m_rawSnapshot;
    std::shared_ptr<const quorvel::Snapshot> m_posedSnapshot;
    box_t m_boundingBox {};
    double m_progress = 0.0;
};

using ElementSnapshotPtr = std::shared_ptr<const ElementSnapshot>;

} // namespace app::model
