#pragma once

#include "app/model/upgraders/ElementUpgrader.h"

namespace app::model {

// 20191202 to 20220316: elements get an explicit fold engine (V2) and flute simulation (Off).
class Version2019_12_02to2022_03_16 : public ElementUpgrader
{
public:
    Version2019_12_02to2022_03_16()
        : ElementUpgrader(20191202, 20220316)
    { }

protected:
    void upgradeElement(QVariantMap &element) const override;
};

} // namespace app::model
