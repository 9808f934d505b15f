#pragma once

#include "toolbox/qt/ui/OperationResult.h"

namespace aux {

// The outcome of an operation handed to QML: the same object the long operations report.
using Result = toolbox::qt::ui::OperationResult;

} // namespace aux
