#pragma once

#include "translation/TranslationMap.h"

#include <QSet>
#include <QStringList>

class QQuickItem;

namespace qv::test {

// The texts shown under `root` that were left in English although the shown language has a
// translation for them, one line each: every line of a visible text item (labels, titles,
// read-only logs) that is the English source of a finished message which `shown` translates
// into other words, and that is no translation of `shown` itself. An English window (a map
// without translations) lists nothing. Items hidden, or faded out with their parents, do not
// count, nor do the texts `fromData` that the page shows as they came (names a service sent).
QStringList untranslatedTexts(
    QQuickItem *root, const translation::ContextMap &shown, const QSet<QString> &fromData = {});

} // namespace qv::test
