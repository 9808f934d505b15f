#pragma once

#include "toolbox/qt/model/SubmodelsList.h"

#include <QList>

namespace app::model {

class Curve2d;

// One layer of a dieline: its curves (the creases or the cuts), in order, are the list's
// items. GUI thread (the document's).
class Layer2d : public toolbox::qt::model::SubmodelsList
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit Layer2d(toolbox::qt::model::Document *doc);
    ~Layer2d() override;

    // The items that are curves, in order; anything else is skipped.
    QList<std::shared_ptr<Curve2d>> curves() const;

    // SubmodelsList
    bool validateItemType(const toolbox::qt::model::DataStorePtr &item) override;
};

using Layer2dPtr = std::shared_ptr<Layer2d>;
using Layer2dConstPtr = std::shared_ptr<const Layer2d>;

} // namespace app::model
