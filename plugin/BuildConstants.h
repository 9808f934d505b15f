#pragma once

// The constants of one plug-in build, given by its CMake target: the host's name as the
// build spells it and the host major version it runs on.
#if !defined(QV_PLUGIN_LABEL) || !defined(QV_PLUGIN_HOST_MAJOR)
#error "A plug-in build defines QV_PLUGIN_LABEL and QV_PLUGIN_HOST_MAJOR"
#endif

namespace plugin::build {

constexpr const char *kLabel = QV_PLUGIN_LABEL;
constexpr int kHostMajorVersion = QV_PLUGIN_HOST_MAJOR;

// The plug-in's own version, the one Quorvel's handshake asks for.
constexpr int kVersionMajor = 3;
constexpr int kVersionMinor = 4;
constexpr int kVersionRevision = 4;

} // namespace plugin::build
