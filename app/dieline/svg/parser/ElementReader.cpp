/*
 * Walks the document tree and hands each shape to the target as cubic segments in the root's
 * coordinates. readElement picks a reader by tag: containers combine transform and style and
 * recurse through parseChildren, while shapes build an outline, map it and pass it to deliver.
 * Transform and style travel down as arguments; budget, style sheet, clone chain and viewport come
 * with the context. parseDocument is the entry for a whole document, as it sets up the clone chain
 * without which clones are passed over, and it reports the view box after the shapes.
 */
#include "app/dieline/svg/parser/ElementReader.h"

#include "app/common/Exception.h"
#include "app/dieline/DrawingBudget.h"
#include "app/dieline/svg/BezierSegment.h"
#include "app/dieline/svg/parser/CloneChain.h"
#include "app/dieline/svg/parser/CommandRunner.h"
#include "app/dieline/svg/parser/IParserTarget.h"
#include "app/dieline/svg/parser/Length.h"
#include "app/dieline/svg/parser/NumberListParser.h"
#include "app/dieline/svg/parser/ParseContext.h"
#include "app/dieline/svg/parser/TransformParser.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QPainterPath>
#include <QRegExp>
#include <QTransform>
#include <QXmlStreamAttributes>

#include <algorithm>
#include <cmath>
#include <exception>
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
    // Absent and unreadable differ: a missing attribute gives 0, one that is present but no number
    // throws.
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
    // Mapping the four points maps the whole curve, since a Bezier curve follows its control
    // points under any affine transform.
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
    // Without a budget the number of segments is unbounded.
    return context.budget ? context.budget->segmentsLeft()
                          : std::numeric_limits<std::size_t>::max();
}

// A point list gives at most one segment a point: one past what the budget takes is refused
// before the segments are made.
void refuseMorePointsThanLeft(const ParseContext &context, std::size_t points)
{
    // Goes by points, not segments: a polygon makes as many segments as it has points, a polyline
    // one fewer.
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
    // Counted before the target gets the path, so a path the budget refuses by throwing does not
    // arrive. Paths without segments count as paths too.
    if (context.budget) {
        context.budget->countPaths();
        context.budget->countSegments(std::size_t(path.size()));
    }
    // Hidden shapes are delivered like the others, with a style that says they are not displayed;
    // leaving them out is up to the target.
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
            // Qt stores a curve as three elements in a row: the first control here, the second
            // control and the end point in the two data elements after it. The index skips those
            // two, so the data case below has nothing to do.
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
    // Qt's ellipse has 13 elements, the move and four curves of three points, so i takes the
    // values 1, 4, 7 and 10 and four segments come out.
    for (int i = 1; i + 2 < painterPath.elementCount(); i += 3) {
        const QPointF end = painterPath.elementAt(i + 2);
        appendMapped(
            path, transform, current, painterPath.elementAt(i), painterPath.elementAt(i + 1), end);
        current = end;
    }
    return path;
}

// The root's or a nested viewport's "viewBox"; none when the element has none.
std::optional<QRectF> parseViewBox(const QDomElement &node)
{
    const QString viewBoxName = QStringLiteral("viewBox");
    if (!node.hasAttribute(viewBoxName))
        return std::nullopt;
    const QString text = node.attribute(viewBoxName);
    // Picks out runs of word characters, dots and minus signs, each with an optional comma after
    // it: "0 0,100 50" gives four tokens.
    QRegExp tokenPattern(QStringLiteral("([\\w\\.\\-]+)\\s*,?\\s*"), Qt::CaseInsensitive);
    QStringList tokens;
    int pos = 0;
    while ((pos = tokenPattern.indexIn(text, pos)) != -1) {
        tokens.append(tokenPattern.cap(1));
        pos += tokenPattern.matchedLength();
    }
    // The count has to be right before the four numbers are taken by index below.
    if (tokens.size() != 4)
        throw LoadingException(QStringLiteral(
            "Invalid 'viewBox' attribute: must be 4 numbers separated by spaces or commas"));
    const std::vector<double> n = ParseNumbers(tokens);
    return QRectF(n[0], n[1], n[2], n[3]);
}

// A viewport length in user units: a number, px, a physical unit (96 px to the inch) or a
// percentage of `whole`; `fallback` when the attribute is missing.
double viewportLength(
    const QDomElement &node, const char *name, double whole, double fallback, const char *tag)
{
    const QString attribute = QString::fromLatin1(name);
    if (!node.hasAttribute(attribute))
        return fallback;
    const std::optional<sLength> length = parseLength(node.attribute(attribute));
    // A bare number and px are user units already and need no conversion.
    if (length && (length->unit.isEmpty() || length->unit == QLatin1String("px")))
        return length->value;
    if (length && length->unit == QLatin1String("%"))
        return length->value / 100.0 * whole;
    // Physical units go through points: 72 of them make 96 user units. A unit without a size in
    // points falls through to the exception.
    if (length)
        if (const std::optional<double> points = pointsPerUnit(length->unit))
            return length->value * *points * 96.0 / 72.0;
    throw LoadingException(QStringLiteral("Can't convert %1 '%2' attribute to double")
                               .arg(QString::fromLatin1(tag), attribute));
}

// Maps `viewBox` onto a viewport of `size` at the origin as "preserveAspectRatio" says
// (default "xMidYMid meet").
QTransform viewBoxTransform(const QRectF &viewBox, const QSizeF &size, const QString &aspect)
{
    // Written as "not greater" so that NaN is refused along with zero and negative sizes; the
    // divisions below need both sizes above zero.
    if (!(viewBox.width() > 0.0) || !(viewBox.height() > 0.0))
        throw LoadingException(QStringLiteral("Invalid 'viewBox' attribute: the numbers must be "
                                              "finite, width and height positive"));
    const double sx = size.width() / viewBox.width();
    const double sy = size.height() / viewBox.height();
    const QStringList words = aspect.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A leading "defer" is skipped, and an empty attribute yields the default alignment.
    const QString align
        = words.value(words.value(0) == QLatin1String("defer") ? 1 : 0, QStringLiteral("xMidYMid"));
    // Stretches each axis on its own, so the box fills the viewport exactly and nothing is left to
    // align.
    if (align == QLatin1String("none"))
        return QTransform(sx, 0.0, 0.0, sy, -viewBox.x() * sx, -viewBox.y() * sy);
    const bool slice = words.contains(QLatin1String("slice"));
    // The larger scale covers the whole viewport and lets the box overhang; the smaller one fits
    // the box inside and leaves room on one axis.
    const double scale = slice ? std::max(sx, sy) : std::min(sx, sy);
    // The part of the spare room that goes before the drawing: none for Min, half for Mid, all of
    // it for anything else, which includes Max.
    const auto share = [&align](const char *min, const char *mid) {
        return align.contains(QLatin1String(min)) ? 0.0
            : align.contains(QLatin1String(mid))  ? 0.5
                                                  : 1.0;
    };
    // For a view box "0 0 100 50" in a viewport of 200 by 200, the scales are 2 and 4 and the fit
    // takes 2. The width is used up, so dx is 0; the height leaves 100, of which dy takes half,
    // 50. With "slice" the room is negative and the overhang is shared out the same way.
    const double dx = share("xMin", "xMid") * (size.width() - viewBox.width() * scale);
    const double dy = share("YMin", "YMid") * (size.height() - viewBox.height() * scale);
    return QTransform(scale, 0.0, 0.0, scale, dx - viewBox.x() * scale, dy - viewBox.y() * scale);
}

// From a "symbol" or nested "svg" element's user units to its container's: the view box onto
// the viewport of `size`, when it has one.
QTransform viewportTransform(const QDomElement &node, const QSizeF &size)
{
    const std::optional<QRectF> viewBox = parseViewBox(node);
    // Without a view box the content keeps its container's units, and the size has no effect.
    if (!viewBox)
        return QTransform();
    return viewBoxTransform(*viewBox, size, node.attribute(QStringLiteral("preserveAspectRatio")));
}

// Elements SVG never draws where they stand, or that draw no outline (labels and pictures):
// not read, and not worth a word. Every other element the reader does not read is named to the
// context.
bool isNeverDrawn(const QDomElement &element)
{
    static const char *const kNames[] = { "text", "image", "defs", "symbol", "marker", "pattern",
        "clipPath", "mask", "linearGradient", "radialGradient", "filter", "style", "title", "desc",
        "metadata", "script", "view", "cursor", "animate", "animateMotion", "animateTransform",
        "set", "mpath", "font", "font-face", "color-profile" };
    const QString uri = element.namespaceURI();
    if (!uri.isEmpty() && uri != QLatin1String(kSvgNamespaceUri))
        return true; // another program's own data, which SVG does not draw
    // Compared by local name, so a namespace prefix on the tag makes no difference.
    return std::any_of(std::begin(kNames), std::end(kNames),
        [&element](const char *name) { return element.localName() == QLatin1String(name); });
}

void parseChildren(const ParseContext &context, const QDomElement &node,
    const QTransform &transform, const sComputedStyle &style);

// Reads one element of a container or one a clone refers to.
void readElement(const ParseContext &context, const QDomElement &element,
    const QTransform &transform, const sComputedStyle &style);

// A clone: what it refers to, inside the clone's style, moved by its "transform" and then by
// its x and y, as the group SVG makes of it.
void parseUse(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle)
{
    const sComputedStyle style = ownStyle(context, node, parentStyle);
    // Asked before the reference is followed, so a hidden clone that refers to nothing raises no
    // error.
    if (!style.displayed || !context.clones)
        return;
    // Has to live to the end of the function: while the target is read below, it stands on the
    // chain, which is how a clone of it further down is recognised as a cycle.
    const CloneChain::Clone clone(*context.clones, node);
    // The factors apply from left to right: with x="10" and transform="scale(2)", the target's
    // origin moves to 10 and is then scaled to 20.
    const QTransform transform
        = QTransform::fromTranslate(
              optionalNumberAttribute(node, "use", "x"), optionalNumberAttribute(node, "use", "y"))
        * completeTransform(node, parentTransform);
    const QDomElement &target = clone.target();
    if (!isSvgElement(target, "symbol")) {
        // The target is read in the clone's transform and style; those of the groups around its
        // original place play no part. If it is a clone itself, parseUse runs again and the chain
        // grows by one.
        readElement(context, target, transform, style);
        return;
    }
    // A symbol is drawn only through a clone, in the viewport the clone gives it.
    const QSizeF whole = context.viewport;
    // The clone's own size comes first, then the symbol's, then the whole viewport. The symbol's
    // size is worked out as the fallback argument in any case, so an unreadable one throws even
    // when the clone has its own.
    const QSizeF size(
        viewportLength(node, "width", whole.width(),
            viewportLength(target, "width", whole.width(), whole.width(), "symbol"), "use"),
        viewportLength(node, "height", whole.height(),
            viewportLength(target, "height", whole.height(), whole.height(), "symbol"), "use"));
    // Goes straight to the children, because readElement has no reader for a symbol and would
    // leave it out.
    parseChildren(context, target, viewportTransform(target, size) * transform,
        ownStyle(context, target, style));
}

// An "svg" inside the document: its content in its own view box, at x and y.
void parseNestedSvg(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle)
{
    const QSizeF whole = context.viewport;
    const QSizeF size(viewportLength(node, "width", whole.width(), whole.width(), "svg"),
        viewportLength(node, "height", whole.height(), whole.height(), "svg"));
    // From left to right: the view box onto the viewport, the move to x and y, then the element's
    // transform and its parents'. So x and y count in the container's units, untouched by the view
    // box scale.
    const QTransform transform = viewportTransform(node, size)
        * QTransform::fromTranslate(
            optionalNumberAttribute(node, "svg", "x"), optionalNumberAttribute(node, "svg", "y"))
        * completeTransform(node, parentTransform);
    parseChildren(context, node, transform, ownStyle(context, node, parentStyle));
}

void readElement(const ParseContext &context, const QDomElement &element,
    const QTransform &transform, const sComputedStyle &style)
{
    using Reader = void (*)(
        const ParseContext &, const QDomElement &, const QTransform &, const sComputedStyle &);
    static const std::pair<const char *, Reader> readers[] = { { "g", &parseElement },
        { "switch", &parseElement }, { "a", &parseElement }, { "svg", &parseNestedSvg },
        { "use", &parseUse }, { "path", &parsePath }, { "line", &parseLine },
        { "rect", &parseRect }, { "circle", &parseCircle }, { "ellipse", &parseEllipse },
        { "polygon", &parsePolygon }, { "polyline", &parsePolyline } };
    for (const auto &[name, reader] : readers) {
        if (isSvgElement(element, name)) {
            // The reader receives the enclosing element's style and works out the element's own
            // from it, so passing the element's own style here would apply it twice.
            reader(context, element, transform, style);
            return;
        }
    }
    // Reported only when something visible is lost: elements SVG does not draw in place and hidden
    // ones stay silent.
    if (context.onSkippedElement && !isNeverDrawn(element)
        && ownStyle(context, element, style).displayed)
        context.onSkippedElement(element);
}

void parseChildren(const ParseContext &context, const QDomElement &node,
    const QTransform &transform, const sComputedStyle &style)
{
    // One level covers all the children, so siblings do not add to the depth, only nesting does.
    // It is optional because a context without a clone chain has no count to keep, and it must
    // outlive the loop.
    std::optional<CloneChain::Level> level;
    if (context.clones)
        level.emplace(*context.clones, node);
    for (QDomElement element = node.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement())
        readElement(context, element, transform, style);
}

} // namespace

void parseDocument(const ParseContext &context, const QDomElement &root)
{
    Q_ASSERT_X(context.target, "svgparser::parseDocument", "give the context a target");
    // The view box sizes the viewports within; an error in it is told after the shapes, which
    // stay delivered.
    std::optional<QRectF> viewBox;
    // If reading the shapes throws as well, that exception leaves first and this one is dropped.
    std::exception_ptr viewBoxError;
    try {
        viewBox = parseViewBox(root);
    } catch (...) {
        viewBoxError = std::current_exception();
    }
    CloneChain clones(root);
    // The clone chain lives on this stack frame, so a copy of the context points to it and the
    // caller's context keeps no pointer to it afterwards.
    ParseContext reading = context;
    reading.clones = &clones;
    if (viewBox)
        reading.viewport = viewBox->size();
    // The root is read as a plain container, not as a nested "svg": its view box is not turned
    // into a transform, so the shapes arrive in the view box's own units.
    parseElement(reading, root, QTransform(), sComputedStyle());
    if (viewBoxError)
        std::rethrow_exception(viewBoxError);
    // Called even when there is no view box, then with false and an empty rectangle; the target
    // gets it after the last shape.
    context.target->setViewBox(bool(viewBox), viewBox.value_or(QRectF(0.0, 0.0, 0.0, 0.0)));
}

void parseElement(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle)
{
    // Draws nothing itself: it adds the container's transform and style to those from outside and
    // passes both to the children.
    parseChildren(context, node, completeTransform(node, parentTransform),
        ownStyle(context, node, parentStyle));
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
    // The sum of the differences in x and y, in the line's own units before the transform. A line
    // shorter than the tolerance is dropped without an error.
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
    // Kept in a variable because the runner reads it through a bare pointer, and because stoppedAt
    // counts bytes of this UTF-8 text, not characters of the attribute.
    const QByteArray data = node.attribute(dName).toUtf8();
    const CommandRunner runner(data.constData(), segmentsLeft(context));
    // Has to come before the rest: the runner holds no segments in this case, and the path would
    // otherwise be delivered empty.
    if (runner.tooManySegments)
        app::dieline::DrawingBudget::refuse(app::dieline::DrawingBudget::kMostSegments, "segments");
    // A path that breaks off is reported, and what was read up to that point is still delivered
    // below.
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
    // A rectangle without area draws nothing and is no error, unlike one whose sizes are missing.
    if (!(width > 0.0 && height > 0.0))
        return;

    const bool hasRx = node.hasAttribute(QStringLiteral("rx"));
    const bool hasRy = node.hasAttribute(QStringLiteral("ry"));
    const double rx = optionalNumberAttribute(node, "rect", "rx");
    const double ry = optionalNumberAttribute(node, "rect", "ry");
    // A radius given alone serves for both axes, and each is capped at half its side: rx="5" on a
    // rectangle 8 wide and 20 high gives 4 across and 5 down.
    const double radiusX = std::min(hasRx ? rx : (hasRy ? ry : 0.0), width / 2.0);
    const double radiusY = std::min(hasRy ? ry : (hasRx ? rx : 0.0), height / 2.0);

    const QRectF rect(x, y, width, height);
    QPainterPath painterPath;
    // A plain rectangle comes out of Qt as a move and four lines, the last one back to the start,
    // so painterPathSegments returns a closed outline of four segments.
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
    // Only the radius is required; a missing centre coordinate counts as 0.
    if (!node.hasAttribute(QStringLiteral("r")))
        throw LoadingException(QStringLiteral(
            "Can't parse 'circle' tag: standard attributes are missing (cx, cy, r)"));
    const double cx = optionalNumberAttribute(node, "circle", "cx");
    const double cy = optionalNumberAttribute(node, "circle", "cy");
    const double r = numberAttribute(node, "circle", "r");
    if (!(r > 0.0))
        return;
    QPainterPath painterPath;
    // Qt takes the box around the circle: with cx 10 and r 5 it starts at 5 and is 10 wide.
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
    // Both radii must be positive; an ellipse flat on one axis draws nothing.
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
    // Stands before the loop so that a huge list costs no segments before it is refused.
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
    // Starts at the second point and does not return to the first, so n points give n - 1 lines; a
    // list of one point or none delivers an empty path.
    for (size_t i = 1; i < points.size(); ++i)
        appendLine(path, transform, points[i - 1], points[i]);
    deliver(context, node, std::move(path), parentStyle);
}

bool isSvgElement(const QDomElement &element, const char *localName)
{
    // An element without a namespace counts as SVG, which admits files that declare none. The
    // document has to be parsed with namespace processing on, since QDom otherwise leaves
    // localName() empty and no tag would match.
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
        // Keyed by the name as written, prefix included, so "xlink:href" and "href" stay two
        // entries.
        attributes.insert(attribute.nodeName(), attribute.value());
    }
    return attributes;
}

} // namespace svgparser

namespace svgparser {

QString cloneReference(const QDomElement &use)
{
    const QString href = QStringLiteral("href");
    // A plain "href" wins over the XLink one by being present, even when it is empty; the clone
    // then counts as referring to nothing.
    if (use.hasAttribute(href))
        return use.attribute(href).trimmed();
    return use.attributeNS(QLatin1String(kXlinkNamespaceUri), href).trimmed();
}

QString cloneReference(const QXmlStreamAttributes &attributes)
{
    // The same precedence as for the DOM element above. The two overloads must agree, or a
    // streaming pass and the tree reading would follow different references for the same clone.
    if (attributes.hasAttribute(QString(), QStringLiteral("href")))
        return attributes.value(QString(), QStringLiteral("href")).toString().trimmed();
    return attributes.value(QLatin1String(kXlinkNamespaceUri), QLatin1String("href"))
        .toString()
        .trimmed();
}

} // namespace svgparser
