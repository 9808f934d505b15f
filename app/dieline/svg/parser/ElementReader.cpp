#include "app/dieline/svg/parser/ElementReader.h"

#include "app/common/Exception.h"
#include "app/dieline/DrawingBudget.h"
#include "app/dieline/svg/BezierSegment.h"
#include "app/dieline/svg/parser/CommandRunner.h"
#include "app/dieline/svg/parser/IParserTarget.h"
#include "app/dieline/svg/parser/NumberListParser.h"
#include "app/dieline/svg/parser/ParseContext.h"
#include "app/dieline/svg/parser/TransformParser.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QPainterPath>
#include <QRegExp>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace svgparser {

using app::dieline::svg::BezierSegment;

namespace {

using Path = QList<BezierSegment>;

// The attribute as a number; throws "Can't convert <tag> '<name>' attribute to double".
double numberAttribute(const QDomElement &node, const char *tag, const char *name)
{
    const std::optional<double> value = toFiniteDouble(node.attribute(QString::fromLatin1(name)));
    if (!value)
        throw LoadingException(QStringLiteral("Can't convert %1 '%2' attribute to double")
                                   .arg(QString::fromLatin1(tag), QString::fromLatin1(name)));
    return *value;
}

// Absent optional attributes count as 0.
double optionalNumberAttribute(const QDomElement &node, const char *tag, const char *name)
{
    return node.hasAttribute(QString::fromLatin1(name)) ? numberAttribute(node, tag, name) : 0.0;
}

bool hasAll(const QDomElement &node, std::initializer_list<const char *> names)
{
    return std::all_of(names.begin(), names.end(),
        [&node](const char *name) { return node.hasAttribute(QString::fromLatin1(name)); });
}

QTransform completeTransform(const QDomElement &node, const QTransform &parentTransform)
{
    // Qt maps by the left factor first: the element's own transform, then its parents'.
    return elementTransform(node) * parentTransform;
}

void appendMapped(Path &path, const QTransform &transform, const QPointF &p0, const QPointF &c1,
    const QPointF &c2, const QPointF &p3)
{
    path.append(
        BezierSegment(transform.map(p0), transform.map(c1), transform.map(c2), transform.map(p3)));
}

void appendLine(Path &path, const QTransform &transform, const QPointF &from, const QPointF &to)
{
    appendMapped(path, transform, from, from, to, to);
}

// The segments a shape of the document may still add.
std::size_t segmentsLeft(const ParseContext &context)
{
    return context.budget ? context.budget->segmentsLeft()
                          : std::numeric_limits<std::size_t>::max();
}

// A point list gives at most one segment a point: one past what the budget takes is refused
// before the segments are made.
void refuseMorePointsThanLeft(const ParseContext &context, std::size_t points)
{
    if (points > segmentsLeft(context))
        app::dieline::DrawingBudget::refuse(app::dieline::DrawingBudget::kMostSegments, "segments");
}

sComputedStyle ownStyle(
    const ParseContext &context, const QDomElement &node, const sComputedStyle &parentStyle)
{
    return computeStyle(parentStyle, node, context.styleSheet);
}

void deliver(const ParseContext &context, const QDomElement &node, Path path,
    const sComputedStyle &parentStyle)
{
    if (context.budget) {
        context.budget->countPaths();
        context.budget->countSegments(std::size_t(path.size()));
    }
    context.target->addPath(
        std::move(path), elementAttributes(node), ownStyle(context, node, parentStyle));
}

// Rectangle outlines: moves, lines, and curves followed by their two data elements.
Path painterPathSegments(const QPainterPath &painterPath, const QTransform &transform)
{
    Path path;
    QPointF current;
    for (int i = 0; i < painterPath.elementCount(); ++i) {
        const QPainterPath::Element element = painterPath.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            current = element;
            break;
        case QPainterPath::LineToElement:
            appendLine(path, transform, current, element);
            current = element;
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 < painterPath.elementCount()) {
                const QPointF end = painterPath.elementAt(i + 2);
                appendMapped(path, transform, current, element, painterPath.elementAt(i + 1), end);
                current = end;
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return path;
}

// Ellipse outlines: a move, then groups of three curve points.
Path ellipseSegments(const QPainterPath &painterPath, const QTransform &transform)
{
    Path path;
    if (painterPath.elementCount() == 0)
        return path;
    QPointF current = painterPath.elementAt(0);
    for (int i = 1; i + 2 < painterPath.elementCount(); i += 3) {
        const QPointF end = painterPath.elementAt(i + 2);
        appendMapped(
            path, transform, current, painterPath.elementAt(i), painterPath.elementAt(i + 1), end);
        current = end;
    }
    return path;
}

} // namespace

void parseDocument(const ParseContext &context, const QDomElement &root)
{
    Q_ASSERT_X(context.target, "svgparser::parseDocument", "give the context a target");
    parseElement(context, root, QTransform(), sComputedStyle());

    const QString viewBoxName = QStringLiteral("viewBox");
    if (!root.hasAttribute(viewBoxName)) {
        context.target->setViewBox(false, QRectF(0.0, 0.0, 0.0, 0.0));
        return;
    }
    const QString text = root.attribute(viewBoxName);
    QRegExp tokenPattern(QStringLiteral("([\\w\\.\\-]+)\\s*,?\\s*"), Qt::CaseInsensitive);
    QStringList tokens;
    int pos = 0;
    while ((pos = tokenPattern.indexIn(text, pos)) != -1) {
        tokens.append(tokenPattern.cap(1));
        pos += tokenPattern.matchedLength();
    }
    if (tokens.size() != 4)
        throw LoadingException(QStringLiteral(
            "Invalid 'viewBox' attribute: must be 4 numbers separated by spaces or commas"));
    const std::vector<double> n = ParseNumbers(tokens);
    context.target->setViewBox(true, QRectF(n[0], n[1], n[2], n[3]));
}

void parseElement(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle)
{
    const QTransform transform = completeTransform(node, parentTransform);
    const sComputedStyle style = ownStyle(context, node, parentStyle);
    using Reader = void (*)(
        const ParseContext &, const QDomElement &, const QTransform &, const sComputedStyle &);
    static const std::pair<const char *, Reader> readers[] = { { "g", &parseElement },
        { "switch", &parseElement }, { "path", &parsePath }, { "line", &parseLine },
        { "rect", &parseRect }, { "circle", &parseCircle }, { "ellipse", &parseEllipse },
        { "polygon", &parsePolygon }, { "polyline", &parsePolyline } };
    for (QDomElement element = node.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        for (const auto &[name, reader] : readers) {
            if (isSvgElement(element, name)) {
                reader(context, element, transform, style);
                break;
            }
        }
    }
}

void parseLine(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle)
{
    const QTransform transform = completeTransform(node, parentTransform);
    if (!hasAll(node, { "x1", "x2", "y1", "y2" }))
        throw LoadingException(QStringLiteral(
            "Can't parse 'line' tag: standard attributes are missing (x1, x2, y1, y2)"));
    const double x1 = numberAttribute(node, "line", "x1");
    const double y1 = numberAttribute(node, "line", "y1");
    const double x2 = numberAttribute(node, "line", "x2");
    const double y2 = numberAttribute(node, "line", "y2");
    if (std::abs(x1 - x2) + std::abs(y1 - y2) < context.tolerance)
        return;
    Path path;
    appendLine(path, transform, QPointF(x1, y1), QPointF(x2, y2));
    deliver(context, node, std::move(path), parentStyle);
}

void parsePath(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle)
{
    const QTransform transform = completeTransform(node, parentTransform);
    const QString dName = QStringLiteral("d");
    if (!node.hasAttribute(dName))
        throw LoadingException(
            QStringLiteral("Can't parse 'path' tag: it contains no 'd' attribute"));
    const QByteArray data = node.attribute(dName).toUtf8();
    const CommandRunner runner(data.constData(), segmentsLeft(context));
    if (runner.tooManySegments)
        app::dieline::DrawingBudget::refuse(app::dieline::DrawingBudget::kMostSegments, "segments");
    if (runner.stoppedAt >= 0 && context.onTruncatedPath)
        context.onTruncatedPath(node, runner.stoppedAt,
            QString::fromUtf8(data.mid(runner.stoppedAt)), ownStyle(context, node, parentStyle));
    Path path;
    path.reserve(runner.GetSegmentsCount());
    for (const BezierSegment &segment : runner.segments)
        appendMapped(path, transform, segment.p0(), segment.c1(), segment.c2(), segment.p3());
    deliver(context, node, std::move(path), parentStyle);
}

void parseRect(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle)
{
    const QTransform transform = completeTransform(node, parentTransform);
    if (!hasAll(node, { "width", "height" }))
        throw LoadingException(QStringLiteral(
            "Can't parse 'rect' tag: standard attributes are missing (width, height)"));
    const double x = optionalNumberAttribute(node, "rect", "x");
    const double y = optionalNumberAttribute(node, "rect", "y");
    const double width = numberAttribute(node, "rect", "width");
    const double height = numberAttribute(node, "rect", "height");
    if (!(width > 0.0 && height > 0.0))
        return;

    const bool hasRx = node.hasAttribute(QStringLiteral("rx"));
    const bool hasRy = node.hasAttribute(QStringLiteral("ry"));
    const double rx = optionalNumberAttribute(node, "rect", "rx");
    const double ry = optionalNumberAttribute(node, "rect", "ry");
    const double radiusX = std::min(hasRx ? rx : (hasRy ? ry : 0.0), width / 2.0);
    const double radiusY = std::min(hasRy ? ry : (hasRx ? rx : 0.0), height / 2.0);

    const QRectF rect(x, y, width, height);
    QPainterPath painterPath;
    if (radiusX == 0.0 && radiusY == 0.0)
        painterPath.addRect(rect);
    else
        painterPath.addRoundedRect(rect, radiusX, radiusY, Qt::AbsoluteSize);
    deliver(context, node, painterPathSegments(painterPath, transform), parentStyle);
}

void parseCircle(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle)
{
    const QTransform transform = completeTransform(node, parentTransform);
    if (!node.hasAttribute(QStringLiteral("r")))
        throw LoadingException(QStringLiteral(
            "Can't parse 'circle' tag: standard attributes are missing (cx, cy, r)"));
    const double cx = optionalNumberAttribute(node, "circle", "cx");
    const double cy = optionalNumberAttribute(node, "circle", "cy");
    const double r = numberAttribute(node, "circle", "r");
    if (!(r > 0.0))
        return;
    QPainterPath painterPath;
    painterPath.addEllipse(QRectF(cx - r, cy - r, 2.0 * r, 2.0 * r));
    deliver(context, node, ellipseSegments(painterPath, transform), parentStyle);
}

void parseEllipse(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle)
{
    const QTransform transform = completeTransform(node, parentTransform);
    if (!hasAll(node, { "rx", "ry" }))
        throw LoadingException(
            QStringLiteral("Can't parse 'ellipse' tag: standard attributes are missing (rx, ry)"));
    const double cx = optionalNumberAttribute(node, "ellipse", "cx");
    const double cy = optionalNumberAttribute(node, "ellipse", "cy");
    const double rx = numberAttribute(node, "ellipse", "rx");
    const double ry = numberAttribute(node, "ellipse", "ry");
    if (!(rx > 0.0 && ry > 0.0))
        return;
    QPainterPath painterPath;
    painterPath.addEllipse(QRectF(cx - rx, cy - ry, 2.0 * rx, 2.0 * ry));
    deliver(context, node, ellipseSegments(painterPath, transform), parentStyle);
}

void parsePolygon(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle)
{
    const QTransform transform = completeTransform(node, parentTransform);
    const QString pointsName = QStringLiteral("points");
    if (!node.hasAttribute(pointsName))
        throw LoadingException(
            QStringLiteral("Can't parse 'polygon' tag: standard attributes are missing (points)"));
    const std::vector<QPointF> points = ParsePointsString(node.attribute(pointsName));
    refuseMorePointsThanLeft(context, points.size());
    Path path;
    for (size_t i = 0; i < points.size(); ++i)
        appendLine(path, transform, points[i], points[(i + 1) % points.size()]);
    deliver(context, node, std::move(path), parentStyle);
}

void parsePolyline(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle)
{
    const QTransform transform = completeTransform(node, parentTransform);
    const QString pointsName = QStringLiteral("points");
    if (!node.hasAttribute(pointsName))
        throw LoadingException(
            QStringLiteral("Can't parse 'polyline' tag: standard attributes are missing (points)"));
    const std::vector<QPointF> points = ParsePointsString(node.attribute(pointsName));
    refuseMorePointsThanLeft(context, points.size());
    Path path;
    for (size_t i = 1; i < points.size(); ++i)
        appendLine(path, transform, points[i - 1], points[i]);
    deliver(context, node, std::move(path), parentStyle);
}

bool isSvgElement(const QDomElement &element, const char *localName)
{
    const QString uri = element.namespaceURI();
    return element.localName() == QLatin1String(localName)
        && (uri.isEmpty() || uri == QLatin1String(kSvgNamespaceUri));
}

QTransform elementTransform(const QDomElement &node)
{
    const QString transformName = QStringLiteral("transform");
    if (!node.hasAttribute(transformName))
        return QTransform();
    return TransformParser(node.attribute(transformName)).transform();
}

QMap<QString, QString> elementAttributes(const QDomElement &node)
{
    QMap<QString, QString> attributes;
    const QDomNamedNodeMap list = node.attributes();
    for (int i = 0; i < list.count(); ++i) {
        const QDomAttr attribute = list.item(i).toAttr();
        attributes.insert(attribute.nodeName(), attribute.value());
    }
    return attributes;
}

} // namespace svgparser
