/*
 * Turns a variant tree into JSON by recursion: maps and lists call toJson() again for each entry,
 * while plain values end the descent. A type without a JSON counterpart is wrapped with its type
 * name, and valueForm() picks the most readable form for it.
 */
#include "tools/qv3dump/DocumentMapJson.h"

#include "app/model/sMatrix4x4.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

namespace qv3dump {
namespace {

QJsonValue matrixForm(const app::model::sMatrix4x4 &matrix)
{
    QJsonArray elements;
    for (float element : matrix.m)
        elements.append(double(element));
    return elements;
}

QJsonValue valueForm(const QVariant &value)
{
    // The matrix is tested first so that its numbers are kept as a JSON array and not turned into
    // text.
    if (value.userType() == qMetaTypeId<app::model::sMatrix4x4>())
        return matrixForm(value.value<app::model::sMatrix4x4>());
    // Enumerations show as their number.
    if (!value.canConvert<QString>() && value.canConvert<int>())
        return value.toInt();
    // canConvert() only looks at the types, so the conversion itself can still fail; the debug
    // text below then serves. convert() changes the variant in place, hence the copy.
    if (value.canConvert<QString>()) {
        QVariant text = value;
        if (text.convert(QMetaType::QString))
            return text.toString();
    }
    QString text;
    // The temporary QDebug ends with this statement, so the text is complete before it is
    // returned.
    QDebug(&text).noquote().nospace() << value;
    return text;
}

} // namespace

QJsonValue toJson(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return QJsonValue::Null;
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry)
            object.insert(entry.key(), toJson(entry.value()));
        return object;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QVariant &item : value.toList())
            array.append(toJson(item));
        return array;
    }
    // Numbers become doubles, which hold integers exactly up to 2^53.
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    // The size stands beside the base64 text, so the length can be read without decoding.
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return QJsonObject { { "type", "QByteArray" }, { "size", bytes.size() },
            { "base64", QString::fromLatin1(bytes.toBase64()) } };
    }
    default:
        return QJsonObject { { "type", QString::fromLatin1(value.typeName()) },
            { "value", valueForm(value) } };
    }
}

} // namespace qv3dump
