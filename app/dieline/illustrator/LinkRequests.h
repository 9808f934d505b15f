#pragma once

#include "app/dieline/DielineId.h"

namespace quorvelProtocol {
class RequestItemData;
class RequestMakeLayout;
} // namespace quorvelProtocol

namespace app::model {
class QuorvelElement;
}

namespace app::dieline::illustrator {

// A pull's request: the document named by the identifier's item "document" (normally none),
// the backside and artwork quality of `element` (null: a new element, whose quality is the
// default of the settings), the render parameters and marker names of the settings. GUI
// thread (reads the shared settings).
void fillItemDataRequest(quorvelProtocol::RequestItemData &request, const DielineId &id,
    const app::model::QuorvelElement *element);

// A push's request: `element`'s dieline, name and backside, units "cm", the marker names of
// the settings and the element, and the document of the identifier's item "document" when it
// has one. GUI thread.
void fillMakeLayoutRequest(quorvelProtocol::RequestMakeLayout &request, const DielineId &id,
    const app::model::QuorvelElement &element);

} // namespace app::dieline::illustrator
