#pragma once

#include "app/model/upgraders/ElementUpgrader.h"

namespace app::model {

// 20220316 to 20250424: an element's translation and rotation become one transform matrix.
class Version2022_03_16to2025_04_24 : public ElementUpgrader
{
public:
    Version2022_03_16to2025_04_24()
        : ElementUpgrader(20220316, 20250424)
    { }

protected:
    void upgradeElement(QVariantMap &element) const override;
};

} // namespace app::model
