#include "toolbox/qt/model/PropertyTable.h"

#include "toolbox/error/exception.h"

#include <QColor>
#include <QMetaObject>
#include <QMetaProperty>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace toolbox::qt::model {

namespace {

// Whether two defaults or bounds are the same value, exactly: stores of a class share one
// default, so a default that merely compares equal (0.0 and -0.0, a null and an empty string)
// must not stand in for another. False for values whose sameness cannot be told here.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Read in place: every registration of every store compares its default and bounds.
    const QVariant::Private &x = a.data_ptr();
    const QVariant::Private &y = b.data_ptr();
    if (x.type != y.type || x.is_null != y.is_null)
        return false;
    switch (x.type) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::Double:
        return std::memcmp(&x.data.d, &y.data.d, sizeof(double)) == 0;
    case QMetaType::Float:
        return std::memcmp(&x.data.f, &y.data.f, sizeof(float)) == 0;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return a == b;
    case QMetaType::QString: {
        const auto &s = *static_cast<const QString *>(a.constData());
        const auto &t = *static_cast<const QString *>(b.constData());
        return s.isNull() == t.isNull() && s == t;
    }
    case QMetaType::QByteArray: {
        const auto &s = *static_cast<const QByteArray *>(a.constData());
        const auto &t = *static_cast<const QByteArray *>(b.constData());
        return s.isNull() == t.isNull() && s == t;
    }
    case QMetaType::QColor:
        return *static_cast<const QColor *>(a.constData())
            == *static_cast<const QColor *>(b.constData());
    case QMetaType::QVariantList:
        return static_cast<const QVariantList *>(a.constData())->isEmpty()
            && static_cast<const QVariantList *>(b.constData())->isEmpty();
    case QMetaType::QVariantMap:
        return static_cast<const QVariantMap *>(a.constData())->isEmpty()
            && static_cast<const QVariantMap *>(b.constData())->isEmpty();
    default:
        return false;
    }
}

// The type of the class's own Qt property named `key` (inherited ones are not searched), or
// UnknownType when it declares none. Throws for a property of a type the meta system lacks.
int ownPropertyType(const QMetaObject *meta, const QString &key)
{
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (key != QLatin1String(property.name()))
            continue;
        if (property.userType() == QMetaType::UnknownType)
            throw error::exception(
                std::string(property.typeName()) + " is unknown to the meta system.", true);
        return property.userType();
    }
    return QMetaType::UnknownType;
}

} // namespace

// The tables one thread made and the steps between them. Holds a reference to each table.
class PropertyTableCache
{
public:
    struct sStep
    {
        // A registration when `meta` is set, else a change of the flags of the entry `key`.
        const QMetaObject *meta = nullptr;
        QString key;
        int defaultTypeId = QMetaType::UnknownType;
        QVariant def; // none for a sub-model: each store's default child is its own
        QVariant minBound;
        QVariant maxBound;
        DataStore::ePropertyType kind = DataStore::Value;
        std::uint8_t participation = 0;
        DataStore::eUndoBehaviour undo = DataStore::Separate;
        const PropertyTable *to = nullptr;

        // Whether this step registers `name` of `by` as given (a registration step).
        bool registers(const QMetaObject *by, QLatin1String name, const QVariant &value,
            const QVariant &lower, const QVariant &upper, DataStore::ePropertyType type) const
        {
            // A sub-model's default is the store's own child: only its type is shared.
            return meta == by && key == name && kind == type && defaultTypeId == value.userType()
                && (type == DataStore::Submodel || sameValue(def, value))
                && sameValue(minBound, lower) && sameValue(maxBound, upper);
        }
    };

    // A class whose every store registers a default of its own would make a step per store:
    // past this many steps from one table for the same key, further ones are not kept.
    static constexpr int kMostVariants = 8;

    static PropertyTableCache &local()
    {
        thread_local PropertyTableCache cache;
        return cache;
    }

    ~PropertyTableCache()
    {
        for (const auto &[table, steps] : m_steps) {
            for (const sStep &step : steps)
                step.to->release();
        }
    }

    // The steps from `table` when this thread made it (or it is the empty table), else null.
    std::vector<sStep> *stepsFrom(const PropertyTable *table)
    {
        const auto it = m_steps.find(table);
        if (it != m_steps.end())
            return &it->second;
        if (table == PropertyTable::empty())
            return &m_steps[table];
        return nullptr;
    }

    // The registration step last taken from `from` for the key text at `name`, or null. The
    // stores of a class register the same keys from the same tables one store after another:
    // this spares them the search. The caller checks that the step fits.
    const sStep *recent(const PropertyTable *from, const char *name) const
    {
        const sRecent &slot = m_recent[recentIndex(from, name)];
        return slot.from == from && slot.name == name ? &(*slot.steps)[slot.index] : nullptr;
    }
    void remember(const PropertyTable *from, const char *name, const std::vector<sStep> &steps,
        std::size_t index)
    {
        m_recent[recentIndex(from, name)] = { from, name, &steps, index };
    }

    // Keeps `to` as the end of `step` from `from`, and the slots it takes in the hints of the
    // tables before it.
    void keep(const PropertyTable *from, std::vector<sStep> &steps, sStep step, PropertyTable *to)
    {
        to->retain();
        to->m_parent = from;
        step.to = to;
        steps.push_back(std::move(step));
        m_steps.emplace(to, std::vector<sStep>());
        // The empty table is every thread's: its hint is never read.
        for (auto *table = to; table && table != PropertyTable::empty();
             table = const_cast<PropertyTable *>(table->m_parent))
            if (table->m_slotsHint.load(std::memory_order_relaxed) < to->m_slotCount)
                table->m_slotsHint.store(to->m_slotCount, std::memory_order_relaxed);
    }

private:
    struct sRecent
    {
        const PropertyTable *from = nullptr;
        const char *name = nullptr;
        const std::vector<sStep> *steps = nullptr; // stays in place: a node of `m_steps`
        std::size_t index = 0;
    };
    static constexpr std::size_t kRecent = 64;

    static std::size_t recentIndex(const PropertyTable *from, const char *name)
    {
        const auto mixed = (std::uintptr_t(from) >> 4) ^ (std::uintptr_t(name) * 31u);
        return std::size_t(mixed) % kRecent;
    }

    std::unordered_map<const PropertyTable *, std::vector<sStep>> m_steps;
    std::array<sRecent, kRecent> m_recent {};
};

const PropertyTable *PropertyTable::empty()
{
    // Never freed: every thread's cache and every store start from it.
    // Its references are not counted: each store starts on it and leaves it at its first
    // registration, and the atomic steps would cost each store more than its registrations.
    static const PropertyTable *const table = [] {
        auto *made = new PropertyTable;
        made->m_counted = false;
        return made;
    }();
    return table;
}

void PropertyTable::release() const
{
    if (m_counted && m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

PropertyTable *PropertyTable::copy() const
{
    auto *made = new PropertyTable;
    made->m_entries = m_entries;
    made->m_slotCount = m_slotCount;
    made->m_slotsHint.store(m_slotCount, std::memory_order_relaxed);
    return made;
}

namespace {

template <typename Key>
const sPropertyEntry *findIn(const std::vector<sPropertyEntry> &entries, const Key &key)
{
    // Most stores have a handful of properties: a scan that compares lengths first beats a
    // search that compares texts.
    constexpr std::size_t kScanned = 8;
    if (entries.size() <= kScanned) {
        for (const sPropertyEntry &entry : entries) {
            if (entry.key.size() == key.size() && entry.key == key)
                return &entry;
        }
        return nullptr;
    }
    const auto it = std::lower_bound(entries.begin(), entries.end(), key,
        [](const sPropertyEntry &entry, const Key &k) { return entry.key < k; });
    return it != entries.end() && it->key == key ? &*it : nullptr;
}

} // namespace

const sPropertyEntry *PropertyTable::find(const QString &key) const
{
    return findIn(m_entries, key);
}

const sPropertyEntry *PropertyTable::find(QLatin1String key) const
{
    return findIn(m_entries, key);
}

const PropertyTable *PropertyTable::withProperty(const QMetaObject *meta, const char *name,
    const QVariant &def, const QVariant &minBound, const QVariant &maxBound,
    DataStore::ePropertyType kind) const
{
    const QLatin1String text(name);
    PropertyTableCache &cache = PropertyTableCache::local();
    if (const auto *step = cache.recent(this, name);
        step && step->registers(meta, text, def, minBound, maxBound, kind)) {
        step->to->retain();
        return step->to;
    }
    std::vector<PropertyTableCache::sStep> *steps = cache.stepsFrom(this);
    int variants = 0;
    if (steps) {
        for (std::size_t i = 0; i < steps->size(); ++i) {
            const auto &step = (*steps)[i];
            if (step.meta != meta || step.key != text)
                continue;
            if (step.registers(meta, text, def, minBound, maxBound, kind)) {
                cache.remember(this, name, *steps, i);
                step.to->retain();
                return step.to;
            }
            ++variants;
        }
    }

    // A step from this table never names a key the table has: only a miss may be a repeat.
    if (find(text))
        return nullptr;

    sPropertyEntry entry;
    entry.key = QString(text);
    entry.defaultTypeId = def.userType();
    entry.metaTypeId = def.userType();
    if (kind != DataStore::Submodel)
        entry.defaultValue = def;
    entry.minBound = minBound;
    entry.maxBound = maxBound;
    entry.propertyType = kind;
    // Called from the constructor of the registering class: only its own Qt properties count.
    if (const int typeId = ownPropertyType(meta, entry.key); typeId != QMetaType::UnknownType)
        entry.metaTypeId = typeId;
    entry.valueSlot = m_slotCount;
    if (kind == DataStore::Submodel)
        entry.defaultSlot = m_slotCount + 1;

    PropertyTable *made = copy();
    made->m_slotCount += kind == DataStore::Submodel ? 2 : 1;
    made->m_slotsHint.store(made->m_slotCount, std::memory_order_relaxed);
    const auto place = std::lower_bound(made->m_entries.begin(), made->m_entries.end(), entry.key,
        [](const sPropertyEntry &e, const QString &k) { return e.key < k; });
    made->m_entries.insert(place, entry);
    made->retain();

    const bool shareable = (kind == DataStore::Submodel || sameValue(def, def))
        && sameValue(minBound, minBound) && sameValue(maxBound, maxBound);
    if (steps && shareable && variants < PropertyTableCache::kMostVariants) {
        PropertyTableCache::sStep step;
        step.meta = meta;
        step.key = entry.key;
        step.defaultTypeId = def.userType();
        if (kind != DataStore::Submodel)
            step.def = def;
        step.minBound = minBound;
        step.maxBound = maxBound;
        step.kind = kind;
        cache.keep(this, *steps, std::move(step), made);
        cache.remember(this, name, *steps, steps->size() - 1);
    }
    return made;
}

const PropertyTable *PropertyTable::withFlags(
    const sPropertyEntry &entry, std::uint8_t participation, DataStore::eUndoBehaviour undo) const
{
    PropertyTableCache &cache = PropertyTableCache::local();
    std::vector<PropertyTableCache::sStep> *steps = cache.stepsFrom(this);
    int variants = 0;
    if (steps) {
        for (const auto &step : *steps) {
            if (step.meta || step.key != entry.key)
                continue;
            if (step.participation == participation && step.undo == undo) {
                step.to->retain();
                return step.to;
            }
            ++variants;
        }
    }

    PropertyTable *made = copy();
    sPropertyEntry &changed = made->m_entries[std::size_t(&entry - m_entries.data())];
    changed.participation = participation;
    changed.undoBehaviour = undo;
    made->retain();
    if (steps && variants < PropertyTableCache::kMostVariants) {
        PropertyTableCache::sStep step;
        step.key = entry.key;
        step.participation = participation;
        step.undo = undo;
        cache.keep(this, *steps, std::move(step), made);
    }
    return made;
}

} // namespace toolbox::qt::model
