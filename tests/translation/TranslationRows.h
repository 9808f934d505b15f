#pragma once

#include "tests/support/QtPrinters.h"
#include "translation/TranslationMap.h"

#include <ostream>
#include <vector>

namespace qv::test {

// One message of a context map, written as a table row (UTF-8 texts).
struct sMessageRow
{
    const char *context;
    const char *source;
    const char *comment;
    const char *translation;
    bool ok;
};

inline translation::ContextMap mapOf(const std::vector<sMessageRow> &rows)
{
    translation::ContextMap map;
    for (const sMessageRow &row : rows) {
        map[QString::fromUtf8(row.context)].insert(translation::makeKey(row.source, row.comment),
            translation::makeEntry(row.translation, row.ok));
    }
    return map;
}

} // namespace qv::test

namespace translation {

// Readable failure messages for maps compared in tests.
inline void PrintTo(const ContextMap &map, std::ostream *out)
{
    for (auto context = map.cbegin(); context != map.cend(); ++context) {
        *out << "\n[" << context.key().toStdString() << "]";
        for (auto message = context->cbegin(); message != context->cend(); ++message) {
            *out << "\n  \"" << message.key().source.toStdString() << "\" ("
                 << message.key().comment.toStdString() << ") -> \""
                 << message->translation.toStdString() << "\" "
                 << (message->ok ? "finished" : "unfinished");
        }
    }
}

} // namespace translation
