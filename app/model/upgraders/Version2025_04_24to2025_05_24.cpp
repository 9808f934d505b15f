/*
 * Wraps each dieline marker point in an anchor map: { x: 1, y: 2 } under "top" becomes { point: {
 * x: 1, y: 2 }, parameters: "" }.
 */
#include "app/model/upgraders/Version2025_04_24to2025_05_24.h"

namespace app::model {

void Version2025_04_24to2025_05_24::upgradeElement(QVariantMap &element) const
{
    QVariantMap dieline = element.value(QStringLiteral("dieline")).toMap();
    for (const char *marker : { "bottom", "front", "top", "back" }) {
        const QString key = QString::fromLatin1(marker);
        if (!dieline.contains(key))
            continue;
        const QVariantMap point = dieline.value(key).toMap();
        // A value that is not a map also ends here, because toMap() gives an empty map for it, and
        // is left unchanged.
        if (point.isEmpty())
            continue;
        // The anchor has no "model_type": the store accepts a map without one.
        dieline.insert(key,
            QVariantMap {
                { QStringLiteral("point"), point }, { QStringLiteral("parameters"), QString() } });
    }
    element.insert(QStringLiteral("dieline"), dieline);
}

} // namespace app::model
