/*
 * Narrows a general list of stores to curves, with a type test for single items and a typed read
 * of the list.
 */
#include "app/model/Layer2d.h"

#include "app/model/Curve2d.h"

namespace app::model {

Layer2d::Layer2d(toolbox::qt::model::Document *doc)
    : SubmodelsList(doc)
{ }

Layer2d::~Layer2d() = default;

QList<std::shared_ptr<Curve2d>> Layer2d::curves() const
{
    QList<std::shared_ptr<Curve2d>> result;
    for (const QVariant &item : get_items()) {
        const toolbox::qt::model::DataStorePtr store = toolbox::qt::model::storeFromVariant(item);
        // A null item fails the cast too. After a skipped item, positions here no longer match
        // those in the list.
        if (auto curve = std::dynamic_pointer_cast<Curve2d>(store))
            result.append(curve);
    }
    return result;
}

bool Layer2d::validateItemType(const toolbox::qt::model::DataStorePtr &item)
{
    return dynamic_cast<const Curve2d *>(item.get()) != nullptr;
}

} // namespace app::model
