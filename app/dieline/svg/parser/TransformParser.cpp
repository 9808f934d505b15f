/*
 * Multiplies the items of a transform list into a single matrix. One pattern cuts the text into
 * items, a second splits each item into its name and parameter texts, and the name selects the
 * Parse function that builds the item's matrix. Each of those functions checks the parameter count
 * before it converts and indexes the numbers. The constructor does all the work, so a finished
 * object just hands out its result.
 */
#include "app/dieline/svg/parser/TransformParser.h"

#include "app/common/Exception.h"
#include "app/dieline/svg/parser/NumberListParser.h"

#include <QRegExp>

#include <cmath>

namespace svgparser {

namespace {

// Pi / 180, for std::tan, which takes radians; QTransform::rotate takes degrees and does without
// it.
constexpr double kDegreesToRadians = 0.017453292519943295;

// Has to run before the numbers are indexed: ParseNumbers gives one number per text, so a checked
// count makes the fixed indices valid.
void checkCount(bool ok, const char *method, const char *detail)
{
    if (!ok)
        throw InvalidParameterException(
            QString::fromLatin1(method), QStringLiteral("p"), QString::fromLatin1(detail));
}

} // namespace

TransformParser::TransformParser(QString trans)
{
    trans = trans.trimmed();
    // An empty attribute is no error and leaves the identity.
    if (trans.isEmpty())
        return;

    // The item pattern fixes the accepted number form; text between items that does not
    // match is skipped.
    QRegExp itemPattern(
        QStringLiteral("(\\w+\\((\\-?\\d+\\.?\\d*[\\s]*,?[\\s]*)+\\))[\\s]*,?[\\s]*"),
        Qt::CaseInsensitive);
    QStringList items;
    int pos = 0;
    while ((pos = itemPattern.indexIn(trans, pos)) != -1) {
        items.append(itemPattern.cap(1));
        pos += itemPattern.matchedLength();
    }
    if (items.isEmpty())
        throw InvalidParameterException(QStringLiteral("TransformParser::TransformParser"),
            QStringLiteral("trans"), QStringLiteral("Can't parse string '%1'").arg(trans));

    // Takes runs of word characters, points and minus signs, so "translate(10 20)" yields
    // "translate", "10" and "20".
    QRegExp textPattern(QStringLiteral("([\\w\\.\\-]+)"), Qt::CaseInsensitive);
    for (const QString &item : qAsConst(items)) {
        QStringList texts;
        int at = 0;
        while ((at = textPattern.indexIn(item, at)) != -1) {
            texts.append(textPattern.cap(1));
            at += textPattern.matchedLength();
        }
        // Never empty, as the item pattern demands a word character before the parenthesis.
        // Removing the name leaves just the parameters in `texts`.
        const QString name = texts.takeFirst();
        QTransform itemTransform;
        if (name == QLatin1String("matrix"))
            itemTransform = ParseMatrix(texts);
        else if (name == QLatin1String("translate"))
            itemTransform = ParseTranslate(texts);
        else if (name == QLatin1String("scale"))
            itemTransform = ParseScale(texts);
        else if (name == QLatin1String("rotate"))
            itemTransform = ParseRotate(texts);
        else if (name == QLatin1String("skewX"))
            itemTransform = ParseSkewX(texts);
        else if (name == QLatin1String("skewY"))
            itemTransform = ParseSkewY(texts);
        else
            throw InvalidParameterException(QStringLiteral("TransformParser::TransformParser"),
                QStringLiteral("trans"),
                QStringLiteral("Unknown transformation '%1' in line '%2'").arg(name, trans));
        // Qt maps by the left factor first, so later items act on points before earlier ones.
        m_transform = itemTransform * m_transform;
    }
}

QTransform TransformParser::ParseMatrix(const QStringList &p)
{
    checkCount(p.size() == 6, "TransformParser::ParseMatrix",
        "matrix() transformation needs to have exactly 6 parameters");
    const std::vector<double> n = ParseNumbers(p);
    // SVG's order a b c d e f is the constructor's own: x' = a·x + c·y + e and y' = b·x + d·y + f.
    return QTransform(n[0], n[1], n[2], n[3], n[4], n[5]);
}

QTransform TransformParser::ParseTranslate(const QStringList &p)
{
    checkCount(p.size() == 1 || p.size() == 2, "TransformParser::ParseTranslate",
        "translate() transformation needs to have 1 or 2 parameters");
    const std::vector<double> n = ParseNumbers(p);
    // A missing y offset is 0, unlike a missing y factor in ParseScale.
    return QTransform::fromTranslate(n[0], n.size() > 1 ? n[1] : 0.0);
}

QTransform TransformParser::ParseScale(const QStringList &p)
{
    checkCount(p.size() == 1 || p.size() == 2, "TransformParser::ParseScale",
        "scale() transformation needs to have 1 or 2 parameters");
    const std::vector<double> n = ParseNumbers(p);
    // A single factor scales both axes: "scale(2)" doubles x and y.
    return QTransform::fromScale(n[0], n.size() > 1 ? n[1] : n[0]);
}

QTransform TransformParser::ParseRotate(const QStringList &p)
{
    checkCount(p.size() == 1 || p.size() == 3, "TransformParser::ParseRotate",
        "rotate() transformation needs to have 1 or 3 parameters");
    const std::vector<double> n = ParseNumbers(p);
    const double cx = n.size() > 1 ? n[1] : 0.0;
    const double cy = n.size() > 1 ? n[2] : 0.0;
    QTransform transform;
    // QTransform's member operations act on a point in reverse order of the calls: the centre
    // moves to the origin, the turn happens, the centre moves back. "rotate(90 10 0)" takes (11,
    // 0) through (1, 0) and (0, 1) to (10, 1).
    transform.translate(cx, cy);
    transform.rotate(n[0], Qt::ZAxis);
    transform.translate(-cx, -cy);
    return transform;
}

QTransform TransformParser::ParseSkewX(const QStringList &p)
{
    checkCount(p.size() == 1, "TransformParser::ParseSkewX",
        "skewX() transformation needs to have exactly 1 parameter");
    const std::vector<double> n = ParseNumbers(p);
    // The tangent sits in the m21 place, giving x' = x + tan(a)·y: 45 degrees move (0, 10) to
    // about (10, 10).
    return QTransform(1.0, 0.0, std::tan(n[0] * kDegreesToRadians), 1.0, 0.0, 0.0);
}

QTransform TransformParser::ParseSkewY(const QStringList &p)
{
    checkCount(p.size() == 1, "TransformParser::ParseSkewY",
        "skewY() transformation needs to have exactly 1 parameter");
    const std::vector<double> n = ParseNumbers(p);
    // Here the tangent is in the m12 place, giving y' = y + tan(a)·x.
    return QTransform(1.0, std::tan(n[0] * kDegreesToRadians), 0.0, 1.0, 0.0, 0.0);
}

} // namespace svgparser
