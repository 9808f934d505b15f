/*
 * Edits an ordered list of child stores by value: the edits read the "items" property, change a
 * copy and store the whole list back. assignProperty puts the new list in place, has updateItems
 * link and unlink the stores that differ, and registers the undo command; dataPropertyUpdated
 * rebuilds the raw pointer list that indexOf and QML read. Insertions and replacements go through
 * storeWithSetup, which runs setupItem once the list is stored. Loading constructs every stored
 * item first, then either fills the present items or swaps in the new ones.
 */
#include "toolbox/qt/model/SubmodelsList.h"

#include "toolbox/error/exception.h"
#include "toolbox/qt/model/CommandChangeSubmodelsLists.h"
#include "toolbox/qt/model/Document.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <unordered_set>

namespace toolbox::qt::model {

namespace {

// Must equal the name registered in the constructor: the overrides below compare against it to
// handle this one property and pass other keys to DataStore.
const QString kItemsKey = QStringLiteral("items");
const QString kModelTypeKey = QStringLiteral("model_type");

} // namespace

SubmodelsList::SubmodelsList(toolbox::qt::model::Document *doc)
    : DataStore(doc)
    , m_items(this, kItemsKey)
{
    registerDataProperty("items", QVariant(QVariantList()), boundNone(), boundNone(), Value);
}

const QVariant &SubmodelsList::get_itemsVariant() const { return get_dataProperty(kItemsKey); }

QList<QVariant> SubmodelsList::get_items() const { return get_itemsVariant().toList(); }

void SubmodelsList::set_items(const QList<QVariant> &items)
{
    set_dataProperty(kItemsKey, QVariant(QVariantList(items)));
}

int SubmodelsList::count() const { return get_items().size(); }

DataStorePtr SubmodelsList::at(int index) const
{
    const QVariantList items = get_items();
    if (index < 0 || index >= items.size())
        return nullptr;
    return storeFromVariant(items.at(index));
}

int SubmodelsList::indexOf(toolbox::qt::model::DataStore *item) const
{
    // Searches the pointer list built by dataPropertyUpdated, so a new item is found only after
    // that has run. Gives the first position of a repeated item and -1 for an absent one.
    return m_itemsRaw.indexOf(static_cast<QObject *>(item));
}

void SubmodelsList::erase(int index, int count)
{
    if (count <= 0)
        return;
    QVariantList items = get_items();
    if (index < 0 || index >= items.size())
        return;
    // Cuts the count at the end of the list: with 5 items, index 3 and count 10, min(10, 2)
    // removes 2.
    const int removed = std::min(count, items.size() - index);
    items.erase(items.begin() + index, items.begin() + index + removed);
    set_items(items);
}

bool SubmodelsList::append(const QString &typeName)
{
    return append(document()->construct(typeName));
}

bool SubmodelsList::append(const DataStorePtr &item) { return insertAfter(count(), item); }

bool SubmodelsList::appendItems(const QList<DataStorePtr> &items)
{
    for (const DataStorePtr &item : items) {
        if (!item || !validateItemType(item))
            return false;
    }
    if (items.isEmpty())
        return true;
    QVariantList all = get_items();
    all.reserve(all.size() + items.size());
    for (const DataStorePtr &item : items)
        all.append(variantFromStore(item));
    storeWithSetup(all, items);
    return true;
}

bool SubmodelsList::insertAfter(int index, const DataStorePtr &item)
{
    if (!item || !validateItemType(item))
        return false;
    QVariantList items = get_items();
    // Compared before adding one, so that a huge index cannot overflow.
    const int position = index >= items.size() ? items.size() : std::max(index + 1, 0);
    // With 3 items, index 1 gives position 2, index 7 gives 3, and anything below -1 gives 0 just
    // as -1 does.
    items.insert(position, variantFromStore(item));
    storeWithSetup(items, { item });
    return true;
}

bool SubmodelsList::replace(int index, const DataStorePtr &item)
{
    if (!item || !validateItemType(item))
        return false;
    QVariantList items = get_items();
    if (index < 0 || index >= items.size())
        return false;
    items[index] = variantFromStore(item);
    // Putting an item in its own place leaves the list equal, yet setupItem still runs for it.
    storeWithSetup(items, { item });
    return true;
}

void SubmodelsList::storeWithSetup(const QList<QVariant> &items, const QList<DataStorePtr> &added)
{
    // The grouper closes the group also when set-up throws, so the stack is never left with
    // an open macro.
    std::shared_ptr<grouper> group;
    if (document()->isUndoEnabled())
        group = document()->guardedUndoGrouping(QString());
    // The list is stored before the hooks run, so setupItem can already find its item there. What
    // the hooks record falls in the same group, which stays open until this method returns.
    set_items(items);
    for (const DataStorePtr &item : added)
        setupItem(item);
}

void SubmodelsList::updateItems(const QList<QVariant> &previous, const QList<QVariant> &current)
{
    // Every stored item is linked to this list already, so the entries that stay in place at
    // the two ends need nothing: an append or a removal touches only the stores in between.
    const int shorter = std::min(previous.size(), current.size());
    // From [A, B, C] to [A, X, C], head stops at 1 and both ends at 2, so only B is unlinked and
    // only X linked.
    int head = 0;
    while (head < shorter && heldStore(previous.at(head)) == heldStore(current.at(head)))
        ++head;
    int previousEnd = previous.size();
    int currentEnd = current.size();
    // The tests against head keep the two ends from overlapping. From [A, A] to [A], head is 1 and
    // the current end is 1 too, so the walk stops at once.
    while (previousEnd > head && currentEnd > head
        && heldStore(previous.at(previousEnd - 1)) == heldStore(current.at(currentEnd - 1))) {
        --previousEnd;
        --currentEnd;
    }

    if (previousEnd > head) {
        // Holds the whole current list, not just its changed middle: an item that left one
        // position may still stand at another, and must then keep its link.
        std::unordered_set<const DataStore *> kept;
        kept.reserve(std::size_t(current.size()));
        for (const QVariant &value : current)
            kept.insert(heldStore(value));
        // Items of the property's default list also stay linked when they leave the current one.
        for (const QVariant &value : get_dataPropertyInfo(kItemsKey).defaultValue.toList())
            kept.insert(heldStore(value));
        for (int i = head; i < previousEnd; ++i) {
            DataStore *item = heldStore(previous.at(i));
            if (item && kept.count(item) == 0)
                item->removeRoot(this);
        }
    }
    // An item that only moved, as from [A, B] to [B, A], gets addRoot again without a removeRoot
    // before it.
    for (int i = head; i < currentEnd; ++i) {
        if (DataStore *item = heldStore(current.at(i)))
            item->addRoot(this);
    }
}

void SubmodelsList::setupItem(const DataStorePtr &item) { }

bool SubmodelsList::validateItemType(const DataStorePtr &item) { return true; }

// Returns whether the list changed; resetProperty announces the change only on true.
bool SubmodelsList::assignProperty(
    const QString &key, sDataPropertyInfo &info, const QVariant &value)
{
    if (key != kItemsKey)
        return DataStore::assignProperty(key, info, value);

    const QVariantList current = value.toList();
    // A copy, because info.value is overwritten below while updateItems and the undo command still
    // need the old list.
    const QVariantList previous = info.value.toList();
    // QVariant equality of two item entries means the same store object.
    if (current.isSharedWith(previous) || current == previous)
        return false;

    info.value = QVariant(current);
    updateItems(previous, current);
    if (!isSilent() && (info.participation & Undoable)) {
        // The list is its own target: no key path, so the command never merges. One reference
        // captured: the factory fits in std::function without a heap block.
        const struct
        {
            SubmodelsList *list;
            const QVariantList &previous;
            const QVariantList &current;
        } change { this, previous, current };
        // The factory reaches local variables by reference, so it must be run before this method
        // returns and not be kept.
        registerUndoAction(QString(), [&change](const auto &) -> CommandModel * {
            return new CommandChangeSubmodelsLists(
                QStringLiteral("Change items"), change.list, change.previous, change.current);
        });
    }
    return true;
}

void SubmodelsList::dataPropertyUpdated(const QString &key)
{
    if (key == kItemsKey) {
        const QVariantList items = get_items();
        QList<QObject *> raw;
        raw.reserve(items.size());
        for (const QVariant &value : items)
            raw.append(heldStore(value));
        // Swapped in before the signal and the base call, so listeners that read the raw list get
        // the new one.
        m_itemsRaw.swap(raw);
        // Also when the count is unchanged, as after a replace: QML rereads the list on it.
        emit countChanged();
    }
    DataStore::dataPropertyUpdated(key);
}

QVariant SubmodelsList::serializeProperty(const QString &key, const sDataPropertyInfo &info) const
{
    if (key != kItemsKey)
        return DataStore::serializeProperty(key, info);

    QVariantList out;
    for (const QVariant &value : info.value.toList()) {
        // Entries without a store are left out, so the stored list can be shorter than the live
        // one.
        if (const DataStorePtr item = storeFromVariant(value))
            out.append(QVariant(item->serialize()));
    }
    return QVariant(out);
}

void SubmodelsList::deserializeProperty(
    const QString &key, sDataPropertyInfo &info, const QVariant &value, bool reset)
{
    if (key != kItemsKey) {
        DataStore::deserializeProperty(key, info, value, reset);
        return;
    }

    // Every element is checked and constructed before the list changes, so a bad entry leaves
    // the current items in place.
    const QVariantList stored = value.toList();
    QList<QVariantMap> maps;
    QList<DataStorePtr> candidates;
    for (const QVariant &element : stored) {
        // An element that is not a map converts to an empty one and so fails the check below.
        const QVariantMap map = element.toMap();
        if (!map.contains(kModelTypeKey))
            throw toolbox::error::exception(
                QCoreApplication::translate(
                    "Files", "Every item of sub-models list must have proper model type entry.")
                    .toStdString(),
                true);
        candidates.append(document()->construct(map.value(kModelTypeKey).toString()));
        maps.append(map);
    }

    const QVariantList current = info.value.toList();
    // Same shape means equal length and the same class at each position. Two lists of the same
    // classes in another order differ. Two empty lists match, and nothing is done.
    bool sameShape = current.size() == candidates.size();
    for (int i = 0; sameShape && i < candidates.size(); ++i) {
        const DataStorePtr item = storeFromVariant(current.at(i));
        sameShape = item
            && qstrcmp(item->metaObject()->className(), candidates.at(i)->metaObject()->className())
                == 0;
    }

    if (sameShape) {
        // Filled in place: the items keep their identity and their listeners.
        for (int i = 0; i < current.size(); ++i)
            storeFromVariant(current.at(i))->deserialize(maps.at(i), reset);
        return;
    }

    QVariantList items;
    {
        // The silencer covers only the filling of the new items and ends with this block, before
        // the list itself is set. Each item is linked to this list before it reads its data.
        const auto silence = document()->silencer();
        for (int i = 0; i < candidates.size(); ++i) {
            candidates.at(i)->addRoot(this);
            candidates.at(i)->deserialize(maps.at(i), reset);
            items.append(variantFromStore(candidates.at(i)));
        }
    }
    set_dataProperty(kItemsKey, QVariant(items));
}

void SubmodelsList::resetProperty(const QString &key)
{
    if (key != kItemsKey) {
        DataStore::resetProperty(key);
        return;
    }
    sDataPropertyInfo info = dataPropertyInfo(kItemsKey);
    // Calls assignProperty directly, so relinking and undo work as in an edit; a list already
    // equal to its default is not announced.
    if (assignProperty(kItemsKey, info, info.defaultValue))
        dataPropertyUpdated(kItemsKey);
}

void SubmodelsList::resetToDefault()
{
    DataStore::resetToDefault();
    // Read after the base reset, so the items reset here are those the list holds then. The loop
    // walks a copy, which a change of the list cannot disturb.
    for (const QVariant &value : get_items()) {
        if (const DataStorePtr item = storeFromVariant(value))
            item->resetToDefault();
    }
}

QString SubmodelsList::submodelName(const DataStore *child) const
{
    // A name from the base class wins, and a null string, not an empty one, means it found none. A
    // child held twice is named after its first position.
    const QString name = DataStore::submodelName(child);
    if (!name.isNull())
        return name;
    const QVariantList items = get_items();
    for (int i = 0; i < items.size(); ++i) {
        if (heldStore(items.at(i)) == child)
            return QStringLiteral("items[%1]").arg(i);
    }
    return QString();
}

void SubmodelsList::enumerateSubmodels(std::set<DataStorePtr> &out, bool recursive)
{
    DataStore::enumerateSubmodels(out, recursive);
    for (const QVariant &value : get_items()) {
        const DataStorePtr item = storeFromVariant(value);
        // Descends only into items newly added to the set, so a store reached by two ways is
        // walked once and a cycle ends.
        if (item && out.insert(item).second && recursive)
            item->enumerateSubmodels(out, true);
    }
}

} // namespace toolbox::qt::model
