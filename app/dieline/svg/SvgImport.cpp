#include "app/dieline/svg/SvgImport.h"

#include "app/common/CreaseLabel.h"
#include "app/common/Exception.h"
#include "app/dieline/DrawingBudget.h"
#include "app/dieline/svg/BezierSegment.h"
#include "app/dieline/svg/CloneCount.h"
#include "app/dieline/svg/XmlLimits.h"
#include "app/dieline/svg/parser/ElementReader.h"
#include "app/dieline/svg/parser/IParserTarget.h"
#include "app/dieline/svg/parser/Length.h"
#include "app/dieline/svg/parser/ParseContext.h"
#include "app/dieline/svg/parser/StyleSheet.h"
#include "toolbox/logger/logstream.h"
#include "translation/translate.h"

#include <QDomDocument>
#include <QDomElement>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace app::dieline::svg {

namespace {

// Beyond this a coordinate has no single-precision form (and converting it would overflow).
bool isSingle(double value)
{
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

double toSingle(double value) { return static_cast<double>(static_cast<float>(value)); }

void checkCoordinate(double value)
{
    if (!isSingle(value))
        throw LoadingException(QStringLiteral("Invalid coordinate in SVG file: %1").arg(value));
}

// Relative to the view box origin, then in points; the scale may carry a far shape out of
// single precision.
void movePoint(quorvel::Point2 &point, const quorvel::Point2 &origin, double scale)
{
    point = (point - origin) * scale;
    checkCoordinate(point.x);
    checkCoordinate(point.y);
}

void movePath(quorvel::Path &path, const quorvel::Point2 &origin, double scale)
{
    for (quorvel::CubicSegment &segment : path) {
        movePoint(segment.start, origin, scale);
        movePoint(segment.control1, origin, scale);
        movePoint(segment.control2, origin, scale);
        movePoint(segment.end, origin, scale);
    }
}

void flipPath(quorvel::Path &path, double height)
{
    for (quorvel::CubicSegment &segment : path) {
        for (quorvel::Point2 *point :
            { &segment.start, &segment.control1, &segment.control2, &segment.end })
            point->y = height - point->y;
    }
}

// Hidden shapes and shapes that paint nothing (no stroke, no fill) are no part of the dieline;
// the latter stay when style rules that could have painted them were not applied.
bool isDrawn(const svgparser::sComputedStyle &style, bool keepUnpainted)
{
    return style.displayed && (keepUnpainted || style.isPainted());
}

// The root's "width" or "height" in points when it is given in a physical unit.
std::optional<double> physicalSize(const QDomElement &root, const char *attribute)
{
    const std::optional<svgparser::sLength> length
        = svgparser::parseLength(root.attribute(QLatin1String(attribute)));
    if (!length || !(length->value > 0.0))
        return std::nullopt;
    const std::optional<double> points = svgparser::pointsPerUnit(length->unit);
    if (!points)
        return std::nullopt;
    return length->value * *points;
}

QString fileLabel(const QString &fileName)
{
    return fileName.isEmpty() ? QStringLiteral("(unnamed)") : fileName;
}

// The size the root element gives the drawing in a physical unit, each side when it has one.
struct sRootSize
{
    std::optional<double> width; // pt
    std::optional<double> height; // pt
};

// Collects the shapes of one import into the caller's drawing: anchors by their marker
// names, dashed shapes as creases, the rest as cuts; at the view box, places and scales them.
// Lives on the import's stack.
class ParserHelper : public svgparser::IParserTarget
{
public:
    ParserHelper(quorvel::DieDrawing &drawing, const MarkerNames &names, eGenerator generator,
        const sRootSize &rootSize, bool keepUnpainted, DrawingBudget &budget)
        : m_drawing(drawing)
        , m_names(names)
        , m_generator(generator)
        , m_rootSize(rootSize)
        , m_keepUnpainted(keepUnpainted)
        , m_budget(budget)
    { }
    ~ParserHelper() override { }

    void addPath(QList<BezierSegment> path, QMap<QString, QString> attributes,
        svgparser::sComputedStyle style) override
    {
        if (!isDrawn(style, m_keepUnpainted))
            return;
        // Converting first also refuses coordinates that the box computation could overflow on.
        quorvel::Path segments = pathToSegments(path);
        const QString label = readCreaseLabel(attributes);
        if (!path.isEmpty() && setAnchor(path, label))
            return;
        if (style.isDashed()) {
            m_budget.countCreaseSegments(segments.size());
            quorvel::Fold fold;
            aux::parseCreaseLabel(label, fold);
            fold.segments = std::move(segments);
            m_drawing.folds.push_back(std::move(fold));
        } else {
            m_drawing.cuts.push_back(std::move(segments));
        }
    }

    void setViewBox(bool present, QRectF viewBox) override
    {
        if (!present)
            throw Exception(QStringLiteral(
                "SVG file does not have 'viewBox' attribute, this is not (yet) supported"));
        // A view box without area shows nothing (SVG), and a non-finite one would carry NaN
        // or infinity into every coordinate.
        if (!isSingle(viewBox.x()) || !isSingle(viewBox.y()) || !isSingle(viewBox.width())
            || !isSingle(viewBox.height()) || !(viewBox.width() > 0.0) || !(viewBox.height() > 0.0))
            throw Exception(QStringLiteral("Invalid 'viewBox' attribute: the numbers must be "
                                           "finite, width and height positive"));
        const double scale = unitScale(viewBox);
        m_drawing.width = viewBox.width() * scale;
        m_drawing.height = viewBox.height() * scale;
        if (!isSingle(m_drawing.width) || !isSingle(m_drawing.height))
            throw Exception(QStringLiteral("Invalid 'width' or 'height' attribute: the drawing "
                                           "would be %1 x %2 pt")
                                .arg(m_drawing.width)
                                .arg(m_drawing.height));

        const quorvel::Point2 origin { toSingle(viewBox.x()), toSingle(viewBox.y()) };
        for (quorvel::Path &cut : m_drawing.cuts)
            movePath(cut, origin, scale);
        for (quorvel::Fold &fold : m_drawing.folds)
            movePath(fold.segments, origin, scale);
        for (auto *anchor :
            { &m_drawing.bottom, &m_drawing.top, &m_drawing.front, &m_drawing.back })
            if (*anchor)
                movePoint((*anchor)->point, origin, scale);
    }

private:
    // Points per view-box unit. A root size in a physical unit maps the view box onto it, as
    // SVG shows it (both sides given: the smaller scale, the whole box fits); px, no unit, a
    // percentage or no size keep one unit one point, as Illustrator's and our own files mean.
    double unitScale(const QRectF &viewBox) const
    {
        std::optional<double> scale;
        if (m_rootSize.width)
            scale = *m_rootSize.width / viewBox.width();
        if (m_rootSize.height)
            scale = std::min(scale.value_or(std::numeric_limits<double>::max()),
                *m_rootSize.height / viewBox.height());
        return scale.value_or(1.0);
    }

    QString readCreaseLabel(const QMap<QString, QString> &attributes) const
    {
        const QString id = QStringLiteral("id");
        switch (m_generator) {
        case eGenerator::Quorvel:
            if (attributes.contains(QStringLiteral("quorvel:name")))
                return attributes.value(QStringLiteral("quorvel:name"));
            if (attributes.contains(QStringLiteral("quorvel:angle")))
                return attributes.value(QStringLiteral("quorvel:angle"));
            return attributes.value(id);
        case eGenerator::Illustrator:
            if (attributes.contains(QStringLiteral("data-name")))
                return attributes.value(QStringLiteral("data-name"));
            if (attributes.contains(id))
                return unescapeId(attributes.value(id));
            return {};
        case eGenerator::Serif:
            if (attributes.contains(QStringLiteral("serif:id")))
                return attributes.value(QStringLiteral("serif:id"));
            return attributes.value(id);
        case eGenerator::Other:
            break;
        }
        return attributes.value(id);
    }

    bool setAnchor(const QList<BezierSegment> &path, const QString &label)
    {
        std::optional<quorvel::Anchor> *const anchors[]
            = { &m_drawing.bottom, &m_drawing.top, &m_drawing.front, &m_drawing.back };
        const int kinds[] = { Bottom, Top, Front, Back };
        for (int i = 0; i < 4; ++i) {
            const sMarkerMatch match = matchMarker(m_names, label, kinds[i]);
            if (!match.found)
                continue;
            QPointF low = path.first().boundingBox().first;
            QPointF high = path.first().boundingBox().second;
            for (const BezierSegment &segment : path) {
                const auto box = segment.boundingBox();
                low = QPointF(std::min(low.x(), box.first.x()), std::min(low.y(), box.first.y()));
                high = QPointF(
                    std::max(high.x(), box.second.x()), std::max(high.y(), box.second.y()));
            }
            quorvel::Anchor anchor;
            anchor.point = { (low.x() + high.x()) / 2.0, (low.y() + high.y()) / 2.0 };
            anchor.parameters = match.parameters.toUtf8().toStdString();
            *anchors[i] = anchor;
            return true;
        }
        return false;
    }

    quorvel::DieDrawing &m_drawing;
    const MarkerNames &m_names;
    eGenerator m_generator;
    sRootSize m_rootSize;
    bool m_keepUnpainted;
    DrawingBudget &m_budget;
};

// The elements of one kind the reader did not read, for one warning about them all.
struct sSkipped
{
    int count = 0;
    int firstLine = 0;
};

} // namespace

void importLayout(const QByteArray &data, const MarkerNames &names, quorvel::DieDrawing &drawing,
    const QString &fileName)
{
    // The document reader builds its tree recursively: a hostile nesting would overflow the
    // stack, so the bounds are checked by a streaming pass first, which also counts the shapes,
    // those that clones repeat among them.
    DrawingBudget shapes;
    CloneCount clones(shapes);
    QString error = checkXmlLimits(
        data, {}, [&clones](const QXmlStreamReader &reader) { clones.startElement(reader); },
        [&clones] { clones.endElement(); });
    if (error.isEmpty())
        clones.finish();
    if (!error.isEmpty())
        throw LoadingException(QStringLiteral("Error loading XML:\n%1").arg(error));
    QDomDocument document;
    if (!document.setContent(data, true, &error))
        throw LoadingException(QStringLiteral("Error loading XML:\n%1").arg(error));
    const QDomElement root = document.documentElement();
    if (!svgparser::isSvgElement(root, "svg"))
        throw LoadingException(
            QStringLiteral("Invalid file format.\nThe root node is '%1' instead of 'svg'")
                .arg(root.nodeName()));

    const svgparser::StyleSheet styleSheet(root);
    // A rule this reader cannot apply may be what paints a shape: keep unpainted shapes then,
    // rather than lose a cut, and tell the user which rule it was.
    for (const QString &rule : styleSheet.unreadRules())
        toolbox::logger::warningLine()
            << QStringLiteral("SVG file '%1': the style rule '%2' is not applied (only element, "
                              "class and id selectors are read); shapes without stroke and fill "
                              "are kept as part of the dieline")
                   .arg(fileLabel(fileName), rule);
    const bool keepUnpainted = !styleSheet.unreadRules().isEmpty();

    DrawingBudget budget;
    ParserHelper helper(drawing, names, detectGenerator(data),
        { physicalSize(root, "width"), physicalSize(root, "height") }, keepUnpainted, budget);
    svgparser::ParseContext context(&helper);
    context.styleSheet = &styleSheet;
    context.budget = &budget;
    // The reader keeps what a path held before data it cannot read; the user must learn that
    // geometry was dropped, and where.
    context.onTruncatedPath = [&fileName, keepUnpainted](const QDomElement &node, int position,
                                  const QString &rest, const svgparser::sComputedStyle &style) {
        if (!isDrawn(style, keepUnpainted))
            return;
        toolbox::logger::warningLine()
            << QStringLiteral("SVG file '%1', line %2: the path data of element '%3' stops at "
                              "position %4 (character '%5'); the rest of that path was dropped")
                   .arg(fileLabel(fileName))
                   .arg(node.lineNumber())
                   .arg(node.attribute(QStringLiteral("id")))
                   .arg(position)
                   .arg(rest.left(1));
    };
    QMap<QString, sSkipped> skipped;
    context.onSkippedElement = [&skipped](const QDomElement &node) {
        sSkipped &kind = skipped[node.tagName()];
        if (kind.count++ == 0)
            kind.firstLine = node.lineNumber();
    };
    try {
        svgparser::parseDocument(context, root);
    } catch (const TooComplexException &) {
        throw;
    } catch (const Exception &e) {
        throw LoadingException(e.message());
    }
    for (auto kind = skipped.cbegin(); kind != skipped.cend(); ++kind)
        toolbox::logger::warningLine() << translate("Dielines",
            "SVG file '%1': %2 '%3' element(s), the first on line %4, are not read: what they "
            "draw is no part of the dieline")
                                              .arg(fileLabel(fileName))
                                              .arg(kind->count)
                                              .arg(kind.key())
                                              .arg(kind->firstLine);
    flipVertically(drawing);
}

eGenerator detectGenerator(const QByteArray &data)
{
    if (data.contains("<!-- Generator: Adobe Illustrator"))
        return eGenerator::Illustrator;
    if (data.contains("<!-- Generator: Quorvel,") || data.contains("<!--Generator: Quorvel,"))
        return eGenerator::Quorvel;
    if (data.contains("<!-- "))
        return eGenerator::Other;
    if (data.contains(QByteArray("xmlns:serif=\"") + kSerifNamespaceUri + '"'))
        return eGenerator::Serif;
    return eGenerator::Other;
}

void flipVertically(quorvel::DieDrawing &drawing)
{
    // A height beyond single precision is kept as it is rather than overflowing to infinity.
    const double height = isSingle(drawing.height) ? toSingle(drawing.height) : drawing.height;
    for (quorvel::Path &cut : drawing.cuts)
        flipPath(cut, height);
    for (quorvel::Fold &fold : drawing.folds)
        flipPath(fold.segments, height);
    for (auto *anchor : { &drawing.bottom, &drawing.top, &drawing.front, &drawing.back })
        if (*anchor)
            (*anchor)->point.y = height - (*anchor)->point.y;
}

quorvel::Path pathToSegments(const QList<BezierSegment> &path)
{
    quorvel::Path segments;
    segments.reserve(static_cast<size_t>(path.size()));
    const auto convert = [](const QPointF &point) {
        checkCoordinate(point.x());
        checkCoordinate(point.y());
        return quorvel::Point2 { toSingle(point.x()), toSingle(point.y()) };
    };
    for (const BezierSegment &segment : path)
        segments.push_back({ convert(segment.p0()), convert(segment.c1()), convert(segment.c2()),
            convert(segment.p3()) });
    return segments;
}

} // namespace app::dieline::svg
