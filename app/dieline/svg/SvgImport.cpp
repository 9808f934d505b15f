#include "app/dieline/svg/SvgImport.h"

#include "app/common/CreaseLabel.h"
#include "app/common/Exception.h"
#include "app/dieline/svg/BezierSegment.h"
#include "app/dieline/svg/parser/ElementReader.h"
#include "app/dieline/svg/parser/IParserTarget.h"
#include "app/dieline/svg/parser/ParseContext.h"
#include "toolbox/logger/logstream.h"

#include <QDomDocument>
#include <QDomElement>

#include <cmath>
#include <limits>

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

void movePoint(quorvel::Point2 &point, const quorvel::Point2 &offset) { point -= offset; }

void movePath(quorvel::Path &path, const quorvel::Point2 &offset)
{
    for (quorvel::CubicSegment &segment : path) {
        movePoint(segment.start, offset);
        movePoint(segment.control1, offset);
        movePoint(segment.control2, offset);
        movePoint(segment.end, offset);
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

// The style text split into "property: value" pairs of exactly two non-empty pieces.
QList<QPair<QString, QString>> styleDeclarations(const QString &style)
{
    QList<QPair<QString, QString>> declarations;
    for (const QString &part : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList pieces = part.trimmed().split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (pieces.size() == 2)
            declarations.append({ pieces.at(0).trimmed(), pieces.at(1).trimmed() });
    }
    return declarations;
}

bool isVisible(const QMap<QString, QString> &attributes)
{
    const QString none = QStringLiteral("none");
    if (attributes.value(QStringLiteral("display")).trimmed().compare(none, Qt::CaseInsensitive)
        == 0)
        return false;
    for (const auto &declaration : styleDeclarations(attributes.value(QStringLiteral("style")))) {
        if (declaration.first.compare(QLatin1String("display"), Qt::CaseInsensitive) == 0
            && declaration.second.compare(none, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

bool isDashed(const QMap<QString, QString> &attributes)
{
    if (attributes.contains(QStringLiteral("stroke-dasharray")))
        return true;
    for (const auto &declaration : styleDeclarations(attributes.value(QStringLiteral("style")))) {
        if (declaration.first.compare(QLatin1String("stroke-dasharray"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Collects the shapes of one import into the caller's drawing: anchors by their marker
// names, dashed shapes as creases, the rest as cuts. Lives on the import's stack.
class ParserHelper : public svgparser::IParserTarget
{
public:
    ParserHelper(quorvel::DieDrawing &drawing, const MarkerNames &names, eGenerator generator)
        : m_drawing(drawing)
        , m_names(names)
        , m_generator(generator)
    { }
    ~ParserHelper() override { }

    void addPath(QList<BezierSegment> path, QMap<QString, QString> attributes) override
    {
        if (!isVisible(attributes))
            return;
        // Converting first also refuses coordinates that the box computation could overflow on.
        quorvel::Path segments = pathToSegments(path);
        const QString label = readCreaseLabel(attributes);
        if (!path.isEmpty() && setAnchor(path, label))
            return;
        if (isDashed(attributes)) {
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
        m_drawing.width = viewBox.width();
        m_drawing.height = viewBox.height();

        const quorvel::Point2 origin { toSingle(viewBox.x()), toSingle(viewBox.y()) };
        for (quorvel::Path &cut : m_drawing.cuts)
            movePath(cut, origin);
        for (quorvel::Fold &fold : m_drawing.folds)
            movePath(fold.segments, origin);
        for (auto *anchor :
            { &m_drawing.bottom, &m_drawing.top, &m_drawing.front, &m_drawing.back })
            if (*anchor)
                movePoint((*anchor)->point, origin);
    }

private:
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
};

} // namespace

void importLayout(const QByteArray &data, const MarkerNames &names, quorvel::DieDrawing &drawing,
    const QString &fileName)
{
    QDomDocument document;
    QString error;
    if (!document.setContent(data, true, &error))
        throw LoadingException(QStringLiteral("Error loading XML:\n%1").arg(error));
    const QDomElement root = document.documentElement();
    if (root.nodeName() != QLatin1String("svg"))
        throw LoadingException(
            QStringLiteral("Invalid file format.\nThe root node is '%1' instead of 'svg'")
                .arg(root.nodeName()));

    ParserHelper helper(drawing, names, detectGenerator(data));
    svgparser::ParseContext context(&helper);
    // The reader keeps what a path held before data it cannot read; the user must learn that
    // geometry was dropped, and where. Hidden shapes are no part of the dieline.
    context.onTruncatedPath = [&fileName](
                                  const QDomElement &node, int position, const QString &rest) {
        if (!isVisible(svgparser::elementAttributes(node)))
            return;
        toolbox::logger::warningLine()
            << QStringLiteral("SVG file '%1', line %2: the path data of element '%3' stops at "
                              "position %4 (character '%5'); the rest of that path was dropped")
                   .arg(fileName.isEmpty() ? QStringLiteral("(unnamed)") : fileName)
                   .arg(node.lineNumber())
                   .arg(node.attribute(QStringLiteral("id")))
                   .arg(position)
                   .arg(rest.left(1));
    };
    try {
        svgparser::parseDocument(context, root);
    } catch (const Exception &e) {
        throw LoadingException(e.message());
    }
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
