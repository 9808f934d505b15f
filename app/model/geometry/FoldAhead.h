#pragma once

#include "app/model/geometry/ElementSnapshot.h"
#include "app/model/geometry/PoolJobs.h"
#include "fold/engine/FoldingParameters.h"
#include "fold/engine/QuorvelVersion.h"

#include <functional>
#include <memory>

namespace app::model {

class QuorvelElement;

// Makes a fold engine for a drawing; the manager's default is quorvel::createEngine.
using EngineFactory = std::function<std::shared_ptr<quorvel::IQuorvel>(quorvel::QuorvelVersion,
    std::shared_ptr<const quorvel::DieDrawing>, const quorvel::FoldingParameters &)>;

// Everything that shapes one element's fold: its drawing and the settings the engine reads.
struct sFoldRequest
{
    std::shared_ptr<const quorvel::DieDrawing> drawing;
    quorvel::QuorvelVersion engine = quorvel::V4;
    quorvel::FoldingParameters parameters;
    double animation = 1.0; // the fold progress the result is posed at
};

// The request of `element`'s current settings for `drawing`. GUI thread.
sFoldRequest foldRequestOf(
    const QuorvelElement &element, std::shared_ptr<const quorvel::DieDrawing> drawing);

// An engine and the snapshot it made for one request.
struct sFolded
{
    std::shared_ptr<quorvel::IQuorvel> engine;
    ElementSnapshotPtr snapshot;
};

// Folds `request` on the calling thread; throws what the engine throws, and when the factory
// gives no engine.
sFolded foldNow(const EngineFactory &engineFactory, const sFoldRequest &request);

// A fold begun on the thread pool before its element exists: the batch fold starts folding the
// drawing it read while it builds the element's stores, which takes as long again. The
// element's first rebuild takes the result only when it asks for exactly this fold (the same
// drawing and settings, bit for bit); any other request folds as usual.
class FoldAhead
{
public:
    FoldAhead(EngineFactory engineFactory, sFoldRequest request);
    FoldAhead(const FoldAhead &) = delete;
    FoldAhead &operator=(const FoldAhead &) = delete;
    ~FoldAhead();

    // The fold when `request` is the one begun, once it has ended; else, or when the engine
    // failed (the caller folds again and reports the failure), nothing. One taker, one take.
    sFolded take(const sFoldRequest &request);

private:
    const EngineFactory m_engineFactory;
    const sFoldRequest m_request;
    sFolded m_folded; // written by the job, read once it has ended
    PoolJobs m_job; // last: it waits for the job before the members above go
};

} // namespace app::model
