#pragma once

#include "app/editor/Grid.h"

#include <QFont>
#include <QPointer>
#include <QVariantMap>

#include <glm/vec2.hpp>

namespace app::editor {

class Presenter;
struct EditorCurve;

// The 2D dieline editor's canvas, QML type "DielineEditorItem": over the view's grid it paints
// what its presenter holds (cuts, dashed creases, the selection, anchor labels, the selected
// problem), offers the zoom, hit-test and anchor operations of the editor page, and chooses
// the tool of each press: an anchor drag, a crease selection or a pan. Model coordinates are
// points with y up, screen positions item pixels. GUI thread; paint runs while the GUI thread
// is blocked in the scene graph's synchronisation.
class Item : public Grid
{
    Q_OBJECT
    Q_PROPERTY(
        app::editor::Presenter *presenter READ presenter WRITE setPresenter NOTIFY presenterChanged)

public:
    // Where an anchor label was painted.
    struct AnchorLabel
    {
        int location; // DielineAnchorLocation
        QRectF rect; // model points
        QPointF point; // the anchor, model points
    };

    explicit Item(QQuickItem *parent = nullptr);
    ~Item() override;

    // Not owned; null once the presenter is destroyed.
    Presenter *presenter() const;
    // Ends the active tool first, so a drag is committed to the presenter it started with.
    void setPresenter(Presenter *presenter);

    // Fits every control point of the dieline into the view, with 4 cm to spare.
    Q_INVOKABLE void zoomToFit();
    // Fits the selected problem into the view, with 8 cm to spare; a problem without points
    // fits the whole dieline.
    Q_INVOKABLE void zoomToSelectedProblem();
    // The location of the anchor label at the position, -1 for none.
    Q_INVOKABLE int hitTestForPoint(QPointF screenPos) const;
    // {"bottom", "front", "top", "back"}: whether that anchor exists.
    Q_INVOKABLE QVariantMap points() const;
    // Moves or creates anchor `idx` (0 to 3) at the position.
    Q_INVOKABLE void setPoint(int idx, QPointF screenPos);
    Q_INVOKABLE void removePoint(int idx);

    // Paints the label of anchor `location` at `position` (model points) while it is dragged;
    // -1 ends the preview.
    void setDragPreview(int location, const QPointF &position);
    // Whether p lies within `tolerance` points of the crease (never of a cut).
    static bool hitTestCrease(const EditorCurve &curve, glm::vec2 p, float tolerance);
    // The anchor labels of the last paint.
    const QVector<AnchorLabel> &labels() const { return m_labels; }

    void paint(QPainter *painter) override;
    bool isInteractiveAt(const QPointF &point) const override;
    std::shared_ptr<ITool> createTool(
        const QPointF &point, Qt::KeyboardModifiers modifiers) override;

signals:
    void presenterChanged();

private:
    void paintProblem(QPainter *painter) const;
    void paintCurves(QPainter *painter) const;
    void paintLabels(QPainter *painter);
    void drawProblemMarker(QPainter *painter, const QPointF &point) const;
    // The index of the first crease within 2 pixels of the point, -1 for none.
    int creaseAt(const QPointF &point) const;
    const AnchorLabel *labelAt(const QPointF &point) const;

    // Guarded: QML owns the presenter and may free it while this item still shows it.
    QPointer<Presenter> m_presenter;
    QFont m_labelFont;
    QVector<AnchorLabel> m_labels;
    int m_dragLocation = -1;
    QPointF m_dragPosition;
};

} // namespace app::editor
