/*
 * Draws tick marks and value labels along a 2D editor from the grid lines its master holds. A
 * setter that changes something stores the value, emits its signal and asks for a repaint, and
 * paint then reads the master's lines afresh. Without a master only the background is painted.
 */
#include "app/editor/Ruler.h"

#include "app/editor/Item.h"

#include <QPainter>

#include <cmath>

namespace app::editor {

namespace {

const QColor kTickColour(0x54, 0x83, 0xBB);

} // namespace

Ruler::Ruler(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    m_font.setPointSize(9);
}

Ruler::~Ruler() = default;

void Ruler::setVertical(bool vertical)
{
    if (m_vertical == vertical)
        return;
    m_vertical = vertical;
    emit verticalChanged();
    update();
}

void Ruler::setBackground(const QColor &colour)
{
    if (m_background == colour)
        return;
    m_background = colour;
    emit backgroundChanged();
    update();
}

void Ruler::setMaster(Item *master)
{
    if (m_master == master)
        return;
    // Otherwise the old master would go on repainting this ruler. A destroyed master reads as null
    // here, and Qt has already dropped its connection.
    if (m_master)
        disconnect(m_master, &Grid::gridChanged, this, nullptr);
    m_master = master;
    if (m_master)
        connect(m_master, &Grid::gridChanged, this, [this] { update(); });
    emit masterChanged();
    update();
}

QString Ruler::formatLabel(double value)
{
    if (std::abs(value) < 0.00001)
        return QStringLiteral("0");
    QString text = QString::number(value, 'f', 3);
    if (!text.contains(QLatin1Char('.')))
        return text;
    // 12.500 becomes 12.5 and 3.000 becomes 3. Stopping at the point keeps the zeros before it, so
    // 100.000 gives 100, not 1.
    while (!text.isEmpty()) {
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
            break;
        }
        if (!text.endsWith(QLatin1Char('0')))
            break;
        text.chop(1);
    }
    return text.isEmpty() ? QStringLiteral("???") : text;
}

void Ruler::paint(QPainter *painter)
{
    painter->fillRect(boundingRect(), m_background);
    if (!m_master)
        return;

    // The ruler's thickness. Ticks fill its last tenth: 20 gives ticks from 18 to 20.
    const double e = m_vertical ? width() : height();
    const QVector<Grid::GridLine> &lines = m_vertical ? m_master->yLines() : m_master->xLines();

    painter->setPen(QPen(kTickColour, 0.5));
    for (const Grid::GridLine &line : lines) {
        if (line.kind == Grid::MinorLine)
            continue;
        if (m_vertical)
            painter->drawLine(QPointF(0.9 * e, line.screen), QPointF(e, line.screen));
        else
            painter->drawLine(QPointF(line.screen, 0.9 * e), QPointF(line.screen, e));
    }

    painter->setPen(Qt::white);
    painter->setFont(m_font);
    if (m_vertical) {
        // Labels read upwards.
        painter->translate(0.0, height());
        painter->rotate(270.0);
    }
    for (const Grid::GridLine &line : lines) {
        if (line.kind == Grid::MinorLine)
            continue;
        // After the turn x runs upwards from the bottom, so with a height of 400 a line at 100 has
        // p = 300 and is drawn level with its tick.
        const double p = m_vertical ? height() - line.screen : line.screen;
        painter->drawText(
            QRectF(p - 50.0, 0.0, 100.0, e), Qt::AlignCenter, formatLabel(line.value));
    }
}

} // namespace app::editor
