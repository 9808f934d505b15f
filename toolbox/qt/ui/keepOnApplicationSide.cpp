/*
 * Sets explicit C++ ownership, which the engine respects instead of inferring its own.
 */
#include "toolbox/qt/ui/keepOnApplicationSide.h"

#include <QQmlEngine>

namespace toolbox::qt::ui {

void keepOnApplicationSide(QObject *object)
{
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
}

} // namespace toolbox::qt::ui
