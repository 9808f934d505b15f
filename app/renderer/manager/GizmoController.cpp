/*
 * Stores the tool's mode and axis choice; each setter ignores a value it already holds, and
 * otherwise stores it before notifying, so a listener that reads back sees the new value.
 */
#include "app/renderer/manager/GizmoController.h"

#include "app/common/MessageDispatcher.h"

namespace app::renderer {

void GizmoController::setMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged();
    MessageDispatcher::instance()->send(
        QString::fromLatin1(Quorvel::kPreviewUdate), static_cast<QObject *>(this));
}

void GizmoController::setLocalSpace(bool flag)
{
    if (flag == m_localSpace)
        return;
    m_localSpace = flag;
    emit localSpaceChanged();
    MessageDispatcher::instance()->send(
        QString::fromLatin1(Quorvel::kPreviewUdate), static_cast<QObject *>(this));
}

} // namespace app::renderer
