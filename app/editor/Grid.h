#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QTransform>
#include <QVector>

#include <memory>

namespace app::editor {

class ITool;

// The base of the 2D dieline editor's canvas: the view over a model plane measured in points
// with y up (zoom in pixels per point, pan as a model offset), the background and a grid in
// display units, wheel zoom around the pointer, and the tool that a left-button press starts
// and its release ends. Subclasses paint the content over the grid and choose the tools. GUI
// thread; paint runs while the GUI thread is blocked in the scene graph's synchronisation.
class Grid : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(bool flipMouse READ flipMouse WRITE setFlipMouse)
    Q_PROPERTY(double unitScale READ unitScale WRITE setUnitScale NOTIFY unitScaleChanged)

public:
    static constexpr double kMinZoom = double(0.01f);
    static constexpr double kMaxZoom = 1000.0;
    static constexpr double kMinUnitScale = 0.001;
    static constexpr double kMaxUnitScale = 1000.0;

    enum eLineKind { ZeroLine = 0, MajorLine = 1, MinorLine = 2 };

    struct GridLine
    {
        double coordinate; // model points
        int kind; // eLineKind
        double value; // display units
        double screen; // item pixels
    };

    explicit Grid(QQuickItem *parent = nullptr);
    ~Grid() override;

    QColor background() const { return m_background; }
    void setBackground(const QColor &colour);
    bool flipMouse() const { return m_flipMouse; }
    void setFlipMouse(bool flip);
    // Display units per point, clamped to [0.001, 1000].
    double unitScale() const { return m_unitScale; }
    void setUnitScale(double scale);

    // Pixels per point.
    double zoom() const { return m_zoom; }
    double panX() const { return m_tx; }
    double panY() const { return m_ty; }
    // Model points to item pixels, and back.
    const QTransform &transform() const { return m_transform; }
    const QTransform &inverse() const { return m_inverse; }
    // The visible part of the model, in points.
    QRectF visibleRect() const { return { m_x0, m_y0, m_visibleWidth, m_visibleHeight }; }
    const QVector<GridLine> &xLines() const { return m_xLines; }
    const QVector<GridLine> &yLines() const { return m_yLines; }

    // Zooms and pans so that the model rectangle (points) fills the view, centred in the
    // direction where the view has room to spare.
    void fitRect(double x, double y, double width, double height);
    // Adds a model offset (points) to the pan.
    void pan(double dx, double dy);
    // The grid step in display units for the current zoom and unit scale.
    double gridStep() const;
    // Ends the active tool, which does its end action.
    void releaseTool();

    void paint(QPainter *painter) override;
    // Whether a press at the model point would select something (arrow cursor) rather than pan.
    virtual bool isInteractiveAt(const QPointF &point) const;
    // The tool for a left-button press at the model point.
    virtual std::shared_ptr<ITool> createTool(const QPointF &point, Qt::KeyboardModifiers modifiers)
        = 0;

signals:
    void backgroundChanged();
    void gridChanged();
    void unitScaleChanged();

protected:
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void rebuild();
    void updateTransform();
    void rebuildGrid();
    QVector<GridLine> linesFrom(double start, double extent, bool vertical) const;
    // The pointer position as (x, H - y).
    QPointF flipped(const QPointF &position) const;
    void applyCursorRule(const QPointF &position);

    QColor m_background = Qt::white;
    bool m_flipMouse = false;
    double m_unitScale = 1.0;
    double m_zoom = 1.0;
    double m_tx = 100.0;
    double m_ty = 50.0;
    double m_x0 = -100.0;
    double m_y0 = -50.0;
    double m_visibleWidth = 0.0;
    double m_visibleHeight = 0.0;
    QTransform m_transform;
    QTransform m_inverse;
    QVector<GridLine> m_xLines;
    QVector<GridLine> m_yLines;
    QPointF m_lastPointer;
    std::shared_ptr<ITool> m_tool;
};

} // namespace app::editor
