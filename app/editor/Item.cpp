/*
 * Paints the dieline over the grid and turns each left press into an anchor drag, a crease
 * selection or a pan. Curves, selection and problems are read from the presenter at each use,
 * while painting the labels also records where they landed, and the hit tests read that record, so
 * a label can be hit only after a paint has placed it. createTool tries labels before creases and
 * returns a tool that collects the pointer's movement. The two dragging tools do their last step
 * in the destructor, so dropping the tool is what commits an anchor or clears the selection.
 */
#include "app/editor/Item.h"

#include "app/editor/ITool.h"
#include "app/editor/Presenter.h"
#include "app/model/Curve2d.h"
#include "fold/engine/Problem.h"
#include "translation/translate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

namespace app::editor {

namespace {

// Named apart from QQuickItem's transform origins, which share these names inside the item.
constexpr int kBottom = app::editor::Bottom;
constexpr int kFront = app::editor::Front;
constexpr int kTop = app::editor::Top;
constexpr int kBack = app::editor::Back;

// Room around the dieline for "zoom to fit" and around a problem: 4 cm and 8 cm in points.
constexpr double kFitMargin = 113.386;
constexpr double kProblemMargin = 226.772;
// Pixels around a crease that still hit it.
constexpr double kHitPixels = 2.0;

QString labelText(int location)
{
    switch (location) {
    case kBottom:
        return translate("Editor", "BOTTOM");
    case kFront:
        return translate("Editor", "FRONT");
    case kTop:
        return translate("Editor", "TOP");
    default:
        return translate("Editor", "BACK");
    }
}

// The width is in the painter's current units. Under the model transform that is points, so
// callers divide a pixel width by the zoom. Flat caps keep dashes at their set length, where
// square caps would lengthen each one by the pen width.
QPen pen(const QColor &colour, double width)
{
    QPen result(colour, width);
    result.setCapStyle(Qt::FlatCap);
    result.setJoinStyle(Qt::BevelJoin);
    return result;
}

QPointF toPoint(glm::vec2 point) { return { double(point.x), double(point.y) }; }

// Each segment opens its own subpath, so a gap between two segments stays a gap and no join is
// drawn where they meet.
QPainterPath pathOf(const CubicPath &segments)
{
    QPainterPath path;
    for (const CubicSegment &segment : segments) {
        path.moveTo(toPoint(segment.p0()));
        path.cubicTo(toPoint(segment.p1()), toPoint(segment.p2()), toPoint(segment.p3()));
    }
    return path;
}

glm::vec2 single(const quorvel::Point2 &point) { return glm::vec2(point); }

// A bounding box of single-precision points.
struct sBox
{
    // The bounds start inside out, so the first point sets both corners. The lowest float is
    // -max(); numeric_limits::min() is the smallest positive one and would fail for negative
    // coordinates.
    glm::vec2 min { std::numeric_limits<float>::max() };
    glm::vec2 max { -std::numeric_limits<float>::max() };
    bool empty = true;

    void add(glm::vec2 point)
    {
        min = glm::min(min, point);
        max = glm::max(max, point);
        empty = false;
    }
};

// Moves an anchor: only its label moves during the drag; the anchor is written once, at the
// release. The presenter and the item are guarded: a presenter freed during the drag (the
// element deleted, the selection changed) ends the drag without writing, and so does an element
// that left the document meanwhile (a write there would only take the redo history away).
class PointDraggingTool : public ITool
{
public:
    PointDraggingTool(Presenter *presenter, Item *item, int location, const QPointF &start)
        : m_presenter(presenter)
        , m_item(item)
        , m_location(location)
        , m_startX(start.x())
        , m_startY(start.y())
    { }

    // A zero offset writes nothing, so a plain click on a label selects the anchor without
    // changing the document. With a start of (100, 50) and deltas (3, 0) and (2, -1), the anchor
    // is written as (105, 49).
    ~PointDraggingTool() override
    {
        if (m_presenter && m_presenter->elementInDocument()
            && (m_offsetX != 0.0 || m_offsetY != 0.0)) {
            m_presenter->setAnchorPosition(
                m_location, glm::vec2(float(m_startX + m_offsetX), float(m_startY + m_offsetY)));
        }
        // Runs even when nothing was written, or the label would stay at the dragged position. The
        // call also requests the repaint that shows the label as selected after a mere click.
        if (m_item)
            m_item->setDragPreview(-1, QPointF());
    }

    void drag(glm::vec2 delta) override
    {
        // Offsets add to the anchor's own position, not to the pointer's, so the label keeps its
        // distance from the pointer and doesn't jump at the first move.
        m_offsetX += double(delta.x);
        m_offsetY += double(delta.y);
        if (m_item)
            m_item->setDragPreview(m_location, QPointF(m_startX + m_offsetX, m_startY + m_offsetY));
    }

    Qt::CursorShape cursorShape() const override { return Qt::ClosedHandCursor; }

private:
    QPointer<Presenter> m_presenter;
    QPointer<Item> m_item;
    int m_location;
    double m_startX;
    double m_startY;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
};

// A crease was selected at the press; nothing follows.
class SelectCreaseTool : public ITool
{
public:
    // Ignoring the movement keeps the view still when the pointer slips while a crease is being
    // clicked.
    void drag(glm::vec2) override { }
    Qt::CursorShape cursorShape() const override { return Qt::ArrowCursor; }
};

// Pans the view; a click without any movement clears the selection.
class MoveGridTool : public ITool
{
public:
    MoveGridTool(Presenter *presenter, Item *item)
        : m_presenter(presenter)
        , m_item(item)
    { }

    ~MoveGridTool() override
    {
        // The comparison is with exact zero: even a tiny pan keeps the selection.
        if (glm::length(m_total) != 0.f)
            return;
        if (m_presenter)
            m_presenter->clearSelection();
        // Clearing the selection emits neither of the signals that setPresenter connects to a
        // repaint, so the repaint is requested here.
        if (m_item)
            m_item->update();
    }

    void drag(glm::vec2 delta) override
    {
        if (m_item)
            m_item->pan(double(delta.x), double(delta.y));
        m_total += delta;
    }

    Qt::CursorShape cursorShape() const override { return Qt::ClosedHandCursor; }

private:
    QPointer<Presenter> m_presenter;
    QPointer<Item> m_item;
    glm::vec2 m_total { 0.f, 0.f };
};

} // namespace

Item::Item(QQuickItem *parent)
    : Grid(parent)
{
    m_labelFont.setPointSize(10);
    m_labelFont.setWeight(75);
}

Item::~Item()
{
    // The tools call back into this item: end them while it is still whole.
    releaseTool();
}

Presenter *Item::presenter() const { return m_presenter; }

void Item::setPresenter(Presenter *presenter)
{
    if (m_presenter == presenter)
        return;
    releaseTool();
    // A destroyed presenter already reads as null here, and Qt has dropped its connections by
    // itself.
    if (m_presenter)
        disconnect(m_presenter, nullptr, this, nullptr);
    m_presenter = presenter;
    if (m_presenter) {
        // Only these two signals repaint the item. Selection changes are not among them, so code
        // that changes the selection has to see to the repaint.
        connect(m_presenter, &Presenter::curvesChanged, this, [this] { update(); });
        connect(m_presenter, &Presenter::selectedProblemChanged, this, [this] { update(); });
    }
    emit presenterChanged();
    update();
}

void Item::zoomToFit()
{
    if (!m_presenter)
        return;
    sBox box;
    for (const EditorCurve &curve : m_presenter->curves()) {
        // Control points stand in for the curve: a cubic lies within the hull of its four points,
        // so the box contains it, if sometimes with room to spare.
        for (const CubicSegment &segment : curve.segments) {
            for (glm::vec2 point : { segment.p0(), segment.p1(), segment.p2(), segment.p3() })
                box.add(point);
        }
    }
    // Without a point the box is still inside out and gives no rectangle to fit.
    if (box.empty)
        return;
    // A box from (0, 0) to (500, 300) is fitted as 726.772 by 526.772 points, starting at
    // (-113.386, -113.386).
    fitRect(double(box.min.x) - kFitMargin, double(box.min.y) - kFitMargin,
        double(box.max.x - box.min.x) + 2.0 * kFitMargin,
        double(box.max.y - box.min.y) + 2.0 * kFitMargin);
}

void Item::zoomToSelectedProblem()
{
    if (!m_presenter)
        return;
    const std::shared_ptr<quorvel::Problem> problem = m_presenter->selectedProblemEntry();
    if (!problem)
        return;
    sBox box;
    for (const quorvel::Point2 &point : problem->points)
        box.add(single(point));
    for (const quorvel::Point2 &point : problem->segments)
        box.add(single(point));
    for (const quorvel::CubicSegment &curve : problem->curves) {
        for (const quorvel::Point2 *point :
            { &curve.start, &curve.control1, &curve.control2, &curve.end })
            box.add(single(*point));
    }
    if (box.empty) {
        zoomToFit();
        return;
    }
    // The margin also gives a size to a problem at a single point: its box is 0 by 0, and the
    // fitted rectangle is 453.544 points on each side.
    fitRect(double(box.min.x) - kProblemMargin, double(box.min.y) - kProblemMargin,
        double(box.max.x - box.min.x) + 2.0 * kProblemMargin,
        double(box.max.y - box.min.y) + 2.0 * kProblemMargin);
}

// Answers from the labels of the last paint. The label being dragged is not among them, so it
// isn't found until a paint after the drag.
int Item::hitTestForPoint(QPointF screenPos) const
{
    const AnchorLabel *label = labelAt(inverse().map(screenPos));
    return label ? label->location : -1;
}

QVariantMap Item::points() const
{
    // All four keys are present from the start, so a reader gets false rather than an undefined
    // value for an absent anchor or without a presenter.
    QVariantMap points { { QStringLiteral("bottom"), false }, { QStringLiteral("front"), false },
        { QStringLiteral("top"), false }, { QStringLiteral("back"), false } };
    if (!m_presenter)
        return points;
    for (const EditorAnchor &anchor : m_presenter->anchors()) {
        switch (anchor.location) {
        case kBottom:
            points[QStringLiteral("bottom")] = true;
            break;
        case kFront:
            points[QStringLiteral("front")] = true;
            break;
        case kTop:
            points[QStringLiteral("top")] = true;
            break;
        case kBack:
            points[QStringLiteral("back")] = true;
            break;
        default:
            break;
        }
    }
    return points;
}

void Item::setPoint(int idx, QPointF screenPos)
{
    // The range test relies on kBottom being the lowest location and kBack the highest.
    if (idx < kBottom || idx > kBack || !m_presenter)
        return;
    const QPointF point = inverse().map(screenPos);
    m_presenter->setAnchorPosition(idx, glm::vec2(float(point.x()), float(point.y())));
}

void Item::removePoint(int idx)
{
    if (idx < kBottom || idx > kBack || !m_presenter)
        return;
    m_presenter->removeAnchor(idx);
}

void Item::setDragPreview(int location, const QPointF &position)
{
    // paintLabels compares this with each anchor's location; -1 equals none of them, so every
    // label then returns to its anchor.
    m_dragLocation = location;
    m_dragPosition = position;
    update();
}

// Measures the distance to the polyline through the curve's samples, not to the exact cubic. For a
// = (0, 0), b = (10, 0), p = (5, 1) and a tolerance of 2, both end distances squared are 26, over
// the limit of 4; u is 50 / 100 = 0.5, the offset is (0, 1) and its square 1 is a hit. Fewer than
// two samples never hit.
bool Item::hitTestCrease(const EditorCurve &curve, glm::vec2 p, float tolerance)
{
    if (curve.isCut)
        return false;
    const glm::vec2 grow(tolerance, tolerance);
    const glm::vec2 low = curve.boundsMin - grow;
    const glm::vec2 high = curve.boundsMax + grow;
    // The grown box discards most far points cheaply, before the walk over the samples.
    if (p.x < low.x || p.y < low.y || p.x > high.x || p.y > high.y)
        return false;
    const float tolerance2 = tolerance * tolerance;
    for (size_t i = 1; i < curve.samples.size(); ++i) {
        const glm::vec2 a = curve.samples[i - 1];
        const glm::vec2 b = curve.samples[i];
        const glm::vec2 ap = p - a;
        if (glm::dot(ap, ap) <= tolerance2)
            return true;
        const glm::vec2 bp = p - b;
        if (glm::dot(bp, bp) <= tolerance2)
            return true;
        const glm::vec2 ab = b - a;
        const float length2 = glm::dot(ab, ab);
        // Two equal samples make no segment; their point was tested above.
        if (length2 == 0.f)
            continue;
        const float u = glm::dot(ap, ab) / length2;
        // Outside 0 to 1 the foot of the perpendicular lies beyond an end. The nearest point is
        // then that end, which was tested above.
        if (u >= 0.f && u <= 1.f) {
            const glm::vec2 off = p - (a + u * ab);
            if (glm::dot(off, off) <= tolerance2)
                return true;
        }
    }
    return false;
}

void Item::paint(QPainter *painter)
{
    Grid::paint(painter);
    // Cleared before the presenter is tested, so that no label of a departed presenter can still
    // be hit.
    m_labels.clear();
    if (!m_presenter)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);

    // Any selection hides the problem; it shows again once nothing is selected.
    const bool problemShown = m_presenter->selectedElement() == Presenter::NothingSelected
        && m_presenter->selectedProblemEntry();
    // The problem's lines go under the curves and its markers over the labels, so neither hides
    // the dieline nor gets hidden by it.
    if (problemShown)
        paintProblem(painter);
    paintCurves(painter);
    paintLabels(painter);
    if (problemShown) {
        for (const quorvel::Point2 &point : m_presenter->selectedProblemEntry()->points)
            drawProblemMarker(painter, toPoint(single(point)));
    }
}

bool Item::isInteractiveAt(const QPointF &point) const
{
    // creaseAt uses the presenter without testing it, so this test has to come first.
    if (!m_presenter)
        return false;
    if (labelAt(point))
        return true;
    return m_presenter->selectionEnabled() && creaseAt(point) >= 0;
}

std::shared_ptr<ITool> Item::createTool(const QPointF &point, Qt::KeyboardModifiers modifiers)
{
    if (m_presenter && m_presenter->selectionEnabled()) {
        if (const AnchorLabel *label = labelAt(point)) {
            // Copied out before the selection changes: the label pointer leads into m_labels,
            // which the next paint clears.
            const int location = label->location;
            const QPointF start = label->point;
            m_presenter->selectAnchor(location);
            return std::make_shared<PointDraggingTool>(m_presenter, this, location, start);
        }
        // The index counts the presenter's whole curve list, cuts included, as selectCrease
        // expects.
        const int crease = creaseAt(point);
        if (crease >= 0) {
            auto tool = std::make_shared<SelectCreaseTool>();
            m_presenter->selectCrease(crease, modifiers.testFlag(Qt::ControlModifier));
            // The item isn't connected to the signal of a selection change, so the highlight needs
            // this request.
            update();
            return tool;
        }
    }
    // Also reached without a presenter or while selection is disabled, so the view can still be
    // panned then.
    return std::make_shared<MoveGridTool>(m_presenter, this);
}

void Item::paintProblem(QPainter *painter) const
{
    const std::shared_ptr<quorvel::Problem> problem = m_presenter->selectedProblemEntry();
    painter->setPen(pen(Qt::red, (zoom() > 200.0 ? 4.0 : 3.0) / zoom()));
    painter->setBrush(Qt::NoBrush);
    // Points are taken in pairs, 0-1, 2-3 and so on; five points give two lines and the last is
    // ignored. Writing i + 1 < size keeps an empty list from wrapping the unsigned size around.
    for (size_t i = 0; i + 1 < problem->segments.size(); i += 2) {
        painter->drawLine(
            toPoint(single(problem->segments[i])), toPoint(single(problem->segments[i + 1])));
    }
    for (const quorvel::CubicSegment &curve : problem->curves) {
        QPainterPath path(toPoint(single(curve.start)));
        path.cubicTo(toPoint(single(curve.control1)), toPoint(single(curve.control2)),
            toPoint(single(curve.end)));
        painter->drawPath(path);
    }
}

void Item::paintCurves(QPainter *painter) const
{
    const double z = zoom();
    QColor cutColour(Qt::white);
    cutColour.setAlpha(z > 200.0 ? 200 : 255);
    const QPen cutPen = pen(cutColour, 1.0 / z);

    const double w = z > 200.0 ? 2.0 : 1.0;
    // Dash lengths count in pen widths. Once z / w exceeds 6 they cancel the zoom, leaving dashes
    // of 1/3 point and gaps of 2/3: at zoom 60 that is 20 pen widths of 1/60 point. At lower zooms
    // the floor of 1 holds them at 2 and 4 pixels, where they would otherwise blur together.
    const double dash = std::max(1.0, z / w / 6.0);
    QPen creasePen = pen(Qt::white, w / z);
    creasePen.setDashPattern({ 2.0 * dash, 4.0 * dash });
    // Copied from the crease pen to share its width and dash pattern; only the colour differs.
    QPen selectedCreasePen = creasePen;
    selectedCreasePen.setColor(Qt::black);
    const QPen highlightPen = pen(QColor(0, 255, 0), 3.0 / z);

    const QVector<app::model::Curve2d *> selected = m_presenter->selectedCreases();
    painter->setBrush(Qt::NoBrush);
    for (const EditorCurve &curve : m_presenter->curves()) {
        const QPainterPath path = pathOf(curve.segments);
        if (curve.isCut) {
            painter->strokePath(path, cutPen);
        } else if (curve.store && selected.contains(curve.store.data())) {
            // The solid wide stroke goes first and the black dashes on top, so green shows in the
            // gaps and along the edges.
            painter->strokePath(path, highlightPen);
            painter->strokePath(path, selectedCreasePen);
        } else {
            painter->strokePath(path, creasePen);
        }
    }
}

void Item::paintLabels(QPainter *painter)
{
    if (m_presenter->anchors().isEmpty())
        return;
    const double z = zoom();
    const QPen labelPen = pen(QColor(150, 150, 150), 0.5);
    const QPen selectedLabelPen = pen(QColor(0, 255, 0), 0.5);
    painter->setFont(m_labelFont);
    const QFontMetricsF metrics(m_labelFont);
    for (const EditorAnchor &anchor : m_presenter->anchors()) {
        const QString text = labelText(anchor.location);
        QRectF rect = metrics.tightBoundingRect(text);
        // Adds 2 pixels on each side of the text. The rectangle is then centred on the origin,
        // which the translation below puts on the anchor.
        rect.setSize(rect.size() + QSizeF(4.0, 4.0));
        rect.moveCenter(QPointF(0.0, 0.0));

        const bool dragged = anchor.location == m_dragLocation;
        const QPointF position = dragged ? m_dragPosition : QPointF(anchor.x, anchor.y);
        painter->save();
        painter->setPen(anchor.selected ? selectedLabelPen : labelPen);
        // One unit is one pixel from here on, and the text stands upright.
        painter->scale(1.0, -1.0);
        // After the flip y runs downwards, so the model's y goes in negated.
        painter->translate(position.x(), -position.y());
        painter->scale(1.0 / z, 1.0 / z);
        painter->drawRect(rect);
        painter->drawText(rect, Qt::AlignCenter, text);
        painter->restore();

        // Hit areas are kept in model points, because presses are tested there: a label of 40 by
        // 16 pixels at zoom 2 covers 20 by 8 points.
        if (!dragged) {
            QRectF area(QPointF(), rect.size() / z);
            area.moveCenter(QPointF(anchor.x, anchor.y));
            m_labels.append({ anchor.location, area, QPointF(anchor.x, anchor.y) });
        }
    }
}

// Six rings shrink from a radius of 50 pixels to 10 while turning from thin orange to thicker red,
// around a small cross. For i = 1, c is 0.2 and the radius 50 * 0.8 + 10 * 0.2 = 42. Dividing by
// the zoom keeps the marker the same size on screen.
void Item::drawProblemMarker(QPainter *painter, const QPointF &point) const
{
    const double z = zoom();
    painter->setBrush(Qt::NoBrush);
    for (int i = 0; i <= 5; ++i) {
        const double c = i / 5.0;
        const double radius = (50.0 * (1.0 - c) + 10.0 * c) / z;
        painter->setPen(
            pen(QColor::fromRgbF(1.0, 0.5 * (1.0 - c), 0.0), (0.1 * (1.0 - c) + c) / z));
        painter->drawEllipse(point, radius, radius);
    }
    const double arm = 2.5 / z;
    painter->setPen(pen(Qt::red, 0.55 / z));
    painter->drawLine(point + QPointF(-arm, -arm), point + QPointF(arm, arm));
    painter->drawLine(point + QPointF(-arm, arm), point + QPointF(arm, -arm));
}

int Item::creaseAt(const QPointF &point) const
{
    // The 2 pixels become points here: 0.5 at zoom 4.
    const float tolerance = float(kHitPixels / zoom());
    const glm::vec2 p(float(point.x()), float(point.y()));
    const QVector<EditorCurve> &curves = m_presenter->curves();
    for (int i = 0; i < curves.size(); ++i) {
        if (hitTestCrease(curves[i], p, tolerance))
            return i;
    }
    return -1;
}

// The result points into m_labels and is valid only until the next paint.
const Item::AnchorLabel *Item::labelAt(const QPointF &point) const
{
    for (const AnchorLabel &label : m_labels) {
        if (label.rect.contains(point))
            return &label;
    }
    return nullptr;
}

} // namespace app::editor
