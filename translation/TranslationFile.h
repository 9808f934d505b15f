#pragma once

#include "translation/TranslationMap.h"

#include <QByteArray>

// Qt Linguist TS files (format 2.1), read and written here: the program uses no compiled
// message files. Stateless free functions; any thread.
namespace translation {

// Reads a TS file. Windows line ends read as LF, and so does a lone CR inside a text. A
// message without a source text or a translation element is dropped, as is a context without
// a name; any value of a translation's "type" ("unfinished", "obsolete", ...) makes the entry
// unfinished. Throws std::runtime_error "Can't parse the XML data of the translation file" for
// XML that is not well-formed, "The translation file has incorrect format" when the root
// element is not TS (letter case ignored).
ContextMap parse(const QByteArray &data);

// The whole TS file in UTF-8 without byte-order mark, LF line ends: contexts and messages in
// map order, no locations, every entry that is not finished marked "unfinished".
QByteArray make(const ContextMap &map);

// The translation aligned with the reference: exactly the reference's contexts and keys. Shared
// entries keep the translation's text and state; the others come from the reference.
ContextMap merge(const ContextMap &translation, const ContextMap &reference);

} // namespace translation
