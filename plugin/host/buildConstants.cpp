// Compiled for each build with its label and host major version.
#include "plugin/BuildConstants.h"

#if !defined(QV_PLUGIN_LABEL) || !defined(QV_PLUGIN_HOST_MAJOR)
#error "A plug-in build defines QV_PLUGIN_LABEL and QV_PLUGIN_HOST_MAJOR"
#endif

namespace plugin::build {

const char *label() { return QV_PLUGIN_LABEL; }

int hostMajorVersion() { return QV_PLUGIN_HOST_MAJOR; }

} // namespace plugin::build
