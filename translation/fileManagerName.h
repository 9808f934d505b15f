#pragma once

#include <QString>

namespace translation {

// The name of the desktop's default file manager: the "Name" of the application that the
// freedesktop.org MIME associations (mimeapps.list in the configuration and data folders,
// desktop-specific lists first) make the default for folders; empty when none is known.
// GUI thread.
QString desktopFileManagerName();

} // namespace translation
