/*
 * Registers two pointer types under their fully qualified names, once per process.
 */
#include "toolbox/qt/ui/registerMetaTypes.h"

#include "toolbox/qt/ui/LongOperation.h"
#include "toolbox/qt/ui/OperationResult.h"

#include <QMetaType>

namespace toolbox::qt::ui {

void registerMetaTypes()
{
    // A function-local static is initialised once, so the lambda runs on the first call only.
    static const bool registered = [] {
        qRegisterMetaType<OperationResult *>("toolbox::qt::ui::OperationResult*");
        qRegisterMetaType<LongOperation *>("toolbox::qt::ui::LongOperation*");
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace toolbox::qt::ui
