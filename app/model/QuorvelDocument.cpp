#include "app/model/QuorvelDocument.h"

#include "app/model/upgraders/VersionHandler.h"

namespace app::model {

QuorvelDocument::QuorvelDocument(toolbox::qt::model::UndoStackPtr undoStack)
    : Document(std::make_shared<VersionHandler>(), {}, std::move(undoStack))
{
    setRoot(toolbox::qt::model::create<Model>(this));
}

QuorvelDocument::~QuorvelDocument() = default;

ModelPtr QuorvelDocument::model() const
{
    return std::dynamic_pointer_cast<Model>(root());
}

} // namespace app::model
