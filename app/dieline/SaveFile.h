#pragma once

#include <QByteArray>
#include <QString>

namespace app::dieline {

// Replaces the file at `path` with `bytes` through the checked replacement of every user file
// (toolbox::qt::files::ReplacementFile): a failed save, a full disk among other causes, leaves
// the old file whole. The folder is not created; a file without write permission is not
// replaced. Throws toolbox::qt::files::WriteError, whose message names the file and the
// system's reason. Any thread.
void saveFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace app::dieline
