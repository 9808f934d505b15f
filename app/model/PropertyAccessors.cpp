/*
 * Translates between the variants of the store and the model's own value types. Reads go through
 * one template that tries the exact type, then a conversion, then a fallback chosen by the caller,
 * so a bad value never throws from here by intent but turns into that fallback. Writes wrap the
 * value and leave recording and notification to the store.
 */
#include "app/model/PropertyAccessors.h"

#include "toolbox/qt/model/DataStore.h"

namespace app::model {
namespace {

// The held value of type T, else the value converted to T, else `fallback`.
template <typename T> T fromVariant(const QVariant &value, const T &fallback)
{
    // The exact type is tested first, so a value already held as T needs no conversion.
    if (value.userType() == qMetaTypeId<T>())
        return value.value<T>();
    // convert() changes the variant in place, hence the copy. A text "#ff0000" read as QColor
    // fails the test above and is converted to red here.
    QVariant converted = value;
    if (converted.isValid() && converted.convert(qMetaTypeId<T>()))
        return converted.value<T>();
    return fallback;
}

} // namespace

QVariant qvariantFromPaperFlute(quorvel::PaperFluteSimulation flute)
{
    return QVariant::fromValue(flute);
}

quorvel::PaperFluteSimulation qvariantToPaperFlute(const QVariant &value)
{
    // The fallback is Off, which need not be the default under which a property was registered.
    return fromVariant(value, quorvel::Off);
}

void setFluteProperty(DataStore &store, const QString &key, quorvel::PaperFluteSimulation flute)
{
    store.set_dataProperty(key, qvariantFromPaperFlute(flute));
}

quorvel::PaperFluteSimulation propertyAsFlute(const DataStore &store, const QString &key)
{
    return qvariantToPaperFlute(store.get_dataProperty(key));
}

quorvel::QuorvelVersion qvariantToQuorvelVersion(const QVariant &value)
{
    return fromVariant(value, quorvel::V1);
}

quorvel::QuorvelVersion propertyAsEngineVersion(const DataStore &store, const QString &key)
{
    return qvariantToQuorvelVersion(store.get_dataProperty(key));
}

sMatrix4x4 qvariantToMatrix4x4(const QVariant &value) { return fromVariant(value, sMatrix4x4 {}); }

void setMatrixProperty(DataStore &store, const QString &key, const sMatrix4x4 &matrix)
{
    store.set_dataProperty(key, QVariant::fromValue(matrix));
}

sMatrix4x4 propertyAsMatrix4x4(const DataStore &store, const QString &key)
{
    return qvariantToMatrix4x4(store.get_dataProperty(key));
}

toolbox::paper::universal_t propertyAsUniversal(const DataStore &store, const QString &key)
{
    return fromVariant(store.get_dataProperty(key), toolbox::paper::universal_t());
}

QColor propertyAsColor(const DataStore &store, const QString &key)
{
    return fromVariant(store.get_dataProperty(key), QColor());
}

} // namespace app::model

namespace quorvel {

QVariant variantFromQuorvelVersion(QuorvelVersion version) { return QVariant::fromValue(version); }

} // namespace quorvel
