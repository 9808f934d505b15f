/*
 * Maps marker kinds to the layer names accepted for them, and translates names to and from the
 * form used in ids. A kind without an entry in the table falls back to its default name, both when
 * writing a layer name and when matching a label. Escaping and unescaping are a pair: a change to
 * one needs the matching change in the other.
 */
#include "app/dieline/svg/MarkerNames.h"

namespace app::dieline::svg {

namespace {

// The underscore is in the set, so "a_b" becomes "a_x5F_b" and stays distinct from "a b", which
// becomes "a_b".
const QString kEscapedCharacters = QStringLiteral("`~!@#$%^&*()-=_+[]{}/|?,.<>");

const QStringList &acceptedNames(const MarkerNames &table, int kind, QStringList &fallback)
{
    const auto it = table.constFind(kind);
    if (it != table.constEnd())
        return *it;
    // The caller owns this list, so the returned reference outlives the call.
    fallback = QStringList { defaultMarkerName(kind) };
    return fallback;
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

QString defaultMarkerName(int kind)
{
    switch (kind) {
    case DielineLayer:
        return QStringLiteral("Quorvel");
    case Bottom:
        return QStringLiteral("Bottom");
    case Top:
        return QStringLiteral("Top");
    case Front:
        return QStringLiteral("Front");
    case Back:
        return QStringLiteral("Back");
    default:
        return {};
    }
}

void setMarkerNames(MarkerNames &table, int kind, const QStringList &names)
{
    QStringList kept;
    for (const QString &name : names) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            kept << trimmed;
    }
    // Removing the entry instead of storing an empty list restores the default and lets
    // markerLayerName call first() unchecked.
    if (kept.isEmpty())
        table.remove(kind);
    else
        table.insert(kind, kept);
}

QString markerLayerName(const MarkerNames &table, int kind)
{
    const auto it = table.constFind(kind);
    return it != table.constEnd() ? it->first() : defaultMarkerName(kind);
}

sMarkerMatch matchMarker(const MarkerNames &table, const QString &label, int kind)
{
    QStringList fallback;
    // Names are tried in list order and the first prefix wins, not the longest. With the default
    // for Front, "front 2" matches and leaves "2".
    for (const QString &name : acceptedNames(table, kind, fallback)) {
        // An empty name would match every label; the table never holds one, but the default
        // of an unknown kind is empty.
        if (!name.isEmpty() && label.startsWith(name, Qt::CaseInsensitive))
            return { true, label.mid(name.size()).trimmed() };
    }
    return {};
}

QString escapeChar(QChar c)
{
    // At least two hex digits, as unescapeId expects: "&" gives "_x26_".
    const QString code = QString::number(c.unicode(), 16).toUpper();
    return QStringLiteral("_x%1_").arg(code, 2, QLatin1Char('0'));
}

QString escapeId(const QString &name)
{
    if (name.isEmpty())
        return {};
    QString id;
    id.reserve(name.size() * 2);
    for (const QChar c : name) {
        if (kEscapedCharacters.contains(c))
            id += escapeChar(c);
        else if (c == QLatin1Char(' '))
            id += QLatin1Char('_');
        else
            id += c;
    }
    // The id is not empty here, since each character adds at least one. "2-A b" first becomes
    // "2_x2D_A_b", then "_x32__x2D_A_b".
    if (id.at(0).isDigit())
        id.replace(0, 1, escapeChar(QLatin1Char('0' + id.at(0).digitValue())));
    return id;
}

QString unescapeId(const QString &id)
{
    QString name = id;
    // The search resumes after the decoded character, so "_x5F_" yields an underscore that is not
    // then turned into a blank.
    for (int i = name.indexOf(QLatin1Char('_')); i >= 0;
         i = name.indexOf(QLatin1Char('_'), i + 1)) {
        // Both digits are checked by hand: toInt() would also take a sign or a blank.
        if (i + 5 <= name.size() && name.at(i + 1) == QLatin1Char('x')
            && name.at(i + 4) == QLatin1Char('_') && isHexDigit(name.at(i + 2))
            && isHexDigit(name.at(i + 3)))
            name.replace(i, 5, QChar(name.mid(i + 2, 2).toUShort(nullptr, 16)));
        else
            name[i] = QLatin1Char(' ');
    }
    return name;
}

} // namespace app::dieline::svg
