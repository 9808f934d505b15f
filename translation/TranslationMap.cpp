/*
 * Compares and builds the records of translation maps; the ordering of keys decides how QMap finds
 * and walks messages.
 */
#include "translation/TranslationMap.h"

#include <tuple>

namespace translation {

bool operator<(const TranslationKey &left, const TranslationKey &right)
{
    // The comment decides only between equal sources: ("Open", "a") comes before ("Open", "b"),
    // and both before ("Save", "").
    return std::tie(left.source, left.comment) < std::tie(right.source, right.comment);
}

bool operator==(const TranslationKey &left, const TranslationKey &right)
{
    return left.source == right.source && left.comment == right.comment;
}

bool operator==(const TranslationEntry &left, const TranslationEntry &right)
{
    return left.translation == right.translation && left.ok == right.ok;
}

TranslationKey makeKey(const char *source, const char *comment)
{
    return { QString::fromUtf8(source), QString::fromUtf8(comment) };
}

TranslationEntry makeEntry(const char *translation, bool ok)
{
    return { QString::fromUtf8(translation), ok };
}

} // namespace translation
