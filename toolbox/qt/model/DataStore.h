#pragma once

#include "toolbox/qt/model/ParentSet.h"

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>

namespace toolbox::qt::model {

class CommandModel;
class DataStore;
class Document;
class StoreRegistry;
class PropertyTable;
struct sPropertyEntry;

using DataStorePtr = std::shared_ptr<DataStore>;
using DataStoreConstPtr = std::shared_ptr<const DataStore>;

// The base of every model object: a table of registered, typed and bounded data properties.
// Every change goes through `set_dataProperty`, which converts and bounds the value, records
// an undo command on the document's stack and announces the change up through the parents.
// Stores are owned through shared pointers by the properties of their parents; a child keeps
// raw links to its parents. Not thread-safe: used on the thread that owns the document.
class DataStore : public QObject
{
    Q_OBJECT

public:
    enum ePropertyType : std::int32_t { Value = 0, Submodel = 1 };
    enum eUndoBehaviour : std::int32_t { Separate = 0, Merge = 1 };
    enum eParticipation : std::uint8_t { Serialized = 1, Undoable = 2 };

    // One registered property of a store: what its class registered (kept once per class) and
    // the store's own value, the only part the hooks may write.
    struct sDataPropertyInfo
    {
        int defaultTypeId;
        int metaTypeId; // of the same-name Qt property, else the default's
        const QVariant &defaultValue;
        const QVariant &minBound; // invalid: no bound
        const QVariant &maxBound;
        QVariant &value;
        ePropertyType propertyType;
        eUndoBehaviour undoBehaviour;
        std::uint8_t participation;
    };

    // The traced target of a change (topmost store, key path from it) to the undo command
    // recording it; null records nothing. Called, if at all, before `registerUndoAction`
    // returns: it may refer to the caller's locals.
    using CommandFactory = std::function<CommandModel *(const std::pair<DataStore *, QString> &)>;

    Q_INVOKABLE explicit DataStore(toolbox::qt::model::Document *doc);
    ~DataStore() override;

    static QVariant boundNone() { return QVariant(); }

    Document *document() const { return m_document; }

    // The table.
    virtual bool hasDataProperty(const QString &key) const;
    virtual sDataPropertyInfo get_dataPropertyInfo(const QString &key) const;
    virtual const QVariant &get_dataProperty(const QString &key) const;
    virtual void set_dataProperty(const QString &key, const QVariant &value);
    void setDataPropertyParticipation(const QString &key, std::uint8_t flags);
    void setDataPropertyUndoBehaviour(const QString &key, eUndoBehaviour behaviour);
    virtual void resetProperty(const QString &key);
    virtual void resetToDefault();

    // The tree.
    DataStore *root() const;
    std::set<DataStore *> roots() const { return { m_roots.begin(), m_roots.end() }; }
    bool addRoot(DataStore *parent);
    void removeRoot(DataStore *parent);
    virtual QString submodelName(const DataStore *child) const;
    virtual void enumerateSubmodels(std::set<DataStorePtr> &out, bool recursive);
    DataStorePtr asSmartPtr();
    DataStoreConstPtr asSmartPtr() const;
    bool isSilent() const;
    bool submodelIsSilent(const DataStore *child) const;

    // Saving, loading, grouping.
    virtual QVariantMap serialize() const;
    virtual void deserialize(const QVariantMap &map, bool reset);
    bool isDeserializing() const { return m_deserializing; }
    // Runs `action` as one undo step named `name`. Throws while the store is being loaded.
    void blobAction(const QString &name, const std::function<void()> &action);

    // Called by the document once it has registered the store.
    virtual void registered() { }
    // Announces a change: parents first (root first), then this store's modelChanged.
    virtual void notifyUpdated();

    // Typed access.
    template <typename T> std::shared_ptr<T> submodel(const char *key) const;
    template <typename T> void setValue(const QString &key, const T &value)
    {
        set_dataProperty(key, QVariant::fromValue(value));
    }
    bool getBoolProperty(const QString &key) const;
    double getDoubleProperty(const QString &key) const;

signals:
    void modelChanged();
    void dataPropertyChanged(toolbox::qt::model::DataStore *object, QString propertyName);

protected:
    virtual bool valueShouldReplaceValue(
        QVariant &candidate, const sDataPropertyInfo &info, const QString &key);
    virtual QVariant clamp(const QVariant &value, const QVariant &def, const QVariant &minBound,
        const QVariant &maxBound);
    virtual void dataPropertyUpdated(const QString &key);
    virtual void registerUndoAction(const QString &key, const CommandFactory &factory);
    // Called from constructors only, base class first.
    virtual void registerDataProperty(const char *name, const QVariant &def,
        const QVariant &minBound, const QVariant &maxBound, ePropertyType kind);
    virtual void deserializeProperty(
        const QString &key, sDataPropertyInfo &info, const QVariant &value, bool reset);
    virtual QVariant serializeProperty(const QString &key, const sDataPropertyInfo &info) const;
    virtual bool assignProperty(const QString &key, sDataPropertyInfo &info, const QVariant &value);

    sDataPropertyInfo dataPropertyInfo(const QString &key);
    // Gives a store that is being made, which nothing holds, listens to or records yet, the
    // first value of the plain property `key`: converted and bounded as set_dataProperty
    // would, but neither announced nor recorded for undo. For keys whose assignment the class
    // leaves to this base (no assignProperty of its own for them).
    void initDataProperty(const QString &key, const QVariant &value);

private slots:
    void rootDestroyed(QObject *object);

private:
    friend class Document;

    // Tells the children this store holds that it is gone; the children it no longer holds
    // were unlinked when it let them go.
    void leaveChildren();
    bool assignValue(const QString &key, sDataPropertyInfo &info, const QVariant &value);
    // `value` as the property would take it, in `candidate`: converted to the property's type
    // (its default, reported, when that fails) and bounded. False when that is the value held.
    bool nextValue(const QString &key, const sDataPropertyInfo &info, const QVariant &value,
        QVariant &candidate);
    // The entry of `key`; throws (and logs) for a key that was never registered.
    const sPropertyEntry &writableEntry(const QString &key) const;
    bool assignSubmodel(const QString &key, sDataPropertyInfo &info, const QVariant &value);
    // The table's entry of `key`, or null when it was never registered.
    const sPropertyEntry *findEntry(const QString &key) const;
    sDataPropertyInfo infoOf(const sPropertyEntry &entry) const;
    const QVariant &valueOf(const sPropertyEntry &entry) const;
    const QVariant &defaultOf(const sPropertyEntry &entry) const;
    // Moves the store to `table` (whose reference it takes over), with room for its slots.
    void adoptTable(const PropertyTable *table);

    Document *m_document;
    // The registry of the document that registered this store, which it leaves when destroyed.
    std::shared_ptr<StoreRegistry> m_registry;
    ParentSet m_roots;
    bool m_deserializing = false;
    // The slots of a store with few properties (a point's two coordinates) sit in the store
    // itself: a large drawing has tens of thousands of points, each spared a heap block.
    static constexpr int kInlineSlots = 2;
    int m_slotCapacity = kInlineSlots;
    // The registered properties, shared with the stores of the class registered alike; the
    // values (and sub-model defaults) in `m_slots`, at the places the table gives.
    const PropertyTable *m_table;
    QVariant m_inlineSlots[kInlineSlots];
    std::unique_ptr<QVariant[]> m_heapSlots; // when more than the inline ones are needed
    QVariant *m_slots = m_inlineSlots;
};

// A sub-model value to a store pointer: the held pointer, else the converted value, else null.
DataStorePtr storeFromVariant(const QVariant &value);
// The same store without a reference taken: for readers that visit many stores. It lives as long
// as `value` (or what `value` was copied from) holds it.
DataStore *heldStore(const QVariant &value);
QVariant variantFromStore(const DataStorePtr &store);

// A copy of `source` made in `target` through its saved form (unsaved properties not copied).
DataStorePtr cloneStore(Document *target, const DataStore &source);

template <typename T> std::shared_ptr<T> DataStore::submodel(const char *key) const
{
    return std::dynamic_pointer_cast<T>(
        storeFromVariant(get_dataProperty(QString::fromLatin1(key))));
}

// Names one data property of a store for typed reads and writes:
//     data_property<double> angle{this, "angle"};  ...  angle = 90.0;  double a = angle;
template <typename T> class data_property
{
public:
    data_property(DataStore *store, const char *key)
        : m_store(store)
        , m_key(QString::fromLatin1(key))
    { }
    // Shares the key's text: a class with many stores names it once.
    data_property(DataStore *store, const QString &key)
        : m_store(store)
        , m_key(key)
    { }

    T get() const { return qvariant_cast<T>(m_store->get_dataProperty(m_key)); }
    operator T() const { return get(); }
    void set(const T &value) { m_store->setValue(m_key, value); }
    data_property &operator=(const T &value)
    {
        set(value);
        return *this;
    }
    const QString &key() const { return m_key; }

private:
    DataStore *m_store;
    QString m_key;
};

// Sub-model properties read as their store class.
template <typename T> class data_property<std::shared_ptr<T>>
{
public:
    data_property(DataStore *store, const char *key)
        : m_store(store)
        , m_key(QString::fromLatin1(key))
    { }

    std::shared_ptr<T> get() const
    {
        return std::dynamic_pointer_cast<T>(storeFromVariant(m_store->get_dataProperty(m_key)));
    }
    operator std::shared_ptr<T>() const { return get(); }
    void set(const std::shared_ptr<T> &value)
    {
        m_store->set_dataProperty(
            m_key, variantFromStore(std::static_pointer_cast<DataStore>(value)));
    }
    data_property &operator=(const std::shared_ptr<T> &value)
    {
        set(value);
        return *this;
    }
    const QString &key() const { return m_key; }

private:
    DataStore *m_store;
    QString m_key;
};

} // namespace toolbox::qt::model

Q_DECLARE_METATYPE(std::shared_ptr<toolbox::qt::model::DataStore>)
