#pragma once

#include "toolbox/qt/model/serializer/ISerializer.h"

class QDomDocument;
class QDomElement;

namespace toolbox::qt::model::serializer {

// Reads and writes a document map as indented XML text: a "document" element carrying the
// format version, one element per key below it, store classes in "type" attributes and plain
// values as "type"/"value" attribute pairs. A complete reader and writer kept beside the
// binary project format. Used by one thread at a time.
class Xml : public ISerializer
{
public:
    // Throws std::runtime_error "VersionHandler can not be null." for a null handler.
    explicit Xml(std::shared_ptr<VersionHandler> versionHandler);
    ~Xml() override;

    // Throws a non-fatal toolbox::error::exception when the device holds no well-formed XML.
    QVariantMap deserialize(QIODevice *device) override;

    // Builds the whole XML tree before writing, so a map that cannot be written leaves the
    // device untouched. Throws std::runtime_error for a "model_type" that is no text, and a
    // non-fatal toolbox::error::exception "Can't write the data." when the device refuses it.
    void serialize(const QVariantMap &map, QIODevice *device) override;

    // Byte values travel as Base64 text.
    virtual QByteArray decodeArray(const QString &text);
    virtual QString encodeArray(const QByteArray &bytes);

protected:
    void loadXmlDocument(QIODevice *device, QDomDocument &document);
    QVariantMap parseXml(const QDomDocument &document);
    void extractNodes(const QDomElement &element, QVariantMap &map);
    void saveNodes(const QVariantMap &map, QDomDocument &document, QDomElement &element);
    QVariantMap mapFromElement(const QDomElement &element, const QString &typeText);
};

} // namespace toolbox::qt::model::serializer
