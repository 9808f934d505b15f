/*
 * Turns the text of "style" elements into selector rules and answers which declarations apply to
 * an element. The constructor walks the element tree and gives each CSS text to addRules, which
 * cuts it into blocks: an at-rule's block goes back into addRules, any other goes to addRule.
 * There the body is reduced to the resolved properties, and each selector ends up either in
 * m_rules or, as text, in m_unreadRules. declarationsFor only reads m_rules, whose document order
 * it relies on to settle ties.
 */
#include "app/dieline/svg/parser/StyleSheet.h"

#include "app/dieline/svg/parser/ElementReader.h"

#include <QDomElement>

#include <algorithm>
#include <vector>

namespace svgparser {

namespace {

// The text without CSS comments; one left open runs to the end of the text.
QString withoutComments(const QString &text)
{
    QString result;
    int pos = 0;
    for (;;) {
        const int start = text.indexOf(QLatin1String("/*"), pos);
        if (start < 0)
            return result + text.mid(pos);
        result += text.mid(pos, start - pos) + QLatin1Char(' ');
        const int end = text.indexOf(QLatin1String("*/"), start + 2);
        if (end < 0)
            return result;
        pos = end + 2;
    }
}

// The position of the "}" that closes the block whose contents start at `pos`, skipping
// nested blocks and quoted strings; the end of the text when it stays open.
int blockEnd(const QString &text, int pos)
{
    // `pos` is already inside the block, hence depth 1. For "a{b}c}" from 0 the depth goes to 2,
    // back to 1 at index 3 and to 0 at index 5, which is returned.
    int depth = 1;
    QChar quote;
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (!quote.isNull()) {
            // The character after a backslash is stepped over, so an escaped quote does not end
            // the string.
            if (c == QLatin1Char('\\'))
                ++pos;
            else if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}') && --depth == 0) {
            return pos;
        }
    }
    // A backslash at the very end can push `pos` past the text, so the size is returned and not
    // `pos`.
    return int(text.size());
}

// White space and the HTML comment markers that CSS allows between rules.
int skipSeparators(const QString &css, int pos)
{
    while (pos < css.size()) {
        if (css.at(pos).isSpace())
            ++pos;
        else if (css.midRef(pos, 4) == QLatin1String("<!--"))
            pos += 4;
        else if (css.midRef(pos, 3) == QLatin1String("-->"))
            pos += 3;
        else
            break;
    }
    return pos;
}

// Code units from 0x80 up count as name characters, which keeps surrogate pairs whole. A backslash
// does not count, so parseSelector refuses selectors with CSS escapes.
bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')
        || c.unicode() >= 0x80;
}

// Leaves `pos` in place and returns an empty text when no name starts there; parseSelector takes
// that as a refusal.
QString readName(const QString &text, int &pos)
{
    const int start = pos;
    while (pos < text.size() && isNameCharacter(text.at(pos)))
        ++pos;
    return text.mid(start, pos - start);
}

} // namespace

QList<sCssDeclaration> parseDeclarations(const QString &text)
{
    QList<sCssDeclaration> declarations;
    for (const QString &part : withoutComments(text).split(QLatin1Char(';'))) {
        // The first colon divides the part, so the value may hold more of them: "fill:url(a:b)"
        // gives "fill" and "url(a:b)".
        const int colon = part.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        sCssDeclaration declaration;
        declaration.property = part.left(colon).trimmed().toLower();
        if (declaration.property.isEmpty())
            continue;
        declaration.value = part.mid(colon + 1).trimmed();
        // "red ! important" becomes the value "red" with the flag set; a "!" followed by anything
        // else stays in the value.
        const int bang = declaration.value.lastIndexOf(QLatin1Char('!'));
        if (bang >= 0
            && declaration.value.mid(bang + 1).trimmed().compare(
                   QLatin1String("important"), Qt::CaseInsensitive)
                == 0) {
            declaration.important = true;
            declaration.value = declaration.value.left(bang).trimmed();
        }
        declarations.append(declaration);
    }
    return declarations;
}

// Compares exactly, so the name must be in lower case, as parseDeclarations delivers it.
bool isResolvedProperty(const QString &property)
{
    return property == QLatin1String("display") || property == QLatin1String("stroke-dasharray")
        || property == QLatin1String("stroke") || property == QLatin1String("fill");
}

StyleSheet::StyleSheet(const QDomElement &root)
{
    // An explicit stack replaces recursion, so deep nesting in the document does not use up the
    // call stack.
    std::vector<QDomElement> pending { root };
    while (!pending.empty()) {
        const QDomElement element = pending.back();
        pending.pop_back();
        if (isSvgElement(element, "style")) {
            const QString type = element.attribute(QStringLiteral("type")).trimmed();
            if (type.isEmpty() || type.compare(QLatin1String("text/css"), Qt::CaseInsensitive) == 0)
                addRules(element.text(), QString());
            continue;
        }
        // Children pushed last to first are taken first to last: document order.
        for (QDomElement child = element.lastChildElement(); !child.isNull();
             child = child.previousSiblingElement())
            pending.push_back(child);
    }
}

void StyleSheet::addRules(const QString &text, const QString &atRule)
{
    const QString css = withoutComments(text);
    int pos = skipSeparators(css, 0);
    while (pos < css.size()) {
        // May be -1; the at-rule branch has to look at that before the general check below.
        const int open = css.indexOf(QLatin1Char('{'), pos);
        if (css.at(pos) == QLatin1Char('@')) {
            // Statements such as @import and @charset bring no rules of this document.
            const int semicolon = css.indexOf(QLatin1Char(';'), pos);
            // A semicolon ahead of any brace marks a statement without a block: in "@import
            // 'a.css'; path{...}" reading resumes at "path". With neither semicolon nor brace the
            // rest is an unfinished statement and is dropped.
            if (open < 0 || (semicolon >= 0 && semicolon < open)) {
                if (semicolon < 0)
                    return;
                pos = skipSeparators(css, semicolon + 1);
                continue;
            }
        }
        if (open < 0)
            return;
        const int end = blockEnd(css, open + 1);
        const QString prelude = css.mid(pos, open - pos).simplified();
        const QString body = css.mid(open + 1, end - open - 1);
        // Nested preludes add up, so a rule in "@supports" inside "@media print" is recorded with
        // both in front. A block of bare declarations, such as that of "@font-face", has no inner
        // brace and adds nothing.
        if (prelude.startsWith(QLatin1Char('@')))
            addRules(body, atRule.isEmpty() ? prelude : atRule + QLatin1Char(' ') + prelude);
        else
            addRule(prelude, body, atRule);
        // For a block left open, `end` is the text's size; `pos` then lies past it and the loop
        // stops.
        pos = skipSeparators(css, end + 1);
    }
}

void StyleSheet::addRule(const QString &selectors, const QString &body, const QString &atRule)
{
    QList<sCssDeclaration> declarations = parseDeclarations(body);
    // Filtering comes before the selectors are looked at, so that a rule with no effect on the
    // resolved properties is not reported as unread.
    declarations.erase(
        std::remove_if(declarations.begin(), declarations.end(),
            [](const sCssDeclaration &d) { return !isResolvedProperty(d.property); }),
        declarations.end());
    if (declarations.isEmpty())
        return;
    // Each selector of a comma list is judged alone and gets its own copy of the declarations: of
    // "path, g > a", "path" is applied and "g > a" is recorded.
    for (const QString &part : selectors.split(QLatin1Char(','))) {
        const QString text = part.simplified();
        sSelector selector;
        // Rules inside at-rules apply only on conditions (media, support) this reader does
        // not judge.
        if (atRule.isEmpty() && parseSelector(text, selector))
            m_rules.append({ selector, declarations });
        else
            m_unreadRules.append(atRule.isEmpty() ? text : atRule + QLatin1Char(' ') + text);
    }
}

// Succeeds only when the whole text is consumed. On failure `selector` may be partly filled, and
// the caller must discard it.
bool StyleSheet::parseSelector(const QString &text, sSelector &selector)
{
    if (text.isEmpty())
        return false;
    int pos = 0;
    // "*" leaves the element name empty, which matches any element and adds nothing to the
    // specificity.
    if (text.startsWith(QLatin1Char('*'))) {
        pos = 1;
    } else if (!text.startsWith(QLatin1Char('.')) && !text.startsWith(QLatin1Char('#'))) {
        selector.element = readName(text, pos);
        if (selector.element.isEmpty())
            return false;
    }
    while (pos < text.size()) {
        // A blank, ">", "[" or ":" arrives here as `kind` and refuses the selector, which is how
        // combinators, attributes and pseudo-classes are kept out.
        const QChar kind = text.at(pos++);
        if (kind != QLatin1Char('.') && kind != QLatin1Char('#'))
            return false;
        const QString name = readName(text, pos);
        if (name.isEmpty())
            return false;
        (kind == QLatin1Char('.') ? selector.classes : selector.ids).append(name);
    }
    // "line.fold" weighs 101 and "#lid" 10000. The steps of 100 rank ids over classes over names
    // as long as a selector has fewer than 100 classes.
    selector.specificity = int(selector.ids.size()) * 10000 + int(selector.classes.size()) * 100
        + (selector.element.isEmpty() ? 0 : 1);
    return true;
}

bool StyleSheet::matches(const sSelector &selector, const QString &element, const QString &id,
    const QStringList &classes)
{
    if (!selector.element.isEmpty() && selector.element != element)
        return false;
    // An element has one id, so a selector with two different ids matches nothing.
    for (const QString &wanted : selector.ids) {
        if (wanted != id)
            return false;
    }
    return std::all_of(selector.classes.begin(), selector.classes.end(),
        [&classes](const QString &wanted) { return classes.contains(wanted); });
}

QList<sCssDeclaration> StyleSheet::declarationsFor(const QDomElement &element) const
{
    if (m_rules.isEmpty())
        return {};
    // The name without its prefix. QDomElement gives a null one in a document read without
    // namespace processing, and selectors with an element name would then match nothing.
    const QString name = element.localName();
    const QString id = element.attribute(QStringLiteral("id"));
    const QStringList classes = element.attribute(QStringLiteral("class"))
                                    .simplified()
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<const sRule *> matching;
    for (const sRule &rule : m_rules) {
        if (matches(rule.selector, name, id, classes))
            matching.push_back(&rule);
    }
    // Stable: among equal specificities the document order stays.
    std::stable_sort(matching.begin(), matching.end(), [](const sRule *a, const sRule *b) {
        return a->selector.specificity < b->selector.specificity;
    });
    // Weakest rule first, so a caller that lets later entries overwrite earlier ones gets the
    // cascade. The `important` flags are passed on and play no part in this order.
    QList<sCssDeclaration> declarations;
    for (const sRule *rule : matching)
        declarations.append(rule->declarations);
    return declarations;
}

} // namespace svgparser
