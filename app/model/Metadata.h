#pragma once

#include "app/model/RenderingParams.h"

namespace app::model {

// Project data that is saved but never recorded for undo: the rendering settings. Owned by
// the root model, which registers it as silent; GUI thread.
class Metadata : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(app::model::RenderingParams *rendering READ rendering NOTIFY renderingChanged)

public:
    Q_INVOKABLE explicit Metadata(toolbox::qt::model::Document *doc);
    ~Metadata() override;

    RenderingParams *rendering() const;

signals:
    void renderingChanged();
};

using MetadataPtr = std::shared_ptr<Metadata>;
using MetadataConstPtr = std::shared_ptr<const Metadata>;

} // namespace app::model
