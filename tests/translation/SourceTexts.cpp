/*
 * Finds the texts a source tree translates without compiling it. scanSources walks the folders and
 * hands each file to scanFile, which splits it into tokens, collects the file's string constants
 * and then looks for translation calls in the token list. Since comments are dropped and literals
 * are decoded while splitting, the later steps compare plain tokens. Results from all files gather
 * in one sSourceScan, in the order the directory walk gives.
 */
#include "tests/translation/SourceTexts.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>

namespace qv::test {

namespace {

struct sToken
{
    enum eKind { Identifier, Literal, Punctuation } kind;
    QString text; // the identifier, the decoded literal or the punctuation characters
};

// Decodes the escapes of a C++ or JavaScript string literal's body (UTF-8 bytes).
QString decodeLiteral(const QByteArray &body)
{
    // Bytes are collected first and decoded as UTF-8 at the end, because one character may be
    // spread over several escapes: \xc3\xb6 is the two bytes of a single ö.
    QByteArray bytes;
    for (int i = 0; i < body.size(); ++i) {
        const char c = body[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == body.size()) {
            bytes.append(c);
            continue;
        }
        const char e = body[++i];
        switch (e) {
        case 'n':
            bytes.append('\n');
            break;
        case 't':
            bytes.append('\t');
            break;
        case 'r':
            bytes.append('\r');
            break;
        // Takes as many hex digits as follow, as C++ does. In \xc3\xb6 the first run stops at the
        // second backslash, giving 0xC3. `i` is left on the last digit because the loop's own
        // increment moves past it.
        case 'x': {
            int end = i + 1;
            while (end < body.size() && std::isxdigit(static_cast<unsigned char>(body[end])))
                ++end;
            bytes.append(static_cast<char>(body.mid(i + 1, end - i - 1).toInt(nullptr, 16)));
            i = end - 1;
            break;
        }
        default:
            // Octal escapes have at most three digits, and `i` is already on the first: \303 gives
            // 3*64 + 0*8 + 3 = 195, which is 0xC3.
            if (e >= '0' && e <= '7') {
                int end = i;
                while (end < body.size() && end < i + 3 && body[end] >= '0' && body[end] <= '7')
                    ++end;
                bytes.append(static_cast<char>(body.mid(i, end - i).toInt(nullptr, 8)));
                i = end - 1;
            } else {
                // An escaped quote or backslash ends up here and stands for itself.
                bytes.append(e);
            }
        }
    }
    return QString::fromUtf8(bytes);
}

// Identifiers, string literals and punctuation of a source file, comments and character
// literals left out. JavaScript's single-quoted strings count as literals in QML and JS files.
std::vector<sToken> tokens(const QByteArray &code, bool javaScript)
{
    std::vector<sToken> result;
    int i = 0;
    const int n = code.size();
    while (i < n) {
        const char c = code[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (code.mid(i, 2) == "//") {
            // Stops on the newline, which the next round skips as space. A comment on the last
            // line has none, and then the scan ends.
            i = code.indexOf('\n', i);
            i = i < 0 ? n : i;
        } else if (code.mid(i, 2) == "/*") {
            i = code.indexOf("*/", i + 2);
            i = i < 0 ? n : i + 2;
        } else if (c == '"' || c == '\'') {
            // A character literal is walked over even when it is not kept: the quote inside '"'
            // would otherwise open a string and swallow the code after it.
            int end = i + 1;
            // A backslash and the character after it are passed in one step, so \" does not end
            // the literal. In an unclosed literal `end` can run past the data; mid() then clips
            // the length and the outer loop stops.
            while (end < n && code[end] != c)
                end += code[end] == '\\' ? 2 : 1;
            if (c == '"' || javaScript)
                result.push_back({ sToken::Literal, decodeLiteral(code.mid(i + 1, end - i - 1)) });
            i = end + 1;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            // Numbers take this branch too and become Identifier tokens.
            int end = i;
            while (end < n
                && (std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_'))
                ++end;
            result.push_back({ sToken::Identifier, QString::fromLatin1(code.mid(i, end - i)) });
            i = end;
        } else {
            // "::" and "->" stay whole so that callers need to look back just one token. Other
            // operators are split: "==" becomes two "=" tokens, which keeps a comparison such as x
            // == "a" from looking like the definition of a constant.
            const bool twoChars = code.mid(i, 2) == "::" || code.mid(i, 2) == "->";
            result.push_back(
                { sToken::Punctuation, QString::fromLatin1(code.mid(i, twoChars ? 2 : 1)) });
            i += twoChars ? 2 : 1;
        }
    }
    return result;
}

// Joins the adjacent literals from `at`; null when there is none. Moves `at` past them.
QString literalAt(const std::vector<sToken> &list, size_t &at)
{
    QString text;
    while (at < list.size() && list[at].kind == sToken::Literal)
        text += list[at++].text;
    return text;
}

// The bounds check is here, so callers may ask about a position past the end and get false.
bool isPunctuation(const std::vector<sToken> &list, size_t at, const char *text)
{
    return at < list.size() && list[at].kind == sToken::Punctuation
        && list[at].text == QLatin1String(text);
}

// Decides from the name, the opening bracket behind it and the token before it. `at` must be a
// valid index.
bool isTranslationCall(const std::vector<sToken> &list, size_t at)
{
    static const QSet<QString> kNames
        = { QStringLiteral("translate"), QStringLiteral("qsTranslate"),
              QStringLiteral("QT_TRANSLATE_NOOP"), QStringLiteral("QT_TRANSLATE_NOOP3") };
    if (list[at].kind != sToken::Identifier || !kNames.contains(list[at].text)
        || !isPunctuation(list, at + 1, "("))
        return false;
    // Returns before the lookups at `at - 1`, which would wrap round for an unsigned zero.
    if (at == 0)
        return true;
    // Member calls (transform.translate) and other namespaces (glm::translate) are not ours.
    if (isPunctuation(list, at - 1, ".") || isPunctuation(list, at - 1, "->"))
        return false;
    // Of the qualified forms, QCoreApplication::translate alone is accepted.
    if (isPunctuation(list, at - 1, "::"))
        return at >= 2 && list[at - 2].text == QLatin1String("QCoreApplication");
    return true;
}

// Calls whose context Qt derives from the class or file name (tr, qsTr and their markers):
// the texts would be looked up under a context no translation file lists.
bool isContextlessCall(const std::vector<sToken> &list, size_t at)
{
    static const QSet<QString> kMarkers = { QStringLiteral("qsTr"), QStringLiteral("qsTrId"),
        QStringLiteral("QT_TR_NOOP"), QStringLiteral("QT_TR_N_NOOP") };
    if (list[at].kind != sToken::Identifier || !isPunctuation(list, at + 1, "("))
        return false;
    if (kMarkers.contains(list[at].text))
        return true;
    // `tr` is short enough to be an ordinary name, so it counts only with a literal as its first
    // argument and not as a member call. QObject::tr("x") does count, as "::" is not excluded.
    return list[at].text == QLatin1String("tr") && at + 2 < list.size()
        && list[at + 2].kind == sToken::Literal
        && !(at > 0 && (isPunctuation(list, at - 1, ".") || isPunctuation(list, at - 1, "->")));
}

// Works in two passes over the tokens, so that a call may use a constant defined further down in
// the file. A file that cannot be opened adds nothing to the result.
void scanFile(const QString &path, const QString &relative, sSourceScan &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const bool javaScript
        = path.endsWith(QLatin1String(".qml")) || path.endsWith(QLatin1String(".js"));
    const std::vector<sToken> list = tokens(file.readAll(), javaScript);

    QHash<QString, QString> constants;
    for (size_t i = 0; i + 3 < list.size(); ++i) {
        if (list[i].kind == sToken::Identifier && isPunctuation(list, i + 1, "=")
            && list[i + 2].kind == sToken::Literal) {
            // literalAt moves `end` behind the joined literals. Demanding the semicolon there
            // leaves out values such as "a" + b, whose full text is not known. A name defined
            // twice keeps the later text.
            size_t end = i + 2;
            const QString text = literalAt(list, end);
            if (isPunctuation(list, end, ";"))
                constants.insert(list[i].text, text);
        }
    }

    for (size_t i = 0; i < list.size(); ++i) {
        if (isContextlessCall(list, i))
            out.contextless.append(relative + QStringLiteral(": ") + list[i].text);
        if (!isTranslationCall(list, i))
            continue;
        // The first token behind the bracket. For translate("Main Window", "Open", "menu") the
        // literals are at i + 2, i + 4 and i + 6, with the commas between them.
        size_t at = i + 2;
        QString context;
        if (at < list.size() && list[at].kind == sToken::Identifier) {
            // Variables are skipped here, and so is a declaration such as translate(const char
            // *context, ...), where the first token is `const`.
            if (!constants.contains(list[at].text))
                continue;
            context = constants.value(list[at++].text);
        } else if (at < list.size() && list[at].kind == sToken::Literal) {
            context = literalAt(list, at);
        } else {
            continue;
        }
        // The increment happens whether or not the comma is there, so after this test `at` is
        // where the text has to be.
        if (!isPunctuation(list, at++, ",") || at >= list.size()
            || list[at].kind != sToken::Literal)
            continue;
        const QString source = literalAt(list, at);
        QString disambiguation;
        // A third argument that is not a literal, nullptr for instance, leaves the disambiguation
        // empty, and the text is still recorded.
        if (isPunctuation(list, at, ",") && at + 1 < list.size()
            && list[at + 1].kind == sToken::Literal) {
            ++at;
            disambiguation = literalAt(list, at);
        }
        out.texts.push_back({ context, source, relative, disambiguation });
    }
}

} // namespace

sSourceScan scanSources(const QString &root, const QStringList &folders)
{
    sSourceScan scan;
    for (const QString &folder : folders) {
        QDirIterator it(root + QLatin1Char('/') + folder,
            { QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.mm"),
                QStringLiteral("*.qml"), QStringLiteral("*.js") },
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Cuts the root and the slash after it: with the root "/src", "/src/app/a.cpp" becomes
            // "app/a.cpp". The root must therefore come without a slash at its end.
            scanFile(path, path.mid(root.size() + 1), scan);
        }
    }
    return scan;
}

} // namespace qv::test
