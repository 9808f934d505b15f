#pragma once

#include "app/model/Camera.h"

#include <QColor>

namespace app::model {

// How the project's 3D view looks (grid, background gradient) and its orbit camera. The
// camera is saved but its moves are not recorded for undo. Two view switches are plain
// members, neither saved nor undoable. Owned by the root model; GUI thread.
class SceneParams : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(bool drawGrid READ drawGrid WRITE set_drawGrid NOTIFY drawGridChanged)
    Q_PROPERTY(app::model::Camera *camera READ camera NOTIFY cameraChanged)
    Q_PROPERTY(QColor backgroundFrom READ backgroundFrom WRITE set_backgroundFrom NOTIFY
            backgroundFromChanged)
    Q_PROPERTY(
        QColor backgroundTo READ backgroundTo WRITE set_backgroundTo NOTIFY backgroundToChanged)
    Q_PROPERTY(
        bool schematicMode READ schematicMode WRITE set_schematicMode NOTIFY schematicModeChanged)
    Q_PROPERTY(
        bool showDieline3D READ showDieline3D WRITE set_showDieline3D NOTIFY showDieline3DChanged)

public:
    Q_INVOKABLE explicit SceneParams(toolbox::qt::model::Document *doc);
    ~SceneParams() override;

    bool drawGrid() const;
    void set_drawGrid(bool draw);
    Camera *camera() const;
    QColor backgroundFrom() const;
    void set_backgroundFrom(const QColor &colour);
    QColor backgroundTo() const;
    void set_backgroundTo(const QColor &colour);

    bool schematicMode() const { return m_schematicMode; }
    void set_schematicMode(bool on);
    bool showDieline3D() const { return m_showDieline3D; }
    void set_showDieline3D(bool on);

signals:
    void drawGridChanged();
    void cameraChanged();
    void backgroundFromChanged();
    void backgroundToChanged();
    void schematicModeChanged();
    void showDieline3DChanged();

private:
    bool m_schematicMode = false;
    bool m_showDieline3D = false;
};

using SceneParamsPtr = std::shared_ptr<SceneParams>;
using SceneParamsConstPtr = std::shared_ptr<const SceneParams>;

} // namespace app::model
