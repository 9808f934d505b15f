#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QDomElement;

namespace svgparser {

// One "property: value" of a style attribute or a style rule. The property is in lower case,
// the value trimmed and without its "!important", which sets `important`.
struct sCssDeclaration
{
    QString property;
    QString value;
    bool important = false;
};

// The declarations of a style attribute or a rule body, in order; comments are skipped, and
// a part without a property name or a colon is left out.
QList<sCssDeclaration> parseDeclarations(const QString &text);

// The rules of the "style" elements of an SVG document, read by a small CSS reader of its own:
// selectors made of an element name (or "*"), classes and ids ("path", ".cut", "line.fold",
// "#lid", comma lists of these) are applied; rules with any other selector (descendants,
// attributes, pseudo-classes, at-rules and imports) are not, and those among them that set a
// property the element reader resolves are listed in unreadRules. Built once per reading; any
// thread, read only afterwards.
class StyleSheet
{
public:
    StyleSheet() = default;
    // Every "style" element under `root` (the root itself included) whose type is CSS (no
    // type, or "text/css"), in document order.
    explicit StyleSheet(const QDomElement &root);

    // The declarations of the rules matching `element`, in cascade order: by specificity
    // (ids, then classes, then the element name), then by their order in the document; a later
    // declaration of a property beats an earlier one of the same importance.
    QList<sCssDeclaration> declarationsFor(const QDomElement &element) const;

    // The selectors, as written, of the rules that were not applied although they set
    // "display", "stroke-dasharray", "stroke" or "fill".
    const QStringList &unreadRules() const { return m_unreadRules; }

private:
    struct sSelector
    {
        QString element; // empty or "*": any element
        QStringList ids;
        QStringList classes;
        int specificity = 0;
    };
    struct sRule
    {
        sSelector selector;
        QList<sCssDeclaration> declarations;
    };

    void addRules(const QString &css, const QString &atRule);
    void addRule(const QString &selectors, const QString &body, const QString &atRule);
    static bool parseSelector(const QString &text, sSelector &selector);
    static bool matches(const sSelector &selector, const QString &element, const QString &id,
        const QStringList &classes);

    QList<sRule> m_rules; // in document order
    QStringList m_unreadRules;
};

// The properties the element reader resolves.
bool isResolvedProperty(const QString &property);

} // namespace svgparser
