/*
 * Ties the project's tree to the geometry manager that works on it. The manager is made on first
 * request, its signal is forwarded as the document's own, and replacing the root drops it.
 */
#include "app/model/QuorvelDocument.h"

#include "app/model/QuorvelElement.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/model/upgraders/VersionHandler.h"

namespace app::model {

QuorvelDocument::QuorvelDocument(toolbox::qt::model::UndoStackPtr undoStack)
    : Document(std::make_shared<VersionHandler>(), {}, std::move(undoStack))
{
    setRoot(toolbox::qt::model::create<Model>(this));
}

QuorvelDocument::~QuorvelDocument()
{
    // The manager's jobs read the tree, so it goes first.
    m_geometryManager.reset();
}

ModelPtr QuorvelDocument::model() const { return std::dynamic_pointer_cast<Model>(root()); }

void QuorvelDocument::setRoot(toolbox::qt::model::DataStorePtr root)
{
    // A null root is not stopped here and goes on to the base class.
    if (root && root == this->root())
        return;
    Document::setRoot(std::move(root));
    if (m_geometryManager) {
        // A caller may still share the old manager, so dropping our pointer alone might leave it
        // alive and its signals forwarded.
        disconnect(m_geometryManager.get(), &GeometryManager::geometryChanged, this,
            &QuorvelDocument::geometryChanged);
        m_geometryManager.reset();
    }
}

std::shared_ptr<GeometryManager> QuorvelDocument::geometryManager()
{
    if (!m_geometryManager) {
        // Bound to the root of this moment, which is why setRoot has to drop it.
        m_geometryManager = std::make_shared<GeometryManager>(model());
        connect(m_geometryManager.get(), &GeometryManager::geometryChanged, this,
            &QuorvelDocument::geometryChanged);
    }
    return m_geometryManager;
}

} // namespace app::model
