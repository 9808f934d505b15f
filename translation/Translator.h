#pragma once

#include "translation/TranslationMap.h"

class QTranslator;

namespace translation {

// A translator answering from a copy of `map`: the finished translation of a known message,
// otherwise the source text itself, so a translator installed before it is never consulted and
// an unfinished text is never shown. The map never changes afterwards, so any thread may ask.
// The caller owns the result; it has no parent.
QTranslator *makeTranslator(const ContextMap &map);

} // namespace translation
