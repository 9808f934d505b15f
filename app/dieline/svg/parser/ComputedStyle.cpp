/*
 * Works out the four style properties the import reads for one element. Declarations are written
 * into a map from the weakest source to the strongest, so what is left is the winner, and gaps are
 * filled from the parent's result. The caller passes each result down as the parent of the next
 * level; a default-constructed style stands above the root.
 */
#include "app/dieline/svg/parser/ComputedStyle.h"

#include "app/dieline/svg/parser/Length.h"
#include "app/dieline/svg/parser/StyleSheet.h"

#include <QDomElement>
#include <QMap>

namespace svgparser {

namespace {

bool isNone(const QString &value)
{
    return value.trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
}

// The later of two declarations of a property wins, so each tier overwrites the one before.
void apply(
    QMap<QString, QString> &values, const QList<sCssDeclaration> &declarations, bool important)
{
    for (const sCssDeclaration &declaration : declarations) {
        if (declaration.important == important && isResolvedProperty(declaration.property))
            values.insert(declaration.property, declaration.value);
    }
}

QString inherited(const QMap<QString, QString> &values, const char *property, const QString &parent)
{
    const auto found = values.constFind(QLatin1String(property));
    if (found == values.constEnd()
        || found->compare(QLatin1String("inherit"), Qt::CaseInsensitive) == 0)
        return parent;
    return *found;
}

} // namespace

bool sComputedStyle::isPainted() const { return !isNone(stroke) || !isNone(fill); }

bool sComputedStyle::isDashed() const
{
    if (isNone(strokeDasharray))
        return false;
    const QStringList entries = QString(strokeDasharray)
                                    .replace(QLatin1Char(','), QLatin1Char(' '))
                                    .simplified()
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    double total = 0.0;
    // One bad entry spoils the whole list, so "4 -1" is solid despite its 4. Units are left aside
    // in the sum, because only whether it is above zero matters.
    for (const QString &entry : entries) {
        const std::optional<sLength> length = parseLength(entry);
        if (!length || length->value < 0.0)
            return false;
        total += length->value;
    }
    return total > 0.0;
}

sComputedStyle computeStyle(
    const sComputedStyle &parent, const QDomElement &element, const StyleSheet *sheet)
{
    QMap<QString, QString> values;
    for (const char *property : { "display", "stroke-dasharray", "stroke", "fill" }) {
        const QString name = QLatin1String(property);
        if (element.hasAttribute(name))
            values.insert(name, element.attribute(name).trimmed());
    }
    const QList<sCssDeclaration> rules
        = sheet ? sheet->declarationsFor(element) : QList<sCssDeclaration>();
    const QList<sCssDeclaration> own
        = parseDeclarations(element.attribute(QStringLiteral("style")));
    // The order of these four calls is the cascade. With stroke="red", a rule "stroke: blue
    // !important" and style="stroke: green", the map goes from red to green to blue, and blue
    // stays.
    apply(values, rules, false);
    apply(values, own, false);
    apply(values, rules, true);
    apply(values, own, true);

    sComputedStyle style;
    // Handled apart from the other three: an element inside a hidden one stays hidden whatever its
    // own display says.
    style.displayed = parent.displayed && !isNone(values.value(QStringLiteral("display")));
    style.stroke = inherited(values, "stroke", parent.stroke);
    style.fill = inherited(values, "fill", parent.fill);
    style.strokeDasharray = inherited(values, "stroke-dasharray", parent.strokeDasharray);
    return style;
}

} // namespace svgparser
