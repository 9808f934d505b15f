/*
 * Makes an element while the document's silencer is held; as a named local, it lasts until
 * create() has returned.
 */
#include "app/model/createQuorvelElement.h"

#include "app/model/QuorvelElement.h"
#include "toolbox/qt/model/Document.h"

namespace app::model {

std::shared_ptr<QuorvelElement> createQuorvelElement(toolbox::qt::model::Document *document)
{
    Q_ASSERT_X(document, "createQuorvelElement", "pass the document the element belongs to");
    const auto quiet = document->silencer();
    return toolbox::qt::model::create<QuorvelElement>(document);
}

} // namespace app::model
