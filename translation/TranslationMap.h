#pragma once

#include <QMap>
#include <QString>

namespace translation {

// One message of a translation: the English source text, which is also the text shown when
// there is no translation, and the disambiguation (empty when there is none).
struct TranslationKey
{
    QString source;
    QString comment;
};

bool operator<(const TranslationKey &left, const TranslationKey &right);
bool operator==(const TranslationKey &left, const TranslationKey &right);

// The translated text of a message; only a finished (`ok`) entry is ever shown.
struct TranslationEntry
{
    QString translation;
    bool ok = false;
};

bool operator==(const TranslationEntry &left, const TranslationEntry &right);

// One translation in memory: context name, then message key, then entry; both levels ordered.
using MessageMap = QMap<TranslationKey, TranslationEntry>;
using ContextMap = QMap<QString, MessageMap>;

// Records from UTF-8 strings; a null pointer gives an empty string.
TranslationKey makeKey(const char *source, const char *comment);
TranslationEntry makeEntry(const char *translation, bool ok);

} // namespace translation
