#pragma once

#include <QString>

// The crash handler of the program and the report shown after a crash. A crash writes a dump
// into the dump folder and starts the program again with "--crashdump=<folder>/<id>.dmp"; that
// run shows the report (crash-report mode) and names the files to send to the maker.
namespace BreakpadLib {

// Arms the crash handler once. A relative `name` is a folder inside the temporary folder, an
// absolute one is the dump folder itself. False when the handler was armed before (then nothing
// happens). Main thread; after the log file was chosen, since every dump names it.
bool SetupHandler(const QString &name);

// The report of the restarted program: copies the crashed run's log beside the dump as
// "<id>_log.txt" (an existing copy is kept), opens the dump's folder in the file manager and
// shows the "Fatal Error" box naming the dump and the copy; returns when the box was closed.
// Without a widget application (the report run found no display) the same texts go to
// standard error instead of the folder and the box.
// The crashed run's log is the one the dump names when that lies in the dump's folder, else
// `logFileName` there. GUI thread.
void ShowErrorMessage(const QString &dumpPath, const QString &applicationName,
    const QString &logFileName, const QString &supportAddress);

} // namespace BreakpadLib
