/*
 * Converts between a nested variant map and a DOM tree, with the device touched only at the outer
 * ends. Writing recurses through saveNodes; reading recurses through extractNodes and
 * mapFromElement, which call each other once per nesting level. The two directions mirror each
 * other: whatever saveNodes puts in an attribute, extractNodes must recognise, so a change to one
 * needs its counterpart in the other. No state is kept between calls beyond the version handler
 * held by the base class.
 */
#include "toolbox/qt/model/serializer/Xml.h"

#include "toolbox/error/exception.h"
#include "toolbox/logger/logstream.h"

#include <QDomDocument>
#include <QIODevice>
#include <QTextStream>

#include <stdexcept>

namespace toolbox::qt::model::serializer {

namespace {

// Reading and writing share these texts, so changing one makes files written earlier read
// differently.
const QString kModelType = QStringLiteral("model_type");
const QString kType = QStringLiteral("type");
const QString kValue = QStringLiteral("value");
const QString kVersion = QStringLiteral("version");
const QString kNull = QStringLiteral("null");
const QString kList = QStringLiteral("QVariantList");
// Stands in for an absent type attribute while reading, which tells mapFromElement to add no
// model_type.
const QString kUnknown = QStringLiteral("unknown");

} // namespace

Xml::Xml(std::shared_ptr<VersionHandler> versionHandler)
    : ISerializer(std::move(versionHandler))
{ }

Xml::~Xml() = default;

QVariantMap Xml::deserialize(QIODevice *device)
{
    QDomDocument document;
    loadXmlDocument(device, document);
    return parseXml(document);
}

void Xml::serialize(const QVariantMap &map, QIODevice *device)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("document"));
    root.setAttribute(kVersion, QString::number(versionHandler()->currentVersion()));
    document.appendChild(root);
    saveNodes(map, document, root);

    if (!device)
        throw toolbox::error::exception("Can't write the data.");
    QTextStream stream(device);
    document.save(stream, 4, QDomNode::EncodingFromTextStream);
    // The stream buffers its output: only a flush reveals whether the device took it.
    stream.flush();
    if (stream.status() != QTextStream::Ok)
        throw toolbox::error::exception("Can't write the data.");
}

// Counterpart of encodeArray. Both are virtual and both directions of the QByteArray case go
// through them, so an override of one needs a matching override of the other.
QByteArray Xml::decodeArray(const QString &text)
{
    return QByteArray::fromBase64(text.toLocal8Bit());
}

QString Xml::encodeArray(const QByteArray &bytes)
{
    if (bytes.isNull())
        return QString();
    return QString::fromLatin1(bytes.toBase64());
}

void Xml::loadXmlDocument(QIODevice *device, QDomDocument &document)
{
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(device, &message, &line, &column)) {
        // The arg() call with three texts fills all places in one pass, so a percent sign inside
        // the parser's message is not taken for a place mark.
        const QString text = QStringLiteral("Provided data does not represent XML document.\n"
                                            "%1: %2, %3")
                                 .arg(message, QString::number(line), QString::number(column));
        throw toolbox::error::exception(text.toStdString());
    }
}

QVariantMap Xml::parseXml(const QDomDocument &document)
{
    QVariantMap map;
    const QDomElement root = document.documentElement();
    // The version enters the map as text, not as a number. It goes in before the elements, so a
    // child element named version that yields a value replaces it.
    if (root.hasAttribute(kVersion))
        map.insert(kVersion, root.attribute(kVersion));
    extractNodes(root, map);
    return map;
}

void Xml::extractNodes(const QDomElement &element, QVariantMap &map)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString key = child.tagName();

        // Child nodes mark a nested map or a list; plain values carry everything in attributes.
        if (child.hasChildNodes()) {
            const QString typeText = child.attribute(kType, kUnknown);
            if (typeText == kList) {
                QVariantList items;
                // List items are taken in document order and their tag names are ignored, so the
                // number in item_0, item_1 plays no part in reading.
                for (QDomElement item = child.firstChildElement(); !item.isNull();
                     item = item.nextSiblingElement())
                    items.append(mapFromElement(item, item.attribute(kType)));
                map.insert(key, items);
            } else {
                map.insert(key, mapFromElement(child, typeText));
            }
            continue;
        }

        // An element with neither child nodes nor attributes adds no key at all.
        if (!child.hasAttributes())
            continue;

        const QString typeName = child.attribute(kType);
        const QString text = child.attribute(kValue);
        QVariant value;
        try {
            // Only a value without a type counts as null. The text "null" is written with type
            // QString and therefore comes back as text.
            if (typeName.isEmpty() && text == kNull) {
                // stays invalid
            } else if (typeName == QLatin1String("QByteArray")) {
                value = decodeArray(text);
            } else {
                value = text;
                // With type="int" and value="12" the text becomes the integer 12. A type name that
                // is not registered, or that text cannot convert to, leaves the value as text.
                const int typeId = QMetaType::type(typeName.toLatin1().constData());
                if (typeId != QMetaType::UnknownType && value.canConvert(typeId))
                    value.convert(typeId);
            }
        } catch (const std::runtime_error &error) {
            // A converter that throws on bad text costs only its own value: the key stays in the
            // map with an invalid variant and reading goes on. The binary reader gives up the
            // whole document instead.
            toolbox::logger::warningLine()
                << "An error occurred while reading key = " << key << " : " << error.what();
            value = QVariant();
        }
        map.insert(key, value);
    }
}

void Xml::saveNodes(const QVariantMap &map, QDomDocument &document, QDomElement &element)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString &key = it.key();
        const QVariant &value = it.value();

        // The class name becomes the type attribute of the enclosing element, not a child;
        // mapFromElement turns it back into a model_type entry.
        if (key == kModelType) {
            if (!value.canConvert<QString>())
                throw error::exception(
                    ("Plain value '" + key + "' is not convertible to QString.").toStdString());
            element.setAttribute(kType, value.toString());
            continue;
        }

        // The key is used as the tag name, so it has to be a valid XML name for the text to be
        // readable again.
        QDomElement child = document.createElement(key);
        // A QDomElement is a handle to a shared node, so the child can be attached first and
        // filled afterwards.
        element.appendChild(child);

        switch (value.userType()) {
        case QMetaType::QVariantMap:
            saveNodes(value.toMap(), document, child);
            break;
        case QMetaType::QVariantList: {
            child.setAttribute(kType, kList);
            const QVariantList items = value.toList();
            for (int i = 0; i < items.size(); ++i) {
                QDomElement itemElement
                    = document.createElement(QStringLiteral("item_") + QString::number(i));
                child.appendChild(itemElement);
                // Items are written as maps; toMap() gives an empty map for an item that cannot
                // convert to one.
                saveNodes(items.at(i).toMap(), document, itemElement);
            }
            break;
        }
        case QMetaType::UnknownType:
            child.setAttribute(kValue, kNull);
            break;
        case QMetaType::QByteArray:
            child.setAttribute(kType, QString::fromLatin1(value.typeName()));
            child.setAttribute(kValue, encodeArray(value.toByteArray()));
            break;
        default:
            // Relies on a text conversion in each direction. For the length types registerLength
            // supplies both; an int 12 becomes type="int" value="12".
            child.setAttribute(kType, QString::fromLatin1(value.typeName()));
            child.setAttribute(kValue, value.toString());
            break;
        }
    }
}

QVariantMap Xml::mapFromElement(const QDomElement &element, const QString &typeText)
{
    QVariantMap map;
    extractNodes(element, map);
    if (typeText != kUnknown)
        map.insert(kModelType, typeText);
    return map;
}

} // namespace toolbox::qt::model::serializer
