/*
 * Walks the stream by hand in the layout Qt gives a written QVariantMap, so that the limits kept
 * here also hold for nested containers. Control starts at the top map and recurses: a container
 * reads a count and then its entries, and the type number of a variant picks either another
 * container or a leaf that Qt loads itself. The stream position is the shared state, so reads must
 * follow the written order exactly. The first failure leaves by exception, and no partial map is
 * returned.
 */
#include "toolbox/qt/model/serializer/BinaryReader.h"

#include "toolbox/error/exception.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>

namespace toolbox::qt::model::serializer {
namespace {

// Real documents nest a few levels (document, model, element, dieline, curve, segment).
constexpr int kMaxDepth = 256;
// Registered type names are short; a longer one is damage, not a type.
constexpr quint32 kMaxTypeNameLength = 1024;

// Built-in types whose stream form has a fixed shape or reads its length in bounded
// chunks, so Qt's own reader is safe on hostile data.
bool isFixedShapeBuiltIn(int typeId)
{
    // The container types are missing from this list because readVariant sends them to the loops
    // of this reader. A type added here goes straight to QMetaType::load, with no depth or count
    // check of its own.
    switch (typeId) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QUuid:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QColor:
    case QMetaType::QVector2D:
    case QMetaType::QVector3D:
    case QMetaType::QVector4D:
    case QMetaType::QQuaternion:
    case QMetaType::QMatrix4x4:
    case QMetaType::QTransform:
        return true;
    default:
        return false;
    }
}

} // namespace

BinaryReader::BinaryReader(QDataStream &in)
    : m_in(in)
{ }

QVariantMap BinaryReader::readDocumentMap() { return readMap(0); }

QVariantMap BinaryReader::readMap(int depth)
{
    // The document map has depth 0 and the values of a container are read one level deeper, so
    // depth 256 still passes and 257 throws. Each level uses call stack, which endless nesting
    // would exhaust.
    if (depth > kMaxDepth)
        fail(QCoreApplication::translate("Files", "the values are nested too deeply"));
    QVariantMap map;
    // No reserve: a forged count only makes the loop run until the data ends.
    const quint32 count = readCount();
    for (quint32 i = 0; i < count; ++i) {
        // The key gets its own statement because it precedes the value in the stream, while C++
        // leaves open the order in which arguments of one call are evaluated.
        const QString key = readString();
        // insert replaces, so of two equal keys the later value stays.
        map.insert(key, readVariant(depth + 1));
    }
    return map;
}

QVariantList BinaryReader::readList(int depth)
{
    if (depth > kMaxDepth)
        fail(QCoreApplication::translate("Files", "the values are nested too deeply"));
    QVariantList list;
    const quint32 count = readCount();
    for (quint32 i = 0; i < count; ++i)
        list.append(readVariant(depth + 1));
    return list;
}

QStringList BinaryReader::readStringList()
{
    QStringList list;
    const quint32 count = readCount();
    for (quint32 i = 0; i < count; ++i)
        list.append(readString());
    return list;
}

QVariant BinaryReader::readVariant(int depth)
{
    quint32 typeId = 0;
    qint8 isNull = 0;
    // The null flag lies between type number and value and must be consumed to reach the value;
    // the result does not depend on it.
    m_in >> typeId >> isNull;
    checkStatus();

    switch (typeId) {
    // An invalid variant has no bytes after its flag, so nothing more may be read here.
    case QMetaType::UnknownType:
        return QVariant();
    case QMetaType::QVariantMap:
        return readMap(depth);
    case QMetaType::QVariantList:
        return readList(depth);
    case QMetaType::QStringList:
        return readStringList();
    case QMetaType::User:
        return readBuiltIn(readUserTypeId());
    default:
        if (!isFixedShapeBuiltIn(int(typeId)))
            fail(QCoreApplication::translate("Files", "unsupported value type %1").arg(typeId));
        return readBuiltIn(int(typeId));
    }
}

int BinaryReader::readUserTypeId()
{
    // The length counts the closing zero byte: a 14-character name such as paper::multi_t arrives
    // with length 15. The limit is tested before the buffer is allocated.
    const quint32 length = readCount();
    if (length == 0 || length > kMaxTypeNameLength)
        fail(QCoreApplication::translate("Files", "a value type name of %1 bytes").arg(length));
    QByteArray name(int(length), Qt::Uninitialized);
    if (m_in.readRawData(name.data(), int(length)) != int(length))
        fail(QCoreApplication::translate("Files", "unexpected end of data"));
    if (name.back() != '\0')
        fail(QCoreApplication::translate("Files", "a value type name without its end"));
    name.chop(1);
    // Finds only names registered before the read, so registerMetaTypes has to run first for the
    // toolbox types.
    const int typeId = QMetaType::type(name.constData());
    if (typeId == QMetaType::UnknownType)
        fail(QCoreApplication::translate("Files", "unknown value type '%1'")
                 .arg(QString::fromLatin1(name)));
    // A built-in type can also arrive by name and must pass the same list as one given by number.
    // Otherwise a container's name would hand the data to Qt's reader and bypass the depth limit.
    if (typeId < QMetaType::User && !isFixedShapeBuiltIn(typeId))
        fail(QCoreApplication::translate("Files", "unsupported value type '%1'")
                 .arg(QString::fromLatin1(name)));
    return typeId;
}

QVariant BinaryReader::readBuiltIn(int typeId)
{
    // Creates a default value of the type, which load then fills in place.
    QVariant value(typeId, nullptr);
    bool loaded = false;
    try {
        loaded = QMetaType::load(m_in, typeId, value.data());
    } catch (const error::exception &e) {
        // Stream operators of user types parse text and throw on bad text.
        fail(QString::fromUtf8(e.what()));
    }
    if (!loaded)
        fail(QCoreApplication::translate("Files", "value type '%1' cannot be read")
                 .arg(QString::fromLatin1(QMetaType::typeName(typeId))));
    checkStatus();
    return value;
}

QString BinaryReader::readString()
{
    QString text;
    m_in >> text; // Qt reads string bytes in bounded chunks
    checkStatus();
    return text;
}

quint32 BinaryReader::readCount()
{
    quint32 count = 0;
    m_in >> count;
    checkStatus();
    return count;
}

void BinaryReader::checkStatus()
{
    // A stream keeps its first error until it is reset, so one check after several reads is
    // enough. No case needs a break because fail does not return.
    switch (m_in.status()) {
    case QDataStream::Ok:
        return;
    case QDataStream::ReadPastEnd:
        fail(QCoreApplication::translate("Files", "unexpected end of data"));
    default:
        fail(QCoreApplication::translate("Files", "corrupt data"));
    }
}

void BinaryReader::fail(const QString &reason)
{
    // This is where reading stopped, usually just past the faulty bytes, or -1 when the stream has
    // no device.
    const qint64 position = m_in.device() ? m_in.device()->pos() : -1;
    throw error::exception(QCoreApplication::translate(
        "Files", "The document data is damaged or incomplete: %1 (at byte %2).")
                               .arg(reason)
                               .arg(position)
                               .toStdString());
}

} // namespace toolbox::qt::model::serializer
