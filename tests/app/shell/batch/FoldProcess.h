#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace qv::test {

// `quorvel --fold` run as a process, the way a build server runs it: no display, no platform
// chosen.
struct sFoldRun
{
    int exitCode = -1000; // a run that did not end normally within two minutes
    QString out; // standard output and error together
};

// An empty working folder for a fold, `relative` inside the test's private folder: what an
// earlier run of the case left there is gone.
QString freshFoldFolder(const QString &relative);

// The environment of this process without a display or a platform chosen.
QProcessEnvironment foldEnvironment();

// `quorvel --fold` with `arguments` in `workingFolder`. With `addressSpace` set, the program runs
// under that bound of its address space (prlimit), so a run that would take more memory fails
// instead of taking the machine's. An instrumented program reserves terabytes for its shadow
// memory and cannot start under such a bound: there the sanitizer's own limits hold it to as
// much memory, resident or asked for at once, and end it with their report (not the expected
// reason) when it goes past.
sFoldRun runFold(
    const QStringList &arguments, const QString &workingFolder, qint64 addressSpace = 0);

// As runFold, as a program without privileges: root without its capabilities meets the
// permission bits as anybody does.
sFoldRun runFoldWithoutRights(const QStringList &arguments, const QString &workingFolder);

} // namespace qv::test
