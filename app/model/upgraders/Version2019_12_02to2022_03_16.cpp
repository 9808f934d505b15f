#include "app/model/upgraders/Version2019_12_02to2022_03_16.h"

#include "app/model/PropertyAccessors.h"

namespace app::model {

void Version2019_12_02to2022_03_16::upgradeElement(QVariantMap &element) const
{
    // Files of this age were folded by engine V2 without flute simulation.
    if (!element.value(QStringLiteral("engine")).isValid())
        element.insert(QStringLiteral("engine"), quorvel::variantFromQuorvelVersion(quorvel::V2));
    if (!element.value(QStringLiteral("flute")).isValid())
        element.insert(QStringLiteral("flute"), qvariantFromPaperFlute(quorvel::Off));
}

} // namespace app::model
