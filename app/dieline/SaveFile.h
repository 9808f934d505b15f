#pragma once

#include <QByteArray>
#include <QString>

namespace app::dieline {

enum class eSaveOutcome { Saved, OpenFailed, WriteFailed };

// Replaces the file at `path` with `bytes` through the checked replacement of every user file
// (toolbox::qt::files::ReplacementFile): a failed save, a full disk among other causes, leaves
// the old file whole. The folder is not created; a file without write permission is not
// replaced. On failure `reason` (when given) gets the system's explanation. Any thread.
eSaveOutcome saveFileAtomically(
    const QString &path, const QByteArray &bytes, QString *reason = nullptr);

} // namespace app::dieline
