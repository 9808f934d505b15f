#pragma once

#include "app/model/Model.h"
#include "toolbox/qt/model/Document.h"

namespace app::model {

class GeometryManager;
class QuorvelElement;

// A project: a document whose root is one Model, saved as a "quorvel3" file with the project
// format's version handler (current version 20250524). GUI thread.
class QuorvelDocument : public toolbox::qt::model::Document
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit QuorvelDocument(toolbox::qt::model::UndoStackPtr undoStack);
    ~QuorvelDocument() override;

    // The root as a Model; empty when the root is of another class.
    ModelPtr model() const;

    // Installs `root`; the geometry manager of the old tree is dropped. The current root again
    // changes nothing.
    void setRoot(toolbox::qt::model::DataStorePtr root) override;
    // Made on first use for the current root; the same one until the root is replaced.
    std::shared_ptr<GeometryManager> geometryManager();

signals:
    // An element's folded geometry was computed anew.
    void geometryChanged(const app::model::QuorvelElement *forElement);

private:
    std::shared_ptr<GeometryManager> m_geometryManager;
};

using QuorvelDocumentPtr = std::shared_ptr<QuorvelDocument>;
using QuorvelDocumentConstPtr = std::shared_ptr<const QuorvelDocument>;

} // namespace app::model
