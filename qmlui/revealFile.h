#pragma once

#include "qmlui/openExternally.h"

#include <QString>

namespace ui {

// Shows the file selected in the desktop's file manager: the freedesktop.org call
// org.freedesktop.FileManager1.ShowItems on the session bus, with the file's URL as the one
// item. When no file manager answers, the folder opens instead (the path itself when it is a
// folder, else the folder holding it), through openExternally with `failure`, `context` and
// `showFailure`. The path only ever travels as one encoded URL, so no character in it can change
// what runs. Blocks until the file manager answered (5 s at most). GUI thread.
void revealFile(const QString &path, const QString &failure, const QObject *context,
    OpenFailureBox showFailure);

} // namespace ui
