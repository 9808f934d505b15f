/*
 * Walks down to the element list on copies, hands each element map to the subclass's
 * upgradeElement, then puts the copies back from the inside out.
 */
#include "app/model/upgraders/ElementUpgrader.h"

namespace app::model {

void ElementUpgrader::updateMap(const QVariantMap &in, QVariantMap &out, const QString &path)
{
    out = in;
    QVariantMap root = in.value(QStringLiteral("root")).toMap();
    QVariantMap list = root.value(QStringLiteral("elementsList")).toMap();
    QVariantList items = list.value(QStringLiteral("items")).toList();

    for (QVariant &item : items) {
        // toMap() returns a copy, so the upgraded map has to be assigned back to the item.
        QVariantMap element = item.toMap();
        upgradeElement(element);
        item = element;
    }

    list.insert(QStringLiteral("items"), items);
    root.insert(QStringLiteral("elementsList"), list);
    out.insert(QStringLiteral("root"), root);
}

} // namespace app::model
