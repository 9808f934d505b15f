#pragma once

#include <memory>

namespace app::model {
class QuorvelDocument;
class QuorvelElement;
} // namespace app::model

namespace app::dieline {

class Dieline;

// The one way a pulled dieline gets its element store: a new element registered in
// `document` (not yet in its tree) carrying the settings, tints and meta data of `element`
// (the element being updated) or, for a new element (`element` null), the paper defaults of
// the settings; then `dieline.applyParameters`. The caller fills its `dieline`. GUI thread.
std::shared_ptr<app::model::QuorvelElement> makeElementStore(
    Dieline &dieline, app::model::QuorvelDocument *document, app::model::QuorvelElement *element);

} // namespace app::dieline
