#include "app/model/SideMaterial.h"

#include "app/model/QuorvelDocument.h"

#include <mutex>

namespace app::model {
namespace {

std::mutex &sideMaterialMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

MaterialPtr SideMaterial::create()
{
    const std::lock_guard<std::mutex> lock(sideMaterialMutex());
    return toolbox::qt::model::create<Material>(&documentLocked());
}

QuorvelDocument &SideMaterial::document()
{
    const std::lock_guard<std::mutex> lock(sideMaterialMutex());
    return documentLocked();
}

QuorvelDocument &SideMaterial::documentLocked()
{
    // No undo stack: nothing done to an edge material is ever recorded.
    static QuorvelDocument sideDocument { toolbox::qt::model::UndoStackPtr() };
    return sideDocument;
}

} // namespace app::model
