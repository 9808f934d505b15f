/*
 * Registers a fresh set of rendering settings as its one sub-model and hands it out by raw
 * pointer.
 */
#include "app/model/Metadata.h"

#include "toolbox/qt/model/Document.h"

namespace app::model {

Metadata::Metadata(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    registerDataProperty("rendering",
        toolbox::qt::model::variantFromStore(toolbox::qt::model::create<RenderingParams>(doc)),
        boundNone(), boundNone(), Submodel);
}

Metadata::~Metadata() = default;

RenderingParams *Metadata::rendering() const
{
    // The pointer does not own the settings, so it must not be kept after they are replaced.
    return submodel<RenderingParams>("rendering").get();
}

} // namespace app::model
