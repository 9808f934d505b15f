#pragma once

#include <QString>

namespace toolbox::qt::files {

// Makes the folder `path` with every missing folder above it, as QDir::mkpath does, but says
// which folder could not be made and why: throws WriteError (CreateFolder) naming the first
// folder the system refused (a read-only disk, a file of the same name in the way) with the
// system's reason. An existing folder is no error. Any thread.
void makeFolders(const QString &path);

} // namespace toolbox::qt::files
