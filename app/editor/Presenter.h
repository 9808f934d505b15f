#pragma once

#include "app/editor/CubicPath.h"
#include "app/model/Curve2d.h"
#include "app/model/QuorvelElementMeta.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace quorvel {
struct Problem;
}
namespace toolbox::qt {
class KeyPathListener;
}
namespace toolbox::qt::model {
class PathListener;
}
namespace app::model {
class Anchor;
class DieDrawing;
class Layer2d;
class QuorvelElement;
} // namespace app::model

namespace app::editor {

// Which anchor of a dieline an editor operation means; the editor page's context menu uses
// the same numbers.
enum DielineAnchorLocation { Bottom = 0, Front = 1, Top = 2, Back = 3 };

// One cut or crease as the editor draws and hit-tests it.
struct EditorCurve
{
    static constexpr int kSamples = 64;

    CubicPath segments; // points
    bool isCut = false;
    // Null once the store is destroyed.
    QPointer<app::model::Curve2d> store;
    glm::vec2 boundsMin { std::numeric_limits<float>::max(), std::numeric_limits<float>::max() };
    glm::vec2 boundsMax { -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max() };
    // evaluatePath at t = i / 63, i = 0..63.
    std::vector<glm::vec2> samples;
};

// One anchor that exists in the dieline.
struct EditorAnchor
{
    int location = Bottom; // DielineAnchorLocation
    double x = 0.0; // points
    double y = 0.0;
    QString parameters;
    bool selected = false;
};

// The model side of the 2D dieline editor for one element: the dieline's cuts and creases as
// editor curves, its anchors, its fold problems for QML, the editor's selection (creases, one
// anchor or nothing, and a problem), and the user's edits of creases and anchors as undoable
// document changes. Three listeners keep it in step with the element until `shutdown`. Made by
// the controller for QML without a parent (QML owns it); GUI thread.
class Presenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(app::model::QuorvelGeometryStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(QVariantList problems READ problems NOTIFY problemsChanged)
    Q_PROPERTY(int selectedProblem READ selectedProblem WRITE setSelectedProblem NOTIFY
            selectedProblemChanged)
    Q_PROPERTY(int selectedElement READ selectedElement NOTIFY selectedElementChanged)
    Q_PROPERTY(double selectedCreaseAngle READ selectedCreaseAngle WRITE setSelectedCreaseAngle
            NOTIFY selectedCreaseAngleChanged)
    Q_PROPERTY(QString selectedCreaseName READ selectedCreaseName WRITE setSelectedCreaseName NOTIFY
            selectedCreaseNameChanged)
    Q_PROPERTY(QString selectedCreaseAnimation READ selectedCreaseAnimation WRITE
            setSelectedCreaseAnimation NOTIFY selectedCreaseAnimationChanged)
    Q_PROPERTY(QString selectedAnchorParameters READ selectedAnchorParameters WRITE
            setSelectedAnchorParameters NOTIFY selectedAnchorParametersChanged)

public:
    // What is selected: selectedElement.
    enum eSelection { NothingSelected = 0, CreasesSelected = 1, AnchorSelected = 2 };

    explicit Presenter(app::model::QuorvelElement &element);
    ~Presenter() override;

    app::model::QuorvelGeometryStatus status() const;
    // One map per problem: "severity" (1 warning, 2 error), "title", "text", "link".
    QVariantList problems() const;
    int selectedProblem() const { return m_selectedProblem; }
    // No range check: an index outside the list selects no problem.
    void setSelectedProblem(int index);
    int selectedElement() const { return m_selectedElement; }
    // NaN when no crease is selected or the selected ones differ.
    double selectedCreaseAngle() const { return m_selectedCreaseAngle; }
    // The setters change every selected crease as one undo step, and only while creases are
    // selected.
    void setSelectedCreaseAngle(double degrees);
    QString selectedCreaseName() const { return m_selectedCreaseName; }
    void setSelectedCreaseName(const QString &name);
    QString selectedCreaseAnimation() const { return m_selectedCreaseAnimation; }
    void setSelectedCreaseAnimation(const QString &animation);
    QString selectedAnchorParameters() const;
    void setSelectedAnchorParameters(const QString &parameters);

    // Stops following the element; the presenter still answers reads.
    Q_INVOKABLE void shutdown();
    // Both false while the element is being folded.
    Q_INVOKABLE bool menuEnabled() const;
    Q_INVOKABLE bool selectionEnabled() const;

    // Every cut, then every crease.
    const QVector<EditorCurve> &curves() const { return m_curves; }
    // The existing anchors in the order Bottom, Top, Front, Back.
    const QVector<EditorAnchor> &anchors() const { return m_anchors; }
    // The selected crease stores that still exist, in selection order.
    QVector<app::model::Curve2d *> selectedCreases() const;
    // The selected problem, or null.
    std::shared_ptr<quorvel::Problem> selectedProblemEntry() const;

    void clearSelection();
    void selectAnchor(int location);
    // Selects the crease curves[curveIndex], or adds it to the selection.
    void selectCrease(int curveIndex, bool add);
    // False once the element has left the document's tree (deleted, or its creation undone).
    bool elementInDocument() const;
    // Moves the anchor to `point` (points), creating it when the dieline has none there.
    void setAnchorPosition(int location, glm::vec2 point);
    void removeAnchor(int location);

signals:
    void problemsChanged();
    void selectedProblemChanged();
    void curvesChanged();
    void newDielineReceived();
    void statusChanged();
    void selectedElementChanged();
    void selectedCreaseAngleChanged();
    void selectedCreaseNameChanged();
    void selectedCreaseAnimationChanged();
    void selectedAnchorParametersChanged();

private:
    void onStatusChanged();
    void onDielineReplaced();
    void onDielineEdited();
    void rebuildCurves();
    void rebuildAnchors();
    void rebuildProblems();
    void refreshCreaseValues();
    void setSelectedElement(int selection);
    // A rebuild of everything once the current change of the model is over, when the dieline's
    // layers are no longer those the curves were made from.
    void scheduleReplacementCheck();
    bool layersReplaced() const;
    // Applies `write` to every selected crease, as one undo step.
    void writeCreases(const std::function<void(app::model::Curve2d &)> &write);
    // Changes (`change` given) or removes the anchor of `location`.
    void modifyAnchor(
        int location, const std::function<void(app::model::Anchor &)> &change = nullptr);
    std::shared_ptr<app::model::DieDrawing> dielineStore() const;

    std::shared_ptr<app::model::QuorvelElement> m_element;
    QList<QPointer<app::model::Curve2d>> m_selectedCreases;
    double m_selectedCreaseAngle = std::numeric_limits<double>::quiet_NaN();
    QString m_selectedCreaseName;
    QString m_selectedCreaseAnimation;
    QVector<EditorCurve> m_curves;
    QVector<EditorAnchor> m_anchors;
    std::vector<std::shared_ptr<quorvel::Problem>> m_problems;
    std::shared_ptr<toolbox::qt::KeyPathListener> m_statusListener;
    std::shared_ptr<toolbox::qt::model::PathListener> m_dielineEditsListener;
    std::shared_ptr<toolbox::qt::model::PathListener> m_dielineListener;
    int m_selectedElement = NothingSelected;
    int m_selectedProblem = -1;
    // The layers the curves were made from.
    std::weak_ptr<app::model::Layer2d> m_builtCuts;
    std::weak_ptr<app::model::Layer2d> m_builtFolds;
    bool m_replacementScheduled = false;
};

} // namespace app::editor
