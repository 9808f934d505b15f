/*
 * Maps a version number to the engine class that implements it, handing the drawing and the
 * parameters on to its constructor.
 */
#include "fold/quorvel4/engine4/createEngine.h"

#include "fold/quorvel1/Quorvel1.h"
#include "fold/quorvel2/Quorvel.h"
#include "fold/quorvel3/Quorvel.h"
#include "fold/quorvel4/engine4/Quorvel.h"

#include <utility>

namespace quorvel {

std::shared_ptr<IQuorvel> createEngine(QuorvelVersion version,
    std::shared_ptr<const DieDrawing> drawing, const FoldingParameters &parameters)
{
    switch (version) {
    case V1:
        return std::make_shared<quorvel1::Quorvel1>(std::move(drawing), parameters);
    case V2:
        return std::make_shared<quorvel2::Quorvel>(std::move(drawing), parameters);
    case V3:
        return std::make_shared<quorvel3::Quorvel>(std::move(drawing), parameters);
    case V4:
        return std::make_shared<quorvel4::Quorvel>(std::move(drawing), parameters);
    }
    // Reached only by a value that matches no case; callers must test for the empty pointer.
    return {};
}

} // namespace quorvel
