/*
 * Appends ".png" to a side image name, so "left" becomes "left.png"; an empty or absent name stays
 * as it is.
 */
#include "app/model/upgraders/Version1to2019_12_02.h"

namespace app::model {

void Version1to2019_12_02::upgradeElement(QVariantMap &element) const
{
    const QString name = element.value(QStringLiteral("sideResourceName")).toString();
    if (!name.isEmpty())
        element.insert(QStringLiteral("sideResourceName"), name + QStringLiteral(".png"));
}

} // namespace app::model
