#pragma once

#include <memory>

namespace toolbox::qt::model {
class Document;
}

namespace app::model {

class QuorvelElement;

// A new element store registered in `document` with every property at its default (name
// "No name", visible, identity transform, empty dieline and materials), not yet part of the
// model tree. Records no undo step. GUI thread (the document's).
std::shared_ptr<QuorvelElement> createQuorvelElement(toolbox::qt::model::Document *document);

} // namespace app::model
