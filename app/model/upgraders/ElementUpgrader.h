#pragma once

#include "toolbox/qt/model/VersionUpgrader.h"

namespace app::model {

// The frame every project upgrader shares: the document map is copied whole and only the
// element maps in "root" > "elementsList" > "items" are rewritten, each by `upgradeElement`.
// The three keys on the way are always written back, also when they were absent.
class ElementUpgrader : public toolbox::qt::model::VersionUpgrader
{
public:
    using VersionUpgrader::VersionUpgrader;

    void updateMap(const QVariantMap &in, QVariantMap &out, const QString &path) override;

protected:
    virtual void upgradeElement(QVariantMap &element) const = 0;
};

} // namespace app::model
