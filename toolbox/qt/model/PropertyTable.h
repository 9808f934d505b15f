#pragma once

#include "toolbox/qt/model/DataStore.h"

#include <QString>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <vector>

class QMetaObject;

namespace toolbox::qt::model {

// One registered property as the stores of a table share it.
struct sPropertyEntry
{
    QString key;
    int defaultTypeId = QMetaType::UnknownType;
    int metaTypeId = QMetaType::UnknownType;
    QVariant defaultValue; // sub-model properties keep theirs in the store's `defaultSlot`
    QVariant minBound;
    QVariant maxBound;
    DataStore::ePropertyType propertyType = DataStore::Value;
    DataStore::eUndoBehaviour undoBehaviour = DataStore::Separate;
    std::uint8_t participation = DataStore::Serialized | DataStore::Undoable;
    int valueSlot = 0;
    int defaultSlot = -1;
};

// What the stores of a class registered: keys, types, defaults, bounds and flags, kept once for
// all stores that registered the same properties the same way; each store keeps only its values
// (and the default children of its sub-model properties) in slots of its own. A large drawing
// has hundreds of thousands of stores of a handful of classes.
//
// A table never changes once made: a registration or a flag change moves the store to another
// table. Each thread keeps the tables it made and the steps between them, so that every store
// of a class built the same way ends on the same table. A step that cannot be shared (a default
// the table cannot compare exactly, such as a value of a user type) gives the store a table of
// its own. Any thread: tables are reference counted.
class PropertyTable
{
public:
    // The table of a store that registered nothing yet. Never freed: retain and release leave
    // it alone.
    static const PropertyTable *empty();

    // This table with one more property, registered by the constructor of `meta` (whose own Qt
    // property of that name gives `metaTypeId`); one reference taken for the caller. Null when
    // the table has the key already. Throws when the Qt property's type is unknown to the meta
    // system.
    const PropertyTable *withProperty(const QMetaObject *meta, const char *name,
        const QVariant &def, const QVariant &minBound, const QVariant &maxBound,
        DataStore::ePropertyType kind) const;
    // This table with the flags of `entry` replaced; one reference taken for the caller.
    const PropertyTable *withFlags(const sPropertyEntry &entry, std::uint8_t participation,
        DataStore::eUndoBehaviour undo) const;

    void retain() const
    {
        if (m_counted)
            m_references.fetch_add(1, std::memory_order_relaxed);
    }
    void release() const;

    // Sorted by key: the order in which every operation walks the properties.
    const std::vector<sPropertyEntry> &entries() const { return m_entries; }
    const sPropertyEntry *find(const QString &key) const;
    const sPropertyEntry *find(QLatin1String key) const;
    // Slots a store of this table uses, and how many the stores that went on from this table
    // used at most (so that a store being built takes its slots in one block).
    int slotCount() const { return m_slotCount; }
    int slotsHint() const { return m_slotsHint.load(std::memory_order_relaxed); }

private:
    PropertyTable() = default;
    ~PropertyTable() = default;
    // A new table with the entries and slots of this one, not yet referenced.
    PropertyTable *copy() const;

    std::vector<sPropertyEntry> m_entries;
    int m_slotCount = 0;
    // Raised by the thread whose cache steps through this table; a hint, read by any thread.
    std::atomic<int> m_slotsHint { 0 };
    const PropertyTable *m_parent = nullptr; // the table this one was made from, when cached
    mutable std::atomic<int> m_references { 0 };
    bool m_counted = true; // false for the empty table, which lives as long as the process

    friend class PropertyTableCache;
};

} // namespace toolbox::qt::model
