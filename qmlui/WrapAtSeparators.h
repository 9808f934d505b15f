#pragma once

#include <QString>

namespace ui {

// `text` as a box shows it: each path or address in it (a word holding '/' or '\') may break
// across lines only after one of its separators, never at a hyphen inside a name, right after
// its leading separator or inside "//", so no name of the path is cut in two. Invisible marks (a
// zero-width space, a word joiner) tell the line breaker so. Any thread.
QString wrappedAtSeparators(const QString &text);
// `text` without those marks: what the user copies.
QString withoutWrapMarks(const QString &text);

} // namespace ui
