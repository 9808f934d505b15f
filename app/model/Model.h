#pragma once

#include "app/model/Metadata.h"
#include "app/model/SceneParams.h"
#include "toolbox/qt/model/SubmodelsList.h"

namespace app::model {

// The root of a project's tree: scene parameters, metadata (rendering settings, saved but
// outside the undo history) and the list of elements. GUI thread.
class Model : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(app::model::SceneParams *sceneParams READ sceneParams NOTIFY sceneParamsChanged)
    Q_PROPERTY(app::model::Metadata *metadata READ metadata NOTIFY metadataChanged)
    Q_PROPERTY(toolbox::qt::model::SubmodelsList *elementsList READ elementsList NOTIFY
            elementsListChanged)

public:
    static constexpr const char *kElementClass = "app::model::QuorvelElement";

    Q_INVOKABLE explicit Model(toolbox::qt::model::Document *doc);
    ~Model() override;

    // QML reads the children through these properties: a property read leaves them owned by
    // the tree.
    SceneParams *sceneParams() const;
    Metadata *metadata() const;
    toolbox::qt::model::SubmodelsList *elementsList() const;

signals:
    void sceneParamsChanged();
    void metadataChanged();
    void elementsListChanged();

protected:
    // A loaded element list may hold elements only: anything else fails the load.
    void deserializeProperty(
        const QString &key, sDataPropertyInfo &info, const QVariant &value, bool reset) override;
};

using ModelPtr = std::shared_ptr<Model>;
using ModelConstPtr = std::shared_ptr<const Model>;

} // namespace app::model
