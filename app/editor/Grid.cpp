/*
 * Draws a grid that can be panned and zoomed, and turns pointer input into drags of a tool. The
 * zoom and the offset m_tx, m_ty determine the view; after a change to them, rebuild derives the
 * matrices, the visible area and the grid lines, and update asks for a repaint. paint just reads
 * these results. A press may create a tool, moves feed it distances in model units, and a release
 * or a lost grab drops it.
 */
#include "app/editor/Grid.h"

#include "app/editor/ITool.h"

#include <QCursor>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace app::editor {

namespace {

// Grid steps in display units by b, the pixels per display unit: the first row whose bound b
// exceeds gives the step.
struct sStepRow
{
    double above;
    double step;
};

// The bounds must stay in falling order, as gridStep takes the first one exceeded: b = 10 passes 8
// and gives step 1, b = 1 passes 0.25 and gives step 50.
constexpr sStepRow kSteps[] = { { 8192, 0.005 }, { 1024, 0.025 }, { 128, 0.05 }, { 64, 0.1 },
    { 32, 0.2 }, { 8, 1 }, { 4, 5 }, { 2, 10 }, { 0.25, 50 }, { 0.125, 100 }, { 0.0625, 500 } };
// For b of 0.0625 or less, where no row applies.
constexpr double kLargestStep = 1000;

// In display units. It absorbs rounding in the line values and stays below the smallest step,
// 0.005, so a neighbour of the zero line is not taken for it.
constexpr double kLineTolerance = 0.001;

const QColor kMinorLineColour(0x16, 0x56, 0xA0);
const QColor kMajorLineColour(0x54, 0x83, 0xBB);

} // namespace

Grid::Grid(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // Without this no hover events arrive, and the cursor would not follow the pointer between
    // drags.
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    rebuild();
}

Grid::~Grid() = default;

void Grid::setBackground(const QColor &colour)
{
    if (m_background == colour)
        return;
    m_background = colour;
    emit backgroundChanged();
    update();
}

void Grid::setFlipMouse(bool flip) { m_flipMouse = flip; }

void Grid::setUnitScale(double scale)
{
    // Clamping before the comparison means that a value beyond a limit already reached changes
    // nothing and emits nothing.
    scale = std::clamp(scale, kMinUnitScale, kMaxUnitScale);
    if (m_unitScale == scale)
        return;
    m_unitScale = scale;
    rebuild();
    update();
    emit unitScaleChanged();
}

void Grid::fitRect(double x, double y, double width, double height)
{
    // A rectangle without area has no proportions to fit.
    if (this->width() < 1.0 || this->height() < 1.0 || !(width > 0.0) || !(height > 0.0))
        return;
    // The rectangle is centred along the axis with room to spare. For an item of 200 x 100 and a
    // rectangle of 10 x 10 at x = 0, the aspect is 2, x becomes -5 and the zoom 10, so x from -5
    // to 15 is visible.
    const double aspect = this->width() / this->height();
    if (aspect > width / height)
        x -= (aspect * height - width) / 2.0;
    else
        y -= (width / aspect - height) / 2.0;
    m_zoom
        = std::clamp(std::min(this->height() / height, this->width() / width), kMinZoom, kMaxZoom);
    m_tx = -x;
    m_ty = -y;
    rebuild();
    update();
}

// The distances are in model units, because the offset is applied before the zoom.
void Grid::pan(double dx, double dy)
{
    m_tx += dx;
    m_ty += dy;
    rebuild();
    update();
}

double Grid::gridStep() const
{
    // Pixels per model unit divided by display units per model unit.
    const double b = m_zoom / m_unitScale;
    for (const sStepRow &row : kSteps) {
        if (b > row.above)
            return row.step;
    }
    return kLargestStep;
}

void Grid::releaseTool()
{
    // The tool's end action may repaint or ask about the tool: it is no longer active then.
    std::shared_ptr<ITool> tool = std::move(m_tool);
    tool.reset();
}

void Grid::paint(QPainter *painter)
{
    painter->fillRect(boundingRect(), m_background);
    painter->setTransform(m_transform);

    // One pass per kind, so that major and zero lines are painted over the minor lines they cross.
    for (int kind : { MinorLine, MajorLine, ZeroLine }) {
        // The painter's matrix magnifies the pen too; dividing by the zoom keeps lines half a
        // pixel wide at any zoom.
        QPen pen(kind == MinorLine ? kMinorLineColour : kMajorLineColour, 0.5 / m_zoom);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::BevelJoin);
        painter->setPen(pen);
        for (const GridLine &line : m_xLines) {
            if (line.kind == kind)
                painter->drawLine(QPointF(line.coordinate, m_y0),
                    QPointF(line.coordinate, m_y0 + m_visibleHeight));
        }
        for (const GridLine &line : m_yLines) {
            if (line.kind == kind)
                painter->drawLine(QPointF(m_x0, line.coordinate),
                    QPointF(m_x0 + m_visibleWidth, line.coordinate));
        }
    }
}

bool Grid::isInteractiveAt(const QPointF &) const { return false; }

void Grid::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
    // The matrix and the lines depend on the item's size and not on its position.
    if (newGeometry.size() != oldGeometry.size())
        rebuild();
}

void Grid::mousePressEvent(QMouseEvent *event)
{
    forceActiveFocus(Qt::MouseFocusReason);
    if (m_tool)
        return;
    // Kept in item pixels with y upwards, while the tool is created with the model position.
    m_lastPointer = flipped(event->localPos());
    m_tool = createTool(m_inverse.map(event->localPos()), event->modifiers());
    if (m_tool)
        setCursor(m_tool->cursorShape());
}

void Grid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tool)
        return;
    const QPointF position = flipped(event->localPos());
    // 20 pixels at zoom 4 are 5 model units. As the last position is held in pixels, a drag that
    // moves the view does not distort the next distance.
    const QPointF delta = (position - m_lastPointer) / m_zoom;
    m_lastPointer = position;
    m_tool->drag(glm::vec2(float(delta.x()), float(delta.y())));
}

void Grid::mouseReleaseEvent(QMouseEvent *event)
{
    releaseTool();
    applyCursorRule(event->localPos());
}

void Grid::mouseUngrabEvent()
{
    // Another item or a popup took the pointer: no release will come, so the drag ends here
    // rather than leaving a tool that would swallow every later press.
    releaseTool();
}

void Grid::hoverMoveEvent(QHoverEvent *event)
{
    // During a drag the tool's own cursor stays.
    if (!m_tool)
        applyCursorRule(event->posF());
}

void Grid::wheelEvent(QWheelEvent *event)
{
    // Qt reports 120 units for a usual wheel notch; finer devices give fractions of a step.
    float steps = float(event->angleDelta().y()) / 120.f;
    if (m_flipMouse)
        steps = -steps;
    const double factor = std::pow(1.03, double(std::abs(steps)));
    const double zoom
        = std::clamp(steps >= 0.f ? m_zoom * factor : m_zoom / factor, kMinZoom, kMaxZoom);
    // At a zoom limit, or without vertical movement, the event is ignored so that a parent item
    // can use it.
    if (zoom == m_zoom) {
        event->ignore();
        return;
    }
    // The model point under the pointer stays where it is.
    const QPointF s = flipped(event->position());
    // A screen position is (model + offset)·zoom, so the offset must change by s/new - s/old. With
    // s = 100 and the zoom going from 1 to 2 it changes by -50, and model 100 stays at (100 -
    // 50)·2 = 100. m_zoom must keep its old value until both lines are done.
    m_tx += s.x() / zoom - s.x() / m_zoom;
    m_ty += s.y() / zoom - s.y() / m_zoom;
    m_zoom = zoom;
    rebuild();
    update();
    applyCursorRule(event->position());
}

void Grid::rebuild()
{
    // The order matters: the grid lines are computed from the origin and extent that
    // updateTransform sets.
    updateTransform();
    rebuildGrid();
}

void Grid::updateTransform()
{
    QTransform transform;
    // The calls act on a point from last to first: offset, zoom, y flip, then a shift down by the
    // height. Model y thus grows upwards from the lower edge.
    transform.translate(0.0, height());
    transform.scale(1.0, -1.0);
    transform.scale(m_zoom, m_zoom);
    transform.translate(m_tx, m_ty);
    m_transform = transform;
    m_inverse = transform.inverted();
    // The model point at the item's lower left corner.
    m_x0 = -m_tx;
    m_y0 = -m_ty;
    m_visibleWidth = width() / m_zoom;
    m_visibleHeight = height() / m_zoom;
}

void Grid::rebuildGrid()
{
    m_xLines = linesFrom(m_x0, m_visibleWidth, true);
    m_yLines = linesFrom(m_y0, m_visibleHeight, false);
    emit gridChanged();
}

QVector<Grid::GridLine> Grid::linesFrom(double start, double extent, bool vertical) const
{
    const double step = gridStep();
    const double g = start * m_unitScale;
    // The multiple of the step nearest to the start, on either side of it: with step 5, a start of
    // 12 gives 10 and 13 gives 15.
    const double first = g - std::remainder(g, step);
    const int n = int(extent * m_unitScale / step);
    QVector<GridLine> lines;
    if (n < -2)
        return lines;
    lines.reserve(n + 3);
    // The surplus lines make sure that the far edge is reached wherever the first line fell. An
    // extent of 20 with step 5 gives n = 4 and 7 lines.
    for (int i = 0; i <= n + 2; ++i) {
        // Multiplying instead of adding up keeps rounding errors from growing along the grid.
        const double v = first + i * step;
        const double coordinate = v / m_unitScale;
        int kind = MinorLine;
        if (std::abs(v) < kLineTolerance) {
            kind = ZeroLine;
        } else {
            // Every fifth multiple of the step is major: with step 10, 50 leaves 0 and is major,
            // while 30 leaves 20 and stays minor.
            const double r = std::abs(std::remainder(v, 5.0 * step));
            if (r < kLineTolerance || std::abs(r - 5.0 * step) < kLineTolerance)
                kind = MajorLine;
        }
        // The same mapping as m_transform, worked out for the one axis that this line needs.
        const double screen
            = vertical ? (coordinate + m_tx) * m_zoom : height() - (coordinate + m_ty) * m_zoom;
        lines.append({ coordinate, kind, v, screen });
    }
    return lines;
}

QPointF Grid::flipped(const QPointF &position) const
{
    return { position.x(), height() - position.y() };
}

void Grid::applyCursorRule(const QPointF &position)
{
    // Takes the position as delivered, not flipped, since m_inverse already undoes the y flip.
    setCursor(isInteractiveAt(m_inverse.map(position)) ? Qt::ArrowCursor : Qt::OpenHandCursor);
}

} // namespace app::editor
