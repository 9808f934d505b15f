#include "qmlui/WrapAtSeparators.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace ui {

namespace {

constexpr QChar kBreakHere(0x200B); // zero-width space
constexpr QChar kNoBreak(0x2060); // word joiner
// A space inside a path: Qt's line layout breaks at every space but a no-break one, and the mark
// after it tells it from a no-break space of the path itself when the user copies it.
constexpr QChar kGlueSpace(0x00A0); // no-break space
constexpr QChar kGlueSpaceMark(0x200D); // zero-width joiner

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

bool holdsSeparator(const QStringRef &text)
{
    return text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\'));
}

// The closing mark of a quotation that `c` opens; null for none.
QChar closerOf(QChar c)
{
    switch (c.unicode()) {
    case 0x201C: // “
        return QChar(0x201D);
    case 0x00AB: // «
        return QChar(0x00BB);
    case 0x2018: // ‘
        return QChar(0x2019);
    case '\'':
    case '"':
        return c;
    default:
        return QChar();
    }
}

// The end of the quoted path that opens at `at` (the index of its closing mark), or -1. An
// apostrophe or a straight quote opens one only at the start of a word ("Can't" opens none)
// and closes it only at the end of one.
int quotedPathEnd(const QString &text, int at)
{
    const QChar closer = closerOf(text.at(at));
    if (closer.isNull())
        return -1;
    const bool straight = closer == text.at(at);
    if (straight && at > 0 && !text.at(at - 1).isSpace() && text.at(at - 1) != QLatin1Char('('))
        return -1;
    for (int end = at + 1; end < text.size() && text.at(end) != QLatin1Char('\n'); ++end) {
        if (text.at(end) != closer)
            continue;
        const bool endsWord
            = end + 1 == text.size() || text.at(end + 1).isSpace() || text.at(end + 1).isPunct();
        if (straight && !endsWord)
            continue;
        return holdsSeparator(text.midRef(at + 1, end - at - 1)) ? end : -1;
    }
    return -1;
}

// A line that is a path alone, as a box names the folder it could not open under its sentence:
// from the root ("/", "\\server") or a drive ("C:\").
bool isPathLine(const QString &line)
{
    static const QRegularExpression path(QStringLiteral("^([/\\\\]|[A-Za-z]:[/\\\\])"));
    return path.match(line).hasMatch();
}

// Appends the path `path` with its marks: a break allowed only after a separator that neither
// leads it nor is followed by another, every other place joined.
void appendPath(QString &wrapped, const QString &path)
{
    bool named = false; // a letter or digit came before: a separator here leads no more
    for (int i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char(' ')) {
            wrapped += kGlueSpace;
            wrapped += kGlueSpaceMark;
        } else {
            wrapped += c;
        }
        named = named || c.isLetterOrNumber();
        if (i + 1 == path.size())
            break;
        const bool breaks = isSeparator(c) && named && !isSeparator(path.at(i + 1));
        // Between the halves of a surrogate pair nothing goes.
        if (!c.isHighSurrogate())
            wrapped += breaks ? kBreakHere : kNoBreak;
    }
}

// Lets `piece` (without marks) break after any of its characters.
QString breakableAnywhere(const QString &piece)
{
    QString result;
    for (const QChar c : piece) {
        result += c;
        if (!c.isHighSurrogate())
            result += kBreakHere;
    }
    return result;
}

} // namespace

QString quotedPath(const QString &path)
{
    return QCoreApplication::translate("Files", "“%1”").arg(QDir::toNativeSeparators(path));
}

QString wrappedAtSeparators(const QString &marked)
{
    const QString text = withoutWrapMarks(marked);
    QString wrapped;
    wrapped.reserve(text.size() * 2);
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (i == 0 || text.at(i - 1) == QLatin1Char('\n')) {
            const int lineEnd = text.indexOf(QLatin1Char('\n'), i);
            const QString line = text.mid(i, lineEnd < 0 ? -1 : lineEnd - i);
            if (isPathLine(line)) {
                appendPath(wrapped, line);
                i += line.size();
                continue;
            }
        }
        const int quotedEnd = quotedPathEnd(text, i);
        if (quotedEnd > 0) {
            wrapped += c;
            appendPath(wrapped, text.mid(i + 1, quotedEnd - i - 1));
            i = quotedEnd;
            continue;
        }
        if (c.isSpace()) {
            wrapped += c;
            ++i;
            continue;
        }
        int end = i;
        while (end < text.size() && !text.at(end).isSpace() && quotedPathEnd(text, end) < 0)
            ++end;
        const QString word = text.mid(i, std::max(end, i + 1) - i);
        if (holdsSeparator(QStringRef(&word))) {
            // The line may break before a path, though a separator forbids it in the text.
            if (!wrapped.isEmpty() && wrapped.back().isSpace()
                && wrapped.back() != QLatin1Char('\n'))
                wrapped += kBreakHere;
            appendPath(wrapped, word);
        } else {
            // A hyphen inside a plain word may break as the language allows.
            wrapped += word;
        }
        i += word.size();
    }
    return wrapped;
}

QString wrappedAtSeparators(const QString &text, const QFontMetrics &metrics, int width)
{
    const QString wrapped = wrappedAtSeparators(text);
    QString result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, wrapped);
    int last = 0;
    while (finder.toNextBoundary() != -1) {
        const QString piece = wrapped.mid(last, finder.position() - last);
        const QString plain = withoutWrapMarks(piece);
        result += metrics.horizontalAdvance(plain.trimmed()) > width ? breakableAnywhere(plain)
                                                                     : piece;
        last = finder.position();
    }
    return result;
}

QString withoutWrapMarks(const QString &text)
{
    QString plain = text;
    // Qt's plain text of a selection turns a no-break space into a space before it is copied.
    plain.replace(QString(kGlueSpace) + kGlueSpaceMark, QStringLiteral(" "));
    plain.replace(QStringLiteral(" ") + kGlueSpaceMark, QStringLiteral(" "));
    plain.remove(kBreakHere);
    plain.remove(kNoBreak);
    return plain;
}

void keepCopiesWithoutWrapMarks(QObject *context)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const auto copyPlain = [clipboard](QClipboard::Mode mode) {
        // What another program copies is its own, whatever characters it holds: only a copy
        // made while this program is the active one is cleaned. (X11 tells ownership by the
        // time of the last input event, which a copy made without one does not have.)
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            return;
        const QString copied = clipboard->text(mode);
        const QString plain = withoutWrapMarks(copied);
        if (plain != copied)
            clipboard->setText(plain, mode);
    };
    QObject::connect(clipboard, &QClipboard::dataChanged, context,
        [copyPlain] { copyPlain(QClipboard::Clipboard); });
    QObject::connect(clipboard, &QClipboard::selectionChanged, context,
        [copyPlain] { copyPlain(QClipboard::Selection); });
}

} // namespace ui
