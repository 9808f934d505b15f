#pragma once

#include <QObject>

namespace app::renderer {

// The user's manipulation tool for the selected element in the preview: 0 selection only,
// 1 translation, 2 rotation (the control gizmo reads the mode as bits), and whether the tool
// follows the element's own axes. QML and the menus write it; the preview manager reads it for
// every frame. Every change asks the preview to redraw. Owned by the application controller;
// GUI thread.
class GizmoController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool localSpace READ localSpace WRITE setLocalSpace NOTIFY localSpaceChanged)

public:
    GizmoController() = default;

    Q_INVOKABLE int mode() const { return m_mode; }
    Q_INVOKABLE void setMode(int mode);
    Q_INVOKABLE bool localSpace() const { return m_localSpace; }
    Q_INVOKABLE void setLocalSpace(bool flag);

signals:
    void modeChanged();
    void localSpaceChanged();

private:
    bool m_localSpace = false;
    int m_mode = 0;
};

} // namespace app::renderer
