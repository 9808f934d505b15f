#pragma once

#include <QString>

class QFontMetrics;
class QObject;

namespace ui {

// `path` as a message names it: in native separators, inside the quotation marks of the user's
// language, so that where it starts and ends can be seen however it wraps. Any thread.
QString quotedPath(const QString &path);

// `text` as a box or a log shows it: each path or address in it may break across lines only
// after one of its separators, never inside a name, right after its leading separator or inside
// "//", so no name of the path is cut in two. A path is a word holding '/' or '\', all that a
// pair of quotation marks holds when it holds a separator, or a line that starts at a root or a
// drive: then the spaces of its folder names do not break either. Invisible marks (a zero-width
// space, a word joiner) tell the line breaker so; marks already in `text` are made anew. Any
// thread.
QString wrappedAtSeparators(const QString &text);
// As above, and a piece that cannot break and is wider than `width` pixels in `metrics` (a name
// longer than the line) may break where the line ends, so that it is shown whole, never clipped.
QString wrappedAtSeparators(const QString &text, const QFontMetrics &metrics, int width);
// `text` without those marks: what the user copies.
QString withoutWrapMarks(const QString &text);
// While `context` lives, text this program puts on the clipboard or the selection is kept
// without the marks, so a path copied from a box or a log pastes as it is. GUI thread.
void keepCopiesWithoutWrapMarks(QObject *context);

} // namespace ui
