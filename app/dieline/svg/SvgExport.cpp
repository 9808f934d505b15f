/*
 * Writes a dieline drawing as SVG text in one pass: the drawing is copied and flipped to y down,
 * then sent through a single stream writer into a byte array. Cuts and creases share the path text
 * writer, creases and anchors the name attribute writer. The order of calls matters, because
 * attributes go to the element opened last and the root has to declare the namespace prefixes
 * before a name uses them.
 */
#include "app/dieline/svg/SvgExport.h"

#include "app/common/CreaseLabel.h"
#include "app/dieline/svg/SvgImport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QXmlStreamWriter>

#include <cmath>

namespace app::dieline::svg {

namespace {

constexpr const char *kSvgNamespaceUri = "http://www.w3.org/2000/svg";
constexpr const char *kXlinkNamespaceUri = "http://www.w3.org/1999/xlink";

// Six significant digits, but never in exponent form: the import's view box reader takes
// "1e+06" apart at the "+" and would refuse the file.
QString sizeNumber(double value)
{
    // A value of 1234567 comes out as "1.23457e+06" here and is written again below as "1234567",
    // so large sizes keep more than six digits.
    const QString text = QString::number(value, 'g', 6);
    if (!text.contains(QLatin1Char('e')) || !std::isfinite(value))
        return text;
    QString plain = QString::number(value, 'f', 10);
    while (plain.endsWith(QLatin1Char('0')))
        plain.chop(1);
    if (plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    return plain;
}

QString fixed(double value) { return QString::number(value, 'f', 8); }

QString noNegativeComma(QString text)
{
    // A minus sign separates two numbers in path data by itself, so "10,-5" reads the same as
    // "10-5".
    return text.replace(QLatin1String(",-"), QLatin1String("-"));
}

// Characters that XML 1.0 does not allow (control characters, lone surrogates, U+FFFE/F)
// would make the whole file unreadable; names lose them instead.
QString xmlSafe(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            safe += c;
            safe += text.at(++i);
            continue;
        }
        const ushort u = c.unicode();
        const bool allowed = (u >= 0x20 || u == 0x9 || u == 0xA || u == 0xD) && !c.isSurrogate()
            && u != 0xFFFE && u != 0xFFFF;
        if (allowed)
            safe += c;
    }
    return safe;
}

// Squared distance above `limit`, decided without squaring large differences (the pen starts
// at the largest double).
bool fartherThan(const quorvel::Point2 &a, const quorvel::Point2 &b, double limit)
{
    const double dx = std::fabs(a.x - b.x);
    const double dy = std::fabs(a.y - b.y);
    const double root = std::sqrt(limit);
    if (dx > root || dy > root)
        return true;
    return dx * dx + dy * dy > limit;
}

double squaredLength(const quorvel::Point2 &v) { return v.x * v.x + v.y * v.y; }

void appendShorter(QString &data, const QString &absolute, const QString &relative)
{
    data += absolute.size() < relative.size() ? absolute : relative;
}

} // namespace

QString writePathData(const quorvel::Path &segments)
{
    QString data;
    bool havePen = false;
    quorvel::Point2 pen { 0.0, 0.0 };
    const quorvel::CubicSegment *previous = nullptr;
    for (const quorvel::CubicSegment &segment : segments) {
        const quorvel::Point2 &p0 = segment.start;
        const quorvel::Point2 &c1 = segment.control1;
        const quorvel::Point2 &c2 = segment.control2;
        const quorvel::Point2 &p3 = segment.end;
        const bool move = !havePen || fartherThan(pen, p0, 0.01);
        if (move)
            data += QStringLiteral("M%1,%2").arg(fixed(p0.x), fixed(p0.y));
        // Relative numbers count from the previous end, not from p0, so that bridged gaps do not
        // add up: with the pen at x = 10, p0 at 10.05 and p3 at 20, "h" gets 10 and not 9.95.
        const quorvel::Point2 ref = move ? p0 : pen;

        // Control points lying exactly on the ends mean a straight line. A segment of no length
        // has equal y and is written as a horizontal one.
        if (c1 == p0 && c2 == p3) {
            if (p3.y == p0.y) {
                appendShorter(
                    data, QLatin1Char('H') + fixed(p3.x), QLatin1Char('h') + fixed(p3.x - ref.x));
            } else if (p3.x == p0.x) {
                appendShorter(
                    data, QLatin1Char('V') + fixed(p3.y), QLatin1Char('v') + fixed(p3.y - ref.y));
            } else {
                appendShorter(data,
                    noNegativeComma(QStringLiteral("L%1,%2").arg(fixed(p3.x), fixed(p3.y))),
                    noNegativeComma(
                        QStringLiteral("l%1,%2").arg(fixed(p3.x - ref.x), fixed(p3.y - ref.y))));
            }
        } else {
            bool smooth = false;
            if (!move && previous) {
                // A reader of "s" mirrors the previous curve's second control point about its end.
                // With that point at (8,0), the end and p0 at (10,0) and c1 at (12.5,0), the
                // mirrored point is (12,0): the squared miss of 0.25 is below 1, so c1 is left
                // out. After a line the handle is zero and the first test fails, since "s" then
                // has nothing to mirror.
                const quorvel::Point2 handle = previous->end - previous->control2;
                smooth = squaredLength(handle) >= 1e-4 && squaredLength(handle + p0 - c1) < 1.0;
            }
            if (smooth) {
                data += QStringLiteral("s%1,%2,%3,%4")
                            .arg(fixed(c2.x - ref.x), fixed(c2.y - ref.y), fixed(p3.x - ref.x),
                                fixed(p3.y - ref.y));
            } else {
                data += QStringLiteral("c%1,%2,%3,%4,%5,%6")
                            .arg(fixed(c1.x - ref.x), fixed(c1.y - ref.y), fixed(c2.x - ref.x),
                                fixed(c2.y - ref.y), fixed(p3.x - ref.x), fixed(p3.y - ref.y));
            }
        }
        pen = p3;
        havePen = true;
        // Points into `segments`, so the loop variable has to stay a reference; a copy would be
        // gone by the next round.
        previous = &segment;
    }
    return noNegativeComma(data);
}

void writeNameAttributes(QXmlStreamWriter &writer, const QString &name)
{
    // Tested after the filtering, so a name made only of forbidden characters gives no attributes
    // at all.
    const QString safe = xmlSafe(name);
    if (safe.isEmpty())
        return;
    // The import looks this up by its prefixed name, "quorvel:name". The writer takes the prefix
    // from the root's declarations and would make one up for an undeclared namespace.
    writer.writeAttribute(QLatin1String(kQuorvelNamespaceUri), QStringLiteral("name"), safe);
    writer.writeAttribute(QLatin1String(kSerifNamespaceUri), QStringLiteral("id"), safe);
    writer.writeAttribute(QStringLiteral("data-name"), safe);
    writer.writeAttribute(QStringLiteral("id"), escapeId(safe));
}

void writeMarkerRect(QXmlStreamWriter &writer, const std::optional<quorvel::Anchor> &anchor,
    const QString &markerName)
{
    if (!anchor)
        return;
    QString name = markerName;
    const QString parameters = QString::fromStdString(anchor->parameters);
    if (!parameters.isEmpty())
        name += QStringLiteral(" %1").arg(parameters);
    writer.writeEmptyElement(QStringLiteral("rect"));
    writeNameAttributes(writer, name);
    // The import takes the centre of the shape's box as the anchor, so the square lies evenly
    // around the point: (50,30) gives x = 45, y = 25 and side 10.
    writer.writeAttribute(QStringLiteral("x"), fixed(anchor->point.x - 5.0));
    writer.writeAttribute(QStringLiteral("y"), fixed(anchor->point.y - 5.0));
    writer.writeAttribute(QStringLiteral("width"), fixed(10.0));
    writer.writeAttribute(QStringLiteral("height"), fixed(10.0));
}

QByteArray exportLayout(
    const std::shared_ptr<const quorvel::DieDrawing> &drawing, const MarkerNames &names)
{
    // A null drawing is written like a default-constructed one. The import flips again, so at
    // height 100 a y of 30 is written as 70 and read back as 30.
    quorvel::DieDrawing flipped = drawing ? *drawing : quorvel::DieDrawing();
    flipVertically(flipped);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);

    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeDTD(QStringLiteral("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1 Tiny//EN\" "
                                   "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11-tiny.dtd\">"));
    // The leading blank and the text up to the comma are what the import searches for to recognise
    // its own files; without them it would take crease names from the escaped id.
    writer.writeComment(QStringLiteral(" Generator: Quorvel, version %1 ")
                            .arg(QCoreApplication::applicationVersion()));

    writer.writeStartElement(QStringLiteral("svg"));
    writer.writeAttribute(QStringLiteral("id"), xmlSafe(markerLayerName(names, DielineLayer)));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    writer.writeAttribute(QStringLiteral("baseProfile"), QStringLiteral("tiny"));
    writer.writeAttribute(QStringLiteral("xmlns"), QLatin1String(kSvgNamespaceUri));
    writer.writeNamespace(QLatin1String(kXlinkNamespaceUri), QStringLiteral("xlink"));
    writer.writeNamespace(QLatin1String(kQuorvelNamespaceUri), QStringLiteral("quorvel"));
    writer.writeNamespace(QLatin1String(kSerifNamespaceUri), QStringLiteral("serif"));
    // Width and height use the same rounded text as the view box, so their ratio, which the import
    // takes as its scale, stays 1.
    writer.writeAttribute(QStringLiteral("width"), sizeNumber(flipped.width) + QLatin1String("pt"));
    writer.writeAttribute(
        QStringLiteral("height"), sizeNumber(flipped.height) + QLatin1String("pt"));
    writer.writeAttribute(QStringLiteral("viewBox"),
        QStringLiteral("0 0 %1 %2").arg(sizeNumber(flipped.width), sizeNumber(flipped.height)));

    writer.writeStartElement(QStringLiteral("g"));
    writer.writeAttribute(
        QLatin1String(kSerifNamespaceUri), QStringLiteral("id"), QStringLiteral("Quorvel"));
    // The shapes inherit this stroke. The import drops shapes with neither stroke nor fill, so
    // without it the drawing would come back empty.
    writer.writeAttribute(QStringLiteral("stroke"), QStringLiteral("#000"));
    writer.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("round"));
    writer.writeAttribute(QStringLiteral("fill-opacity"), QStringLiteral("0"));

    for (const quorvel::Path &cut : flipped.cuts) {
        writer.writeEmptyElement(QStringLiteral("path"));
        writer.writeAttribute(QStringLiteral("d"), writePathData(cut));
    }
    for (const quorvel::Fold &fold : flipped.folds) {
        writer.writeEmptyElement(QStringLiteral("path"));
        // The dash pattern is how the import tells a crease from a cut; the name alone would not
        // do.
        writer.writeAttribute(QStringLiteral("style"), QStringLiteral("stroke-dasharray:20,20;"));
        writeNameAttributes(writer, aux::formatCreaseLabel(fold));
        writer.writeAttribute(QStringLiteral("d"), writePathData(fold.segments));
    }
    // The first accepted name is written, so an import with the same table finds the anchor again.
    writeMarkerRect(writer, flipped.bottom, markerLayerName(names, Bottom));
    writeMarkerRect(writer, flipped.top, markerLayerName(names, Top));
    writeMarkerRect(writer, flipped.front, markerLayerName(names, Front));
    writeMarkerRect(writer, flipped.back, markerLayerName(names, Back));

    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

} // namespace app::dieline::svg
