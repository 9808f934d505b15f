/*
 * Walks an XML text once as a stream, without building a tree, and returns an empty string when it
 * is well formed and within the limits, otherwise a message for the first problem met. The
 * callbacks let a caller follow the elements in the same pass; a start is reported only after its
 * limits were checked, and a pass that stops early leaves open elements without their end call.
 */
#include "app/dieline/svg/XmlLimits.h"

#include <QBuffer>
#include <QXmlStreamReader>

namespace app::dieline::svg {

QString checkXmlLimits(const QByteArray &data, const sXmlLimits &limits,
    const std::function<void(const QXmlStreamReader &)> &onElement,
    const std::function<void()> &onEndElement)
{
    // Read through a device, the text is decoded piece by piece, so a pass that stops early
    // never decodes the rest; given the bytes directly, the reader decodes them all at once.
    QBuffer device;
    device.setData(data);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&device);
    int depth = 0;
    qint64 elements = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const auto line = reader.lineNumber();
            // The limit itself is still allowed: with a maximum of 2, the third nested level is
            // refused.
            if (++depth > limits.maxDepth)
                return QStringLiteral("Line %1: elements are nested more than %2 deep")
                    .arg(line)
                    .arg(limits.maxDepth);
            if (++elements > limits.maxElements)
                return QStringLiteral("Line %1: the file holds more than %2 elements")
                    .arg(line)
                    .arg(limits.maxElements);
            const QXmlStreamAttributes attributes = reader.attributes();
            if (attributes.size() > limits.maxAttributes)
                return QStringLiteral("Line %1: element '%2' has more than %3 attributes")
                    .arg(line)
                    .arg(reader.name())
                    .arg(limits.maxAttributes);
            // Lengths count UTF-16 units after references are resolved, so an escaped ampersand
            // counts as one.
            for (const QXmlStreamAttribute &attribute : attributes)
                if (attribute.value().size() > limits.maxAttributeLength)
                    return QStringLiteral(
                        "Line %1: attribute '%2' of element '%3' is longer than %4 characters")
                        .arg(line)
                        .arg(attribute.name(), reader.name())
                        .arg(limits.maxAttributeLength);
            if (onElement)
                onElement(reader);
            break;
        }
        // A self-closing element is reported as a start and an end too, so the depth comes back
        // down for it.
        case QXmlStreamReader::EndElement:
            --depth;
            if (onEndElement)
                onEndElement();
            break;
        default:
            break;
        }
    }
    // Malformed text also ends the loop, so only this test tells it from a complete document.
    if (reader.hasError())
        return QStringLiteral("Line %1, column %2: %3")
            .arg(reader.lineNumber())
            .arg(reader.columnNumber())
            .arg(reader.errorString());
    return {};
}

} // namespace app::dieline::svg
