#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringRef>
#include <QVector>

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace app::renderer {

// Text scanning for the ".shader" files: comment removal, include expansion and the small
// searches the shader cache's parsers are built from. Ranges are views into the caller's
// string; nothing is kept between calls. Any thread.
class GeneralParser
{
public:
    // An opening and a closing character, such as '[' and ']'.
    using Enclosure = std::array<QChar, 2>;
    // The paths being expanded at this moment, outermost first; shared by the nested calls of
    // one expansion.
    using IncludeChain = std::shared_ptr<QStringList>;
    using Predicate = std::function<bool(QChar)>;

    // The range from its first non-whitespace character; unchanged when there is none.
    static QStringRef trimLeft(const QStringRef &range);
    // The range from the first occurrence of `c` (included); unchanged with `notFound` set
    // when there is none.
    static QStringRef rewind(const QStringRef &range, QChar c, bool &notFound);
    static QStringRef rewind(const QStringRef &range, const Predicate &accept, bool &notFound);
    // Index of the first matching character outside the enclosure (which does not nest), or -1.
    static int indexOf(const QStringRef &range, QChar c, const Enclosure &enclosure);
    static int indexOf(
        const QStringRef &range, const Predicate &accept, const Enclosure &enclosure);
    // Positions of the first opening character and of the closing character that balances it;
    // both -1 when there is no opening character or it is never balanced.
    static std::pair<int, int> findBlock(const QStringRef &range, const Enclosure &enclosure);
    // The whitespace-separated words; only the first `max` when `max` is above 0.
    static QVector<QStringRef> splitWords(const QStringRef &range, int max);
    // The text without GLSL comments and without blank lines; code around a block comment that
    // spans lines is joined on one line.
    static QString removeComments(const QString &text);
    // The text, read from `path`, with its comments removed and every `@include "<path>"`
    // replaced by the expanded file. Throws std::runtime_error on a malformed directive, a
    // file that reads as empty, or a file that includes itself.
    static QString resolveIncludes(const QString &text, const QString &path, IncludeChain chain);

    // The lines between carriage returns and line feeds, empty ones dropped.
    static QVector<QStringRef> lines(const QString &text);
};

} // namespace app::renderer
