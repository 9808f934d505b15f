#pragma once

#include "fold/engine/IQuorvel.h"

#include <memory>
#include <utility>

namespace foldtest {

// A fold engine that answers every pose with one given snapshot and has no drawing or
// problems: for code that reads engine results, such as the exporters.
class FixedEngine : public quorvel::IQuorvel
{
public:
    explicit FixedEngine(std::shared_ptr<const quorvel::Snapshot> snapshot)
        : m_snapshot(std::move(snapshot))
    { }
    std::shared_ptr<const quorvel::DieDrawing> dieDrawing() const override { return {}; }
    std::shared_ptr<const quorvel::Snapshot> snapshot() override { return m_snapshot; }
    quorvel::Problems problemsAt(double) const override { return {}; }

private:
    std::shared_ptr<const quorvel::Snapshot> m_snapshot;
};

} // namespace foldtest
