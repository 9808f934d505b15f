#pragma once

#include "app/model/upgraders/ElementUpgrader.h"

namespace app::model {

// 1 to 20191202: side image names get their file extension.
class Version1to2019_12_02 : public ElementUpgrader
{
public:
    Version1to2019_12_02()
        : ElementUpgrader(1, 20191202)
    { }

protected:
    void upgradeElement(QVariantMap &element) const override;
};

} // namespace app::model
