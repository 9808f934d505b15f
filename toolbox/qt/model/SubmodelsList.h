#pragma once

#include "toolbox/qt/model/DataStore.h"

#include <QList>
#include <QVariant>

#include <memory>

namespace toolbox::qt::model {

// An ordered list of child stores kept in the data property "items": the model's one-to-many
// relation. It keeps the items' parent links in step with the list, records every edit as one
// undo command, names its items "items[<index>]" in key paths, and on loading reuses the item
// objects when the stored list has the same shape, so listeners on them survive a load.
// QML sees a read-only item list, a count and the invokable edits. GUI thread (document's).
class SubmodelsList : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(QList<QObject *> items READ get_itemsRaw NOTIFY itemsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    Q_INVOKABLE explicit SubmodelsList(toolbox::qt::model::Document *doc);

    const QVariant &get_itemsVariant() const;
    QList<QVariant> get_items() const;
    void set_items(const QList<QVariant> &items);
    QList<QObject *> get_itemsRaw() const { return m_itemsRaw; }

    Q_INVOKABLE int count() const;
    // Null when `index` is outside 0 .. count() - 1.
    DataStorePtr at(int index) const;
    Q_INVOKABLE int indexOf(toolbox::qt::model::DataStore *item) const;
    // Removes up to `count` items from `index` on; an index outside the list removes nothing.
    Q_INVOKABLE void erase(int index, int count = 1);

    // DataStore
    void resetProperty(const QString &key) override;
    void resetToDefault() override;
    QString submodelName(const DataStore *child) const override;
    void enumerateSubmodels(std::set<DataStorePtr> &out, bool recursive) override;

    // Links the items of `current` to this list and unlinks those of `previous` that left it.
    virtual void updateItems(const QList<QVariant> &previous, const QList<QVariant> &current);
    // Called after `item` was inserted or replaced, inside the edit's undo group.
    virtual void setupItem(const DataStorePtr &item);
    virtual bool validateItemType(const DataStorePtr &item);
    // Constructs a store of the named class in the document and appends it.
    Q_INVOKABLE virtual bool append(const QString &typeName);
    virtual bool append(const DataStorePtr &item);
    // Appends `items` in order as one edit: one change of "items" (one undo command, one
    // announcement), then setupItem on each, in one undo group. Linear in the list's length,
    // where appending one by one costs the length for every item. False, and nothing changes,
    // when an item is null or refused; an empty list changes nothing.
    bool appendItems(const QList<DataStorePtr> &items);
    // Inserts at `index` + 1: -1 puts the item first, an index past the end appends.
    // False, and nothing changes, for a null item or one that validateItemType refuses.
    virtual bool insertAfter(int index, const DataStorePtr &item);
    // False, and nothing changes, for a null or refused item or an index outside the list.
    virtual bool replace(int index, const DataStorePtr &item);

signals:
    void itemsChanged();
    void countChanged();

protected:
    // DataStore
    void dataPropertyUpdated(const QString &key) override;
    void deserializeProperty(
        const QString &key, sDataPropertyInfo &info, const QVariant &value, bool reset) override;
    QVariant serializeProperty(const QString &key, const sDataPropertyInfo &info) const override;
    bool assignProperty(
        const QString &key, sDataPropertyInfo &info, const QVariant &value) override;

private:
    // Stores `items` and runs setupItem on each of `added`, as one undo step.
    void storeWithSetup(const QList<QVariant> &items, const QList<DataStorePtr> &added);

    QList<QObject *> m_itemsRaw; // for QML, rebuilt on every change of "items"
    data_property<QVariantList> m_items;
};

using SubmodelsListPtr = std::shared_ptr<SubmodelsList>;
using SubmodelsListConstPtr = std::shared_ptr<const SubmodelsList>;

} // namespace toolbox::qt::model
