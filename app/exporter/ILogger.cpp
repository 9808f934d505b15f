/*
 * Anchors the logger interface's virtual destructor in one translation unit.
 */
#include "app/exporter/ILogger.h"

namespace app::exporter {

ILogger::~ILogger() = default;

} // namespace app::exporter
