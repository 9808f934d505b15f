/*
 * Keeps a store's properties as variants in an array of slots, with a property table saying which
 * slot belongs to which key. A write looks up its entry, converts and bounds the value, puts it in
 * the slot, pushes an undo command unless the store is silent, and then announces the change here
 * and up through the parents. Children are held by shared pointers in the slots, while m_roots
 * points back to the parents without owning them, so both sides must be updated together. Saving,
 * loading, resetting and the search for children walk the same table.
 */
#include "toolbox/qt/model/DataStore.h"

#include "toolbox/error/exception.h"
#include "toolbox/error/report.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/paper/paper.h"
#include "toolbox/qt/model/CommandChangeAttribute.h"
#include "toolbox/qt/model/CommandChangeSubmodel.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/PropertyTable.h"
#include "toolbox/qt/model/access_point.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaProperty>
#include <QThread>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

namespace toolbox::qt::model {
namespace {

// Saved in the same map as the properties, so no property may use this name as its key.
const QString kModelType = QStringLiteral("model_type");

int storePtrTypeId() { return qMetaTypeId<DataStorePtr>(); }

// Lengths are bounded only when they hold a value: an unset length stays unset.
bool isLengthType(int typeId)
{
    return typeId == qMetaTypeId<paper::universal_t>() || typeId == qMetaTypeId<paper::multi_t>();
}

// A value of another type counts as holding no length, so a bound that is not a length is ignored
// when a length is clamped.
bool holdsLength(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<paper::universal_t>())
        return !value.value<paper::universal_t>().isEmpty();
    if (value.userType() == qMetaTypeId<paper::multi_t>())
        return !value.value<paper::multi_t>().isEmpty();
    return false;
}

// Every store of a class looks up the same notifiers, once per change: each thread keeps what
// it found for each class.
template <typename Value> class ClassTable
{
public:
    // The value for (class, key), made by `find` on first use.
    template <typename Find> Value get(const QMetaObject *meta, const QString &key, Find find)
    {
        auto &keys = m_classes[meta];
        auto it = keys.constFind(key);
        if (it == keys.constEnd())
            it = keys.insert(key, find());
        return *it;
    }

private:
    std::unordered_map<const QMetaObject *, QHash<QString, Value>> m_classes;
};

// The index of the method "<key>Changed()" of the class, or -1.
int notifierIndex(const QMetaObject *meta, const QString &key)
{
    // A miss (-1) is kept as well, so a class without the notifier is searched once per key and
    // thread. The lookup compares whole signatures: "data" finds dataChanged(), but not a
    // dataChanged that takes parameters.
    thread_local ClassTable<int> notifiers;
    return notifiers.get(
        meta, key, [meta, &key] { return meta->indexOfMethod(key.toLatin1() + "Changed()"); });
}

// QVariant's operator< is deprecated in Qt; the warning is silenced for this one function.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
// QVariant's ordering, which for lengths is the comparator registered with the type.
bool lessThan(const QVariant &a, const QVariant &b) { return a < b; }
QT_WARNING_POP

} // namespace

DataStore::DataStore(toolbox::qt::model::Document *doc)
    : m_document(doc)
    , m_table(PropertyTable::empty())
{
    Q_ASSERT_X(doc, "DataStore::DataStore", "every store belongs to a document");
}

DataStore::~DataStore()
{
    // Must run while the table and the slots can still be read. A child that outlives this store,
    // for example one held by an undo command, would otherwise keep a dangling parent pointer.
    leaveChildren();
    if (m_registry)
        m_registry->remove(this);
    // The values, and with them the children, go before the table that places them.
    std::fill(std::begin(m_inlineSlots), std::end(m_inlineSlots), QVariant());
    m_heapSlots.reset();
    m_table->release();
}

// ---- the table -------------------------------------------------------------------------

void DataStore::adoptTable(const PropertyTable *table)
{
    // On success the store takes over the caller's hold on the table and gives up its hold on the
    // old one. On an exception the hold stays with the caller.
    const int needed = table->slotCount();
    if (needed > m_slotCapacity) {
        // The stores built like this one so far took `slotsHint` slots in the end: take them
        // at once rather than growing at each registration.
        const int capacity = std::max(needed, table->slotsHint());
        // The allocation can throw, so it comes before any member changes: a failure leaves the
        // store on its old table and slots. With room for 4, a need of 5 and a hint of 9, nine
        // slots are allocated at once.
        auto grown = std::make_unique<QVariant[]>(std::size_t(capacity));
        for (int i = 0; i < m_table->slotCount(); ++i)
            grown[i] = std::move(m_slots[i]);
        m_heapSlots = std::move(grown);
        m_slots = m_heapSlots.get();
        m_slotCapacity = capacity;
    }
    // Released only now, because the loop above still needs the old table's slot count.
    m_table->release();
    m_table = table;
}

void DataStore::registerDataProperty(const char *name, const QVariant &def,
    const QVariant &minBound, const QVariant &maxBound, ePropertyType kind)
{
    // Called from the constructor of the registering class, so metaObject() is that class's:
    // only its own Qt properties are searched.
    const PropertyTable *table
        = m_table->withProperty(metaObject(), name, def, minBound, maxBound, kind);
    if (!table)
        throw error::exception(
            "Data property " + std::string(name) + " is being registered for the second time.",
            true);
    // The new property's slots follow those of the properties before it.
    const int valueSlot = m_table->slotCount();
    // A failed adoptTable has not taken the table over, so the hold on it is given back here
    // before the exception goes on.
    try {
        adoptTable(table);
    } catch (...) {
        table->release();
        throw;
    }
    m_slots[valueSlot] = def;
    if (kind == Submodel) {
        // A sub-model takes two slots, the value and then its default, because the default is
        // itself a child store belonging to this store. Both start with the same child, which is
        // linked once.
        m_slots[valueSlot + 1] = def;
        // The default child is read in place: no shared pointer is copied for each child of
        // each store made.
        if (def.userType() == storePtrTypeId()) {
            if (DataStore *child = static_cast<const DataStorePtr *>(def.constData())->get())
                child->addRoot(this);
        } else if (const DataStorePtr child = storeFromVariant(def)) {
            child->addRoot(this);
        }
    }
}

const sPropertyEntry *DataStore::findEntry(const QString &key) const { return m_table->find(key); }

const QVariant &DataStore::valueOf(const sPropertyEntry &entry) const
{
    return m_slots[entry.valueSlot];
}

const QVariant &DataStore::defaultOf(const sPropertyEntry &entry) const
{
    // A negative defaultSlot means that the default is kept in the table entry instead of in a
    // slot of this store.
    return entry.defaultSlot < 0 ? entry.defaultValue : m_slots[entry.defaultSlot];
}

// Assigning to the record's value writes the slot itself. A registration may move the slots, so a
// record must not be kept across one.
DataStore::sDataPropertyInfo DataStore::infoOf(const sPropertyEntry &entry) const
{
    // The hooks write the value through the record, on a store they may change.
    return { entry.defaultTypeId, entry.metaTypeId, defaultOf(entry), entry.minBound,
        entry.maxBound, m_slots[entry.valueSlot], entry.propertyType, entry.undoBehaviour,
        entry.participation };
}

bool DataStore::hasDataProperty(const QString &key) const { return findEntry(key) != nullptr; }

DataStore::sDataPropertyInfo DataStore::get_dataPropertyInfo(const QString &key) const
{
    const sPropertyEntry *entry = findEntry(key);
    if (!entry) {
        logger::errorLine() << key << " - data property not found.";
        throw error::exception("Data property not found: " + key.toStdString());
    }
    return infoOf(*entry);
}

const QVariant &DataStore::get_dataProperty(const QString &key) const
{
    const sPropertyEntry *entry = findEntry(key);
    if (!entry)
        get_dataPropertyInfo(key); // reports the unknown key
    // Reached only with an entry, since get_dataPropertyInfo throws for an unknown key. The result
    // refers to the slot, so it shows later writes and must not be kept while properties are being
    // registered.
    return valueOf(*entry);
}

DataStore::sDataPropertyInfo DataStore::dataPropertyInfo(const QString &key)
{
    return get_dataPropertyInfo(key);
}

void DataStore::set_dataProperty(const QString &key, const QVariant &value)
{
    // Every store write comes through here; listeners and undo expect it on the store's thread.
    Q_ASSERT_X(QThread::currentThread() == thread(), "DataStore::set_dataProperty",
        "a store is written on another thread than its own: queue the write to the store's "
        "thread (QMetaObject::invokeMethod with the store as context), or read a copy there");
    sDataPropertyInfo info = infoOf(writableEntry(key));
    // The undo command is pushed inside assignProperty, so it is already on the stack when
    // listeners hear of the change. False means that the slot was left alone, and then nothing is
    // announced.
    if (assignProperty(key, info, value))
        dataPropertyUpdated(key);
}

const sPropertyEntry &DataStore::writableEntry(const QString &key) const
{
    const sPropertyEntry *entry = findEntry(key);
    if (!entry) {
        const std::string text = "Can not assign property " + key.toStdString()
            + " since it has never been registered.";
        logger::errorLine() << text;
        throw error::exception(text, true);
    }
    return *entry;
}

// Sets a starting value with the conversion and bounds of a normal write, but records no undo step
// and emits no change signal. That is why the store must not have a parent yet: the parent would
// not learn of the change.
void DataStore::initDataProperty(const QString &key, const QVariant &value)
{
    Q_ASSERT_X(m_roots.empty(), "DataStore::initDataProperty",
        "the store is held already: its changes go through set_dataProperty");
    const sPropertyEntry &entry = writableEntry(key);
    Q_ASSERT_X(entry.propertyType == Value, "DataStore::initDataProperty",
        "sub-model children are linked by set_dataProperty");
    sDataPropertyInfo info = infoOf(entry);
    QVariant candidate;
    if (nextValue(key, info, value, candidate))
        info.value = candidate;
}

void DataStore::setDataPropertyParticipation(const QString &key, std::uint8_t flags)
{
    const sPropertyEntry *entry = findEntry(key);
    if (!entry)
        throw error::exception(
            "Data property " + key.toStdString() + " has not been registered.", true);
    // adoptTable may free the table that the entry lies in, so the entry must not be used after
    // this call.
    adoptTable(m_table->withFlags(*entry, flags, entry->undoBehaviour));
}

void DataStore::setDataPropertyUndoBehaviour(const QString &key, eUndoBehaviour behaviour)
{
    const sPropertyEntry *entry = findEntry(key);
    if (!entry)
        throw error::exception(
            "Data property " + key.toStdString() + " has not been registered.", true);
    adoptTable(m_table->withFlags(*entry, entry->participation, behaviour));
}

// ---- assignment ------------------------------------------------------------------------

bool DataStore::assignProperty(const QString &key, sDataPropertyInfo &info, const QVariant &value)
{
    switch (info.propertyType) {
    case Value:
        return assignValue(key, info, value);
    case Submodel:
        return assignSubmodel(key, info, value);
    }
    return false;
}

bool DataStore::assignValue(const QString &key, sDataPropertyInfo &info, const QVariant &value)
{
    QVariant candidate;
    if (!nextValue(key, info, value, candidate))
        return false;

    // A copy, because info.value is the slot that the next line overwrites and the undo command
    // needs the former value.
    const QVariant previous = info.value;
    info.value = candidate;
    if (!isSilent() && (info.participation & Undoable)) {
        // One reference captured: the factory fits in std::function without a heap block.
        const struct
        {
            const QString &key;
            const QVariant &previous;
            const QVariant &candidate;
        } change { key, previous, candidate };
        // The factory runs, if at all, before registerUndoAction returns, so it can hold
        // references to these locals. When nothing is to be recorded, no command is built.
        registerUndoAction(key, [&change](const std::pair<DataStore *, QString> &at) {
            return new CommandChangeAttribute(
                change.key, at.first, at.second, change.previous, change.candidate);
        });
    }
    return true;
}

// Works out what would be stored and returns whether to store it; the slot itself is left to the
// caller. assignValue and initDataProperty share it, so both follow the same rules for type and
// range.
bool DataStore::nextValue(
    const QString &key, const sDataPropertyInfo &info, const QVariant &value, QVariant &candidate)
{
    const QVariant &previous = info.value;
    candidate = value;

    // Two different user types both report UserType here, so they pass unconverted.
    if (candidate.type() != previous.type()) {
        // A string "12" given to an int property is stored as 12. When conversion fails or throws,
        // the property's default becomes the candidate and the problem is reported, so a value of
        // the wrong type sets the property back to its default.
        bool converted = false;
        try {
            converted = candidate.convert(previous.userType());
        } catch (const error::exception &) {
            converted = false;
        }
        if (!converted) {
            candidate = info.defaultValue;
            const std::string text = "Provided QVariant is of the wrong type: " + key.toStdString()
                + " = " + previous.toString().toStdString() + " -> "
                + value.toString().toStdString();
            error::report(text, text,
                error::location("virtual bool toolbox::qt::model::DataStore::assignProperty("
                                "const QString &, sDataPropertyInfo &, const QVariant &)",
                    std::this_thread::get_id()),
                error::event::kError | error::event::kWarning);
        }
    }
    return valueShouldReplaceValue(candidate, info, key);
}

bool DataStore::assignSubmodel(const QString &key, sDataPropertyInfo &info, const QVariant &value)
{
    // This shared pointer keeps the old child alive once the slot lets go of it, long enough to be
    // unlinked and handed to the undo command.
    const DataStorePtr oldChild = storeFromVariant(info.value);
    // Unlinking comes before linking. If the same child is assigned again, the other order would
    // end with its parent link removed.
    if (oldChild)
        oldChild->removeRoot(this);
    const DataStorePtr newChild = storeFromVariant(value);
    if (newChild)
        newChild->addRoot(this);
    // Built from newChild and not from the given value, so the slot holds a DataStorePtr whatever
    // pointer type was passed. A value that is not a store becomes an empty child.
    info.value = variantFromStore(newChild);

    if (!isSilent() && (info.participation & Undoable)) {
        const struct
        {
            const QString &key;
            const DataStorePtr &oldChild;
            const DataStorePtr &newChild;
        } change { key, oldChild, newChild };
        registerUndoAction(key, [&change](const std::pair<DataStore *, QString> &at) {
            return new CommandChangeSubmodel(
                change.key, at.first, at.second, change.oldChild, change.newChild);
        });
    }
    return true; // a sub-model assignment always counts as a change
}

bool DataStore::valueShouldReplaceValue(
    QVariant &candidate, const sDataPropertyInfo &info, const QString &key)
{
    // Clamping comes before the comparison. With a maximum of 10 and 10 already stored, assigning
    // 15 gives 10 and counts as no change. The clamped candidate is also what the caller stores.
    candidate = clamp(candidate, info.defaultValue, info.minBound, info.maxBound);
    return candidate != info.value;
}

QVariant DataStore::clamp(
    const QVariant &value, const QVariant &def, const QVariant &minBound, const QVariant &maxBound)
{
    const int defaultType = def.userType();
    // A null value stands for the default, except in a string property, where it is passed on as
    // it is.
    if (value.isNull() && defaultType != QMetaType::QString)
        return def;
    // Bounds work as a pair here: if either is invalid, neither is applied.
    if (!minBound.isValid() || !maxBound.isValid())
        return value;
    if (defaultType == QMetaType::QString || defaultType == QMetaType::QVariantMap
        || defaultType == QMetaType::QVariantList || defaultType == QMetaType::Bool)
        return value;

    if (isLengthType(value.userType())) {
        if (!holdsLength(value))
            return value;
        // For lengths each bound counts by itself, so an empty minimum still leaves the maximum in
        // force.
        if (holdsLength(minBound) && lessThan(value, minBound))
            return minBound;
        if (holdsLength(maxBound) && lessThan(maxBound, value))
            return maxBound;
        return value;
    }
    // Both bounds belong to the range. Between 0 and 10, -3 becomes 0, 15 becomes 10, and 10
    // stays.
    if (lessThan(value, minBound))
        return minBound;
    if (lessThan(maxBound, value))
        return maxBound;
    return value;
}

void DataStore::registerUndoAction(const QString &key, const CommandFactory &factory)
{
    if (m_deserializing || !m_document->isUndoEnabled())
        return;
    CommandModel *command = factory(access_point::traceKeyPath(this, key));
    if (!command)
        return;
    const sPropertyEntry *entry = findEntry(key);
    // Set before the push, because QUndoStack tries to merge a command with the one before it
    // during push. A command recorded under an empty key, or for a property whose behaviour is not
    // Merge, stays a step of its own.
    command->setCanMerge(!key.isEmpty() && entry && entry->undoBehaviour == Merge);
    // The stack owns the command from here and deletes it if it was merged into the previous one,
    // so it must not be touched after this call.
    m_document->undoStack()->push(command);
}

// ---- announcement ----------------------------------------------------------------------

void DataStore::dataPropertyUpdated(const QString &key)
{
    // Listeners are told from the particular to the general: a write to "data" emits
    // dataPropertyChanged, then dataChanged() if the class has it, then modelChanged for the
    // ancestors and this store.
    emit dataPropertyChanged(this, key);
    // The NOTIFY signal of the same-name Qt property, when the class declares one. A signal
    // nothing is connected to has nothing to do: most stores being built have no listeners.
    if (const int index = notifierIndex(metaObject(), key); index >= 0) {
        const QMetaMethod notifier = metaObject()->method(index);
        // The lookup by name can also find an ordinary invokable method. The connection test
        // applies only to signals, so such a method is called in any case.
        if (notifier.methodType() != QMetaMethod::Signal || isSignalConnected(notifier))
            notifier.invoke(this, Qt::AutoConnection);
    }
    notifyUpdated();
}

void DataStore::notifyUpdated()
{
    // Copy: a listener may re-parent this store while we walk.
    const ParentSet parents = m_roots;
    // Parents go first, so the topmost stores emit modelChanged before this one does. An ancestor
    // reached along two paths emits it once for each path. The parent links must not form a cycle,
    // or this recursion would not end.
    for (DataStore *parent : parents)
        parent->notifyUpdated();
    emit modelChanged();
}

// ---- the tree --------------------------------------------------------------------------

DataStore *DataStore::root() const { return m_roots.empty() ? nullptr : *m_roots.begin(); }

bool DataStore::addRoot(DataStore *parent)
{
    // No connection to the parent's destroyed signal: a large drawing has hundreds of
    // thousands of stores, and the parent unlinks its children itself (leaveChildren).
    return m_roots.insert(parent);
}

void DataStore::removeRoot(DataStore *parent) { m_roots.erase(parent); }

void DataStore::rootDestroyed(QObject *object)
{
    // The parent is mid-destruction: compare addresses only.
    for (DataStore *parent : m_roots) {
        if (static_cast<QObject *>(parent) == object) {
            m_roots.erase(parent);
            // The erase can invalidate the loop's iterator, so the walk has to stop here.
            return;
        }
    }
}

void DataStore::leaveChildren()
{
    // A store links itself to the children in its sub-model slots (value and default) and to
    // the items of its lists, and unlinks every child it lets go of.
    const int storeType = storePtrTypeId();
    const auto leave = [this, storeType](const QVariant &value) {
        if (value.userType() == storeType) {
            if (const DataStorePtr child = value.value<DataStorePtr>())
                child->rootDestroyed(this);
        }
    };
    for (const sPropertyEntry &entry : m_table->entries()) {
        const QVariant &value = valueOf(entry);
        if (entry.propertyType == Submodel) {
            leave(value);
            // The default can be the same child as the value, as it is after registration. The
            // second call then finds no link to this store and changes nothing.
            leave(defaultOf(entry));
        } else if (value.userType() == QMetaType::QVariantList) {
            for (const QVariant &item : *static_cast<const QVariantList *>(value.constData()))
                leave(item);
        }
    }
}

// Searches the current sub-model values, not the defaults or the items of lists. A child held
// under two keys gives the one that comes first in the table, and a child not found gives an empty
// string.
QString DataStore::submodelName(const DataStore *child) const
{
    for (const sPropertyEntry &entry : m_table->entries()) {
        if (entry.propertyType == Submodel && storeFromVariant(valueOf(entry)).get() == child)
            return entry.key;
    }
    return QString();
}

void DataStore::enumerateSubmodels(std::set<DataStorePtr> &out, bool recursive)
{
    for (const sPropertyEntry &entry : m_table->entries()) {
        if (entry.propertyType != Submodel)
            continue;
        const DataStorePtr child = storeFromVariant(valueOf(entry));
        if (!child)
            continue; // an empty sub-model slot has nothing to enumerate
        // A child already in the set is not entered again, so a store shared by two parents is
        // walked once.
        if (out.insert(child).second && recursive)
            child->enumerateSubmodels(out, recursive);
    }
}

DataStorePtr DataStore::asSmartPtr() { return m_document->smartPtrFor(this); }

DataStoreConstPtr DataStore::asSmartPtr() const { return m_document->smartPtrFor(this); }

// A silent store records no undo commands for its property writes. It is silent only when each of
// its parents says so: one parent that records is enough for the change to be recorded, and a
// store without parents is not silent.
bool DataStore::isSilent() const
{
    if (m_roots.empty())
        return false;
    for (const DataStore *parent : m_roots) {
        if (!parent->submodelIsSilent(this))
            return false;
    }
    return true;
}

// Silence passes down the tree: the children of a silent store are silent too. Otherwise one
// sub-model slot without the Undoable flag that holds the child is enough, even if another slot
// with the flag holds it as well.
bool DataStore::submodelIsSilent(const DataStore *child) const
{
    if (isSilent())
        return true;
    for (const sPropertyEntry &entry : m_table->entries()) {
        if (entry.propertyType == Submodel && !(entry.participation & Undoable)
            && storeFromVariant(valueOf(entry)).get() == child)
            return true;
    }
    return false;
}

// ---- reset -----------------------------------------------------------------------------

void DataStore::resetProperty(const QString &key)
{
    // An unknown key is ignored here, whereas set_dataProperty throws for it.
    const sPropertyEntry *entry = findEntry(key);
    if (!entry)
        return;
    sDataPropertyInfo info = infoOf(*entry);
    if (info.propertyType == Value) {
        if (assignProperty(key, info, info.defaultValue))
            dataPropertyUpdated(key);
        return;
    }
    if (info.propertyType != Submodel)
        return;

    const DataStorePtr current = storeFromVariant(info.value);
    const DataStorePtr byDefault = storeFromVariant(info.defaultValue);
    if (!current && !byDefault)
        return;
    // With both present, the current child is reset in place instead of being swapped for the
    // default one, so pointers to it stay good.
    if (current && byDefault) {
        current->resetToDefault();
        return;
    }
    // Just one of the two exists here: an empty slot gets the default child, and a child without a
    // default is taken out.
    const QVariant def = info.defaultValue;
    if (assignProperty(key, info, def))
        dataPropertyUpdated(key);
    // The default child is a live store whose properties may have changed since registration, so
    // it is reset too after being put back.
    if (const DataStorePtr child = storeFromVariant(info.value))
        child->resetToDefault();
}

void DataStore::resetToDefault()
{
    // The keys are copied first because a reset runs listeners, and one that changes a property's
    // flags would replace the table being walked.
    QStringList keys;
    keys.reserve(int(m_table->entries().size()));
    for (const sPropertyEntry &entry : m_table->entries())
        keys.append(entry.key);
    for (const QString &key : std::as_const(keys))
        resetProperty(key);
}

// ---- saving and loading ----------------------------------------------------------------

QVariantMap DataStore::serialize() const
{
    QVariantMap map;
    for (const sPropertyEntry &entry : m_table->entries()) {
        if (entry.participation & Serialized)
            map.insert(entry.key, serializeProperty(entry.key, infoOf(entry)));
    }
    // Inserted last, so the class name is what ends up under this key; deserialize compares it
    // with the class of the store being filled.
    map.insert(kModelType, QString::fromLatin1(metaObject()->className()));
    return map;
}

QVariant DataStore::serializeProperty(const QString &key, const sDataPropertyInfo &info) const
{
    switch (info.propertyType) {
    case Value:
        return info.value;
    case Submodel: {
        const DataStorePtr child = storeFromVariant(info.value);
        // An empty slot is saved as an invalid variant, which deserializeProperty reads back as an
        // instruction to clear the child.
        return child ? QVariant(child->serialize()) : QVariant();
    }
    }
    throw error::exception("Unknown property type", true);
}

void DataStore::deserialize(const QVariantMap &map, bool reset)
{
    // Puts back the former value rather than false, and does so on exceptions too, so a nested
    // call on the same store does not end the outer one's loading state.
    struct FlagGuard
    {
        bool &flag;
        bool saved;
        ~FlagGuard() { flag = saved; }
    } guard { m_deserializing, m_deserializing };
    m_deserializing = true;

    // Comes before the map is read, so keys missing from the map end at their defaults. Without
    // reset they keep their present values.
    if (reset)
        resetToDefault();

    const QString className = QString::fromLatin1(metaObject()->className());
    // A map that carries no class name is accepted without this check.
    if (map.contains(kModelType) && map.value(kModelType).toString() != className)
        throw error::exception(
            QCoreApplication::translate("Files",
                "Can not convert models while reading, this should be handled by "
                "version upgrader. Expected model '%1', got '%2'")
                .arg(className, map.value(kModelType).toString())
                .toStdString(),
            true);

    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString &key = it.key();
        const sPropertyEntry *entry = findEntry(key);
        // Skips keys that this class has not registered, and with them the class name entry.
        if (!entry)
            continue;
        sDataPropertyInfo info = infoOf(*entry);
        // For a property whose default is a store pointer, an invalid value has a meaning: no
        // child. For other properties it is logged and replaced by the default.
        if (it.value().isValid() || info.defaultTypeId == storePtrTypeId()) {
            deserializeProperty(key, info, it.value(), reset);
        } else {
            logger::errorLine() << "Got invalid data for property " << key;
            set_dataProperty(key, info.defaultValue);
        }
    }
    // Each changed property has been announced already; this notice also goes out when the map
    // changed nothing.
    notifyUpdated();
}

void DataStore::deserializeProperty(
    const QString &key, sDataPropertyInfo &info, const QVariant &value, bool reset)
{
    if (info.propertyType == Value) {
        set_dataProperty(key, value);
        return;
    }
    if (info.propertyType != Submodel)
        return;
    if (!value.isValid()) {
        set_dataProperty(key, variantFromStore(nullptr));
        return;
    }
    // A child that is already there is filled in place, so its address and its connections survive
    // loading.
    DataStorePtr child = storeFromVariant(info.value);
    if (!child) {
        child = m_document->construct(info.metaTypeId);
        // The new child is linked before it is filled, so the changes made while filling it are
        // passed up to this store's listeners.
        set_dataProperty(key, variantFromStore(child));
    }
    child->deserialize(value.toMap(), reset);
}

void DataStore::blobAction(const QString &name, const std::function<void()> &action)
{
    if (m_deserializing)
        throw error::exception("DataStore::blobAction can not be used while de-serializing.");
    // With undo disabled the action still runs, just without a group around it.
    if (!m_document->isUndoEnabled()) {
        action();
        return;
    }
    QUndoStack *stack = m_document->undoStack();
    stack->beginMacro(name);
    // Closes the group even if the action throws. A macro left open would take in all later
    // commands, and QUndoStack can not undo while one is open.
    struct MacroGuard
    {
        QUndoStack *stack;
        ~MacroGuard() { stack->endMacro(); }
    } guard { stack };
    action();
}

// ---- typed access ----------------------------------------------------------------------

bool DataStore::getBoolProperty(const QString &key) const
{
    const QVariant &value = get_dataProperty(key);
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    // convert() changes the variant it is called on, and value refers to the stored slot, so the
    // conversion is done on a copy.
    QVariant converted = value;
    return converted.convert(QMetaType::Bool) ? converted.toBool() : false;
}

double DataStore::getDoubleProperty(const QString &key) const
{
    const QVariant &value = get_dataProperty(key);
    if (value.userType() == QMetaType::Double)
        return value.toDouble();
    QVariant converted = value;
    // A string "2.5" gives 2.5, while "abc" fails to convert and gives 0.0.
    return converted.convert(QMetaType::Double) ? converted.toDouble() : 0.0;
}

// A variant that already holds a DataStorePtr is read directly, and other pointer types go through
// a conversion registered with Qt. An invalid variant, an unconvertible value and an empty pointer
// all give null, so callers can not tell them apart.
DataStorePtr storeFromVariant(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<DataStorePtr>())
        return value.value<DataStorePtr>();
    QVariant converted = value;
    if (converted.isValid() && converted.convert(qMetaTypeId<DataStorePtr>()))
        return converted.value<DataStorePtr>();
    return nullptr;
}

// Returns a plain pointer that keeps nothing alive: it is good only while the variant, or another
// owner, holds the store. On the second path the temporary shared pointer is gone by the time the
// caller gets the result.
DataStore *heldStore(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<DataStorePtr>())
        return static_cast<const DataStorePtr *>(value.constData())->get();
    return storeFromVariant(value).get();
}

// A null store still gives a valid variant, one that holds an empty DataStorePtr.
QVariant variantFromStore(const DataStorePtr &store) { return QVariant::fromValue(store); }

DataStorePtr cloneStore(Document *target, const DataStore &source)
{
    // The copy is built from the class name and the saved map, so properties without the
    // Serialized flag keep what the constructor gave them. Sub-model children are saved as nested
    // maps and rebuilt in the target document, not shared with the source.
    const DataStorePtr copy
        = target->construct(QString::fromLatin1(source.metaObject()->className()));
    const QVariantMap map = source.serialize();
    const auto quiet = target->silencer();
    // No reset is asked for, as the store has just been constructed. The silencer above is held so
    // that filling it adds no steps to the target's undo stack.
    copy->deserialize(map, false);
    return copy;
}

} // namespace toolbox::qt::model
