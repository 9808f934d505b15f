/*
 * Teaches Qt's meta-type system the toolbox types that both serializers meet as variant values.
 * Lengths get text conversions for the XML form and stream operators for the binary form, both
 * built on the same pair of text functions. Model classes get their names through
 * registerStoreType. Everything runs once per process, on the first call.
 */
#include "toolbox/qt/registerMetaTypes.h"

#include "toolbox/paper/paper.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/ImageObject.h"
#include "toolbox/qt/model/SubmodelsList.h"
#include "toolbox/qt/model/animation/Timeline.h"
#include "toolbox/qt/model/registerStoreType.h"

#include <QByteArray>
#include <QDataStream>
#include <QImage>
#include <QString>

namespace toolbox::qt {
namespace {

template <typename Length> void saveLength(QDataStream &stream, const void *value)
{
    // In the binary form a length is stored as a string, so this and loadLength must keep using
    // matching text functions.
    stream << physical::multiUnitToString(*static_cast<const Length *>(value));
}

// A damaged text throws out of here on purpose: the reader of the file reports it.
template <typename Length> void loadLength(QDataStream &stream, void *value)
{
    QString text;
    stream >> text;
    *static_cast<Length *>(value) = physical::multiUnitFromString<Length>(text);
}

// Text converters make QVariant::toString() and QVariant(QString).value<Length>() work;
// the comparators make QVariant's ==, != and < compare lengths.
template <typename Length> void registerLength()
{
    QMetaType::registerConverter<Length, QString>(
        [](const Length &value) { return physical::multiUnitToString(value); });
    QMetaType::registerConverter<QString, Length>(
        [](const QString &text) { return physical::multiUnitFromString<Length>(text); });
    // Without stream operators QMetaType::load returns false, and BinaryReader rejects the value
    // as unreadable.
    QMetaType::registerStreamOperators(
        qMetaTypeId<Length>(), &saveLength<Length>, &loadLength<Length>);
    QMetaType::registerComparators<Length>();
}

void registerAll()
{
    qRegisterMetaType<QImage>("QImage");
    qRegisterMetaType<QByteArray>("QByteArray");
    qRegisterMetaType<paper::multi_t>("paper::multi_t");
    qRegisterMetaType<paper::universal_t>("paper::universal_t");
    registerLength<paper::multi_t>();
    registerLength<paper::universal_t>();

    model::registerStoreType<model::Document>();
    model::registerStoreType<model::DataStore>();
    model::registerStoreType<model::SubmodelsList>();
    model::registerStoreType<model::Blob>();
    model::registerStoreType<model::ImageObject>();
    model::registerStoreType<model::animation::Key>();
    model::registerStoreType<model::animation::Animation>();
    model::registerStoreType<model::animation::Timeline>();
    qRegisterMetaType<model::animation::time_t>("toolbox::qt::model::animation::time_t");
}

} // namespace

void registerMetaTypes()
{
    // A local static is initialised once, so registerAll runs on the first call only; Qt warns
    // when the same converter is registered twice.
    static const bool registered = (registerAll(), true);
    Q_UNUSED(registered);
}

} // namespace toolbox::qt
