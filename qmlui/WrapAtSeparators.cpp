#include "qmlui/WrapAtSeparators.h"

namespace ui {

namespace {

constexpr QChar kBreakHere(0x200B); // zero-width space
constexpr QChar kNoBreak(0x2060); // word joiner

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

} // namespace

QString wrappedAtSeparators(const QString &text)
{
    QString wrapped;
    wrapped.reserve(text.size() * 2);
    bool inPath = false; // within a word that holds a separator
    bool leading = true; // no character of the word written yet
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            inPath = false;
            leading = true;
            wrapped += c;
            continue;
        }
        if (leading) {
            int end = i;
            while (end < text.size() && !text.at(end).isSpace())
                ++end;
            const QString word = text.mid(i, end - i);
            inPath = word.contains(QLatin1Char('/')) || word.contains(QLatin1Char('\\'));
        }
        // Never a break before a separator, as after "C:" in "C:\".
        if (inPath && isSeparator(c) && !leading && !wrapped.endsWith(kBreakHere))
            wrapped += kNoBreak;
        wrapped += c;
        const bool separatorFollows = i + 1 < text.size() && isSeparator(text.at(i + 1));
        if (inPath && isSeparator(c) && !separatorFollows)
            wrapped += leading ? kNoBreak : kBreakHere;
        else if (inPath && c == QLatin1Char('-'))
            wrapped += kNoBreak;
        leading = false;
    }
    return wrapped;
}

QString withoutWrapMarks(const QString &text)
{
    QString plain = text;
    plain.remove(kBreakHere);
    plain.remove(kNoBreak);
    return plain;
}

} // namespace ui
