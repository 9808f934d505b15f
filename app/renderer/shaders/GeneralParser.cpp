/*
 * Scans shader text through views and expands its includes. resolveIncludes() does the main work:
 * it strips comments, copies the text between directives and calls itself for each quoted path,
 * while a shared chain lists the files currently open. The searches keep no state of their own.
 * The views they return point into the string passed in, which must outlive them and stay
 * unchanged.
 */
#include "app/renderer/shaders/GeneralParser.h"

#include "app/common/FileUtils.h"

#include <stdexcept>

namespace app::renderer {

namespace {

const QString kInclude = QStringLiteral("@include");

bool isNotSpace(QChar c) { return !c.isSpace(); }

// Takes a path off the include chain when its expansion ends, also by an exception.
class ChainEntry
{
public:
    explicit ChainEntry(const GeneralParser::IncludeChain &chain, const QString &path)
        : m_chain(chain)
    {
        m_chain->append(path);
    }
    ~ChainEntry() { m_chain->removeLast(); }
    // A copy would remove a second path from the chain when destroyed.
    ChainEntry(const ChainEntry &) = delete;
    ChainEntry &operator=(const ChainEntry &) = delete;

private:
    GeneralParser::IncludeChain m_chain;
};

} // namespace

// Drops the not-found flag, so a range of whitespace comes back whole. Callers must still check
// the first character, as resolveIncludes() does.
QStringRef GeneralParser::trimLeft(const QStringRef &range)
{
    bool notFound = false;
    return rewind(range, isNotSpace, notFound);
}

QStringRef GeneralParser::rewind(const QStringRef &range, QChar c, bool &notFound)
{
    return rewind(
        range, [c](QChar candidate) { return candidate == c; }, notFound);
}

QStringRef GeneralParser::rewind(const QStringRef &range, const Predicate &accept, bool &notFound)
{
    for (int i = 0; i < range.size(); ++i) {
        if (accept(range.at(i)))
            return range.mid(i);
    }
    // The flag is only ever set, never cleared: the caller initialises it to false and may share
    // it between several searches.
    notFound = true;
    return range;
}

int GeneralParser::indexOf(const QStringRef &range, QChar c, const Enclosure &enclosure)
{
    return indexOf(
        range, [c](QChar candidate) { return candidate == c; }, enclosure);
}

int GeneralParser::indexOf(
    const QStringRef &range, const Predicate &accept, const Enclosure &enclosure)
{
    bool inside = false;
    for (int i = 0; i < range.size(); ++i) {
        const QChar c = range.at(i);
        if (!inside) {
            // Tested before the enclosure opens, so the opening character itself can match.
            // Looking for ',' outside '[' and ']' in "a[1,2],b" gives 6, not 3. An enclosure that
            // is never closed hides the rest of the range.
            if (accept(c))
                return i;
            if (c == enclosure[0])
                inside = true;
        } else if (c == enclosure[1]) {
            inside = false;
        }
    }
    return -1;
}

// Counts nesting from the first opening character, so closing ones before it are ignored. In
// "x{a{b}c}" the depth runs 1, 2, 1, 0 and the result is { 1, 7 }.
std::pair<int, int> GeneralParser::findBlock(const QStringRef &range, const Enclosure &enclosure)
{
    const int open = range.indexOf(enclosure[0]);
    if (open < 0)
        return { -1, -1 };
    int depth = 0;
    for (int i = open; i < range.size(); ++i) {
        const QChar c = range.at(i);
        if (c == enclosure[0])
            ++depth;
        else if (c == enclosure[1] && --depth == 0)
            return { open, i };
    }
    return { -1, -1 };
}

QVector<QStringRef> GeneralParser::splitWords(const QStringRef &range, int max)
{
    QVector<QStringRef> words;
    int i = 0;
    while (i < range.size() && (max <= 0 || words.size() < max)) {
        while (i < range.size() && range.at(i).isSpace())
            ++i;
        const int start = i;
        while (i < range.size() && !range.at(i).isSpace())
            ++i;
        // Trailing whitespace leaves an empty last word, which is dropped here.
        if (i > start)
            words.append(range.mid(start, i - start));
    }
    return words;
}

QVector<QStringRef> GeneralParser::lines(const QString &text)
{
    QVector<QStringRef> result;
    int start = 0;
    // Runs one step past the end so that a last line without a terminator is kept. A CR LF pair
    // encloses an empty piece, which is dropped like a blank line, so positions in the result are
    // not source line numbers.
    for (int i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text.at(i) == QLatin1Char('\r')
            || text.at(i) == QLatin1Char('\n')) {
            if (i > start)
                result.append(text.midRef(start, i - start));
            start = i + 1;
        }
    }
    return result;
}

QString GeneralParser::removeComments(const QString &text)
{
    enum class eState { Normal, Slash, Block, BlockStar };
    const QVector<QStringRef> input = lines(text);
    QString output;
    output.reserve(text.size());
    eState state = eState::Normal;
    for (int l = 0; l < input.size(); ++l) {
        const QStringRef &line = input.at(l);
        // Comment marks must sit on one line: a '/' or '*' ending a line does not combine with the
        // first character of the next.
        if (state == eState::Slash)
            state = eState::Normal;
        else if (state == eState::BlockStar)
            state = eState::Block;
        int segmentStart = 0;
        bool wrote = false;
        bool lineComment = false;
        const auto write = [&](int end) {
            if (end > segmentStart) {
                output += line.mid(segmentStart, end - segmentStart);
                wrote = true;
            }
        };
        for (int i = 0; i < line.size() && !lineComment; ++i) {
            const QChar c = line.at(i);
            switch (state) {
            case eState::Normal:
                if (c == QLatin1Char('/'))
                    state = eState::Slash;
                break;
            case eState::Slash:
                if (c == QLatin1Char('*')) {
                    write(i - 1);
                    state = eState::Block;
                } else if (c == QLatin1Char('/')) {
                    write(i - 1);
                    state = eState::Normal;
                    lineComment = true;
                } else {
                    // A single slash, as in a division, needs no repair: nothing was written yet,
                    // so it remains part of the pending segment.
                    state = eState::Normal;
                }
                break;
            case eState::Block:
                if (c == QLatin1Char('*'))
                    state = eState::BlockStar;
                break;
            case eState::BlockStar:
                if (c == QLatin1Char('/')) {
                    state = eState::Normal;
                    segmentStart = i + 1;
                } else if (c != QLatin1Char('*')) {
                    state = eState::Block;
                }
                break;
            }
        }
        // When a comment is open or ended the line, the text before it is already written; writing
        // the remainder would bring the comment back.
        const bool inBlock = state == eState::Block || state == eState::BlockStar;
        if (!lineComment && !inBlock)
            write(line.size());
        if (wrote && !inBlock && l + 1 < input.size())
            output += QLatin1Char('\n');
    }
    return output;
}

QString GeneralParser::resolveIncludes(const QString &text, const QString &path, IncludeChain chain)
{
    // The outermost caller may pass an empty chain; nested calls all share the one made here.
    if (!chain)
        chain = std::make_shared<QStringList>();
    // Must come before the entry is added, or every file would find itself. Only files still being
    // expanded are listed, so including one file twice in a row is allowed and expands it twice,
    // while a -> b -> a throws.
    if (chain->contains(path))
        throw std::runtime_error(
            QStringLiteral("Shader '%1' has recursive include '%2', path = { %3 }")
                .arg(chain->first(), path, chain->join(QStringLiteral(", ")))
                .toStdString());
    const ChainEntry entry(chain, path);

    // Comments go first, so a directive that is commented out is not expanded.
    const QString source = removeComments(text);
    QString output;
    int position = 0;
    for (int keyword = source.indexOf(kInclude, position); keyword >= 0;
         keyword = source.indexOf(kInclude, position)) {
        output += source.midRef(position, keyword - position);
        const QStringRef rest = trimLeft(source.midRef(keyword + kInclude.size()));
        if (rest.isEmpty() || rest.at(0) != QLatin1Char('"'))
            throw std::runtime_error("Wrong @include directive, can't find opening quote.");
        // position() counts from the start of `source`, not of the view, so the searches below can
        // use it directly.
        const int start = rest.position() + 1;
        const int close = source.indexOf(QLatin1Char('"'), start);
        const int lineEnd = source.indexOf(QLatin1Char('\n'), start);
        // The closing quote must be on the same line as the opening one; otherwise a forgotten
        // quote would pair with a later directive's.
        if (close < 0 || (lineEnd >= 0 && lineEnd < close))
            throw std::runtime_error("Wrong @include directive, can't find closing quote.");
        const QString includePath = source.mid(start, close - start);
        const QString included = aux::readTextFile(includePath);
        if (included.isEmpty())
            throw std::runtime_error(QStringLiteral("Can't load source code from resource '%1'")
                                         .arg(includePath)
                                         .toStdString());
        output += resolveIncludes(included, includePath, chain);
        // Continues behind the closing quote in the including text. The inserted text is already
        // expanded and is not scanned again.
        position = close + 1;
    }
    output += source.midRef(position);
    return output;
}

} // namespace app::renderer
