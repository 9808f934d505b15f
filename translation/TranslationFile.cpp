/*
 * Turns TS translation files into a map of contexts and their messages and back, and fits one such
 * map to the messages of another. Parsing goes down from root to context to message with one
 * shared stream reader; each helper leaves the reader on the end tag of its element, which the
 * readNextStartElement() loops rely on. XML errors aren't checked on the way down: the reader
 * keeps them and parse() throws at the end.
 */
#include "translation/TranslationFile.h"

#include <QXmlStreamReader>

#include <stdexcept>

namespace translation {

namespace {

const char *const kNotXml = "Can't parse the XML data of the translation file";
const char *const kNotTs = "The translation file has incorrect format";

// A carriage return can still be in the text when it was written as a character reference.
QString withoutCr(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

// The text of the current element with all its descendants; leaves the reader on its end.
QString elementText(QXmlStreamReader &reader)
{
    return withoutCr(reader.readElementText(QXmlStreamReader::IncludeChildElements));
}

// Reads the message element the reader stands on into `messages` when it has a source text
// and a translation element; only the first source, comment and translation count.
void readMessage(QXmlStreamReader &reader, MessageMap &messages)
{
    // Flags rather than empty strings mark what was seen, so an empty first source still counts
    // and a later one is skipped.
    bool hasSource = false, hasComment = false, hasTranslation = false;
    TranslationKey key;
    TranslationEntry entry;
    while (reader.readNextStartElement()) {
        const QStringRef tag = reader.qualifiedName();
        if (tag == QLatin1String("source") && !hasSource) {
            hasSource = true;
            key.source = elementText(reader);
        } else if (tag == QLatin1String("comment") && !hasComment) {
            hasComment = true;
            key.comment = elementText(reader);
        } else if (tag == QLatin1String("translation") && !hasTranslation) {
            hasTranslation = true;
            // Any type attribute with a value, such as "unfinished", makes the entry not ok.
            entry.ok = reader.attributes().value(QLatin1String("type")).isEmpty();
            entry.translation = elementText(reader);
        } else {
            reader.skipCurrentElement();
        }
    }
    // An empty translation is kept, while an empty source drops the message.
    if (hasSource && hasTranslation && !key.source.isEmpty())
        messages.insert(key, entry);
}

// Reads the context element the reader stands on; its name may follow its messages.
void readContext(QXmlStreamReader &reader, ContextMap &map)
{
    bool hasName = false;
    QString name;
    MessageMap messages;
    while (reader.readNextStartElement()) {
        const QStringRef tag = reader.qualifiedName();
        if (tag == QLatin1String("name") && !hasName) {
            hasName = true;
            name = elementText(reader).trimmed();
        } else if (tag == QLatin1String("message")) {
            readMessage(reader, messages);
        } else {
            reader.skipCurrentElement();
        }
    }
    if (name.isEmpty())
        return;
    // A name that occurs in several context elements gathers the messages of them all; a named
    // context without messages still gets its entry.
    MessageMap &target = map[name];
    for (auto it = messages.cbegin(); it != messages.cend(); ++it)
        target.insert(it.key(), it.value());
}

// The apostrophe, which toHtmlEscaped() leaves alone, is replaced last: done first, the ampersand
// of its entity would be escaped again.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&apos;"));
}

} // namespace

ContextMap parse(const QByteArray &data)
{
    QByteArray bytes = data;
    bytes.replace("\r\n", "\n");
    QXmlStreamReader reader(bytes);
    ContextMap map;
    // Tags are compared as written, prefixes included.
    reader.setNamespaceProcessing(false);
    // Fails for empty data as well, there being no root element.
    if (!reader.readNextStartElement())
        throw std::runtime_error(kNotXml);
    // Letter case is ignored for the root only; the tags below it have to match exactly.
    const bool isTs = reader.qualifiedName().compare(QLatin1String("TS"), Qt::CaseInsensitive) == 0;
    if (isTs) {
        while (reader.readNextStartElement()) {
            if (reader.qualifiedName() == QLatin1String("context"))
                readContext(reader, map);
            else
                reader.skipCurrentElement();
        }
    }
    // The rest of the document must be well-formed too, whatever the root.
    while (!reader.atEnd())
        reader.readNext();
    // This check comes before the one for the root, so a malformed document is reported as bad XML
    // even when its root isn't TS either.
    if (reader.hasError())
        throw std::runtime_error(kNotXml);
    if (!isTs)
        throw std::runtime_error(kNotTs);
    return map;
}

// Writes contexts and messages in the order the maps iterate. The markup is fixed text, so each
// name, source, comment and translation has to pass through escaped() to keep the document
// well-formed.
QByteArray make(const ContextMap &map)
{
    QString text;
    text += QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<!DOCTYPE TS>\n"
                          "<TS version=\"2.1\">\n");
    for (auto context = map.cbegin(); context != map.cend(); ++context) {
        text += QLatin1String("<context>\n    <name>") + escaped(context.key())
            + QLatin1String("</name>\n");
        for (auto message = context->cbegin(); message != context->cend(); ++message) {
            text += QLatin1String("    <message>\n        <source>") + escaped(message.key().source)
                + QLatin1String("</source>\n");
            if (!message.key().comment.isEmpty()) {
                text += QLatin1String("        <comment>") + escaped(message.key().comment)
                    + QLatin1String("</comment>\n");
            }
            // Only the ok flag survives in the map, so an entry read with another type, say
            // "obsolete", is written as unfinished.
            text += QLatin1String("        <translation")
                + QLatin1String(message->ok ? ">" : " type=\"unfinished\">")
                + escaped(message->translation) + QLatin1String("</translation>\n");
            text += QLatin1String("    </message>\n");
        }
        text += QLatin1String("</context>\n");
    }
    text += QLatin1String("</TS>\n");
    return text.toUtf8();
}

// The result has exactly the contexts and messages of the reference. A message that the
// translation has too, with the same key, takes the translation's entry whole, its ok flag and
// even an empty text included; the others keep the reference's entry. Given a reference with A and
// B and a translation with B and C, the result is the reference's A and the translation's B, and C
// is dropped.
ContextMap merge(const ContextMap &translation, const ContextMap &reference)
{
    ContextMap result;
    for (auto context = reference.cbegin(); context != reference.cend(); ++context) {
        const auto own = translation.constFind(context.key());
        MessageMap &messages = result[context.key()];
        for (auto message = context->cbegin(); message != context->cend(); ++message) {
            // The end test has to come first, as an iterator at the end must not be dereferenced.
            const bool shared = own != translation.cend() && own->contains(message.key());
            messages.insert(message.key(), shared ? own->value(message.key()) : message.value());
        }
    }
    return result;
}

} // namespace translation
