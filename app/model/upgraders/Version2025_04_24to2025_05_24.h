#pragma once

#include "app/model/upgraders/ElementUpgrader.h"

namespace app::model {

// 20250424 to 20250524: dieline markers become anchors with parameters.
class Version2025_04_24to2025_05_24 : public ElementUpgrader
{
public:
    Version2025_04_24to2025_05_24()
        : ElementUpgrader(20250424, 20250524)
    { }

protected:
    void upgradeElement(QVariantMap &element) const override;
};

} // namespace app::model
