/*
 * Collects string entries from an XML property list in one forward pass. readInfoPlist steps
 * through the plist and dict start tags, passes the same reader to readDictionary, which pairs
 * each key with the element after it, and then reads on to the end.
 */
#include "app/installer/InfoPlist.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// Reads the dictionary whose start element the reader is on, up to its end element.
std::optional<QMap<QString, QString>> readDictionary(QXmlStreamReader &xml)
{
    QMap<QString, QString> values;
    QString key;
    // Kept apart from the text, since a key may be empty. Two keys in a row or a value without one
    // refuse the file.
    bool haveKey = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("key")) {
            if (haveKey)
                return std::nullopt;
            key = xml.readElementText();
            haveKey = true;
            continue;
        }
        if (!haveKey)
            return std::nullopt;
        if (xml.name() == QLatin1String("string"))
            values.insert(key, xml.readElementText());
        else
            xml.skipCurrentElement();
        haveKey = false;
    }
    // The loop also ends on a parse error, hence the second test.
    if (haveKey || xml.hasError())
        return std::nullopt;
    return values;
}

} // namespace

std::optional<QMap<QString, QString>> readInfoPlist(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QMap<QString, QString>();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return std::nullopt;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("dict"))
        return std::nullopt;
    std::optional<QMap<QString, QString>> values = readDictionary(xml);
    // The rest of the document must be well-formed too.
    while (values && !xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return std::nullopt;
    return values;
}
