#pragma once

#include "app/common/Exception.h"
#include "toolbox/qt/files/WriteError.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace app::exporter {

// Where an export's files go: one device per output file, named as in FileMap (a bare file
// name placed beside the target, or an absolute path). A large text is written piece by piece
// into its device instead of being built whole first. Used by the thread that runs the export.
class IOutputFiles
{
public:
    virtual ~IOutputFiles();
    // An open device for the file `name`, valid as long as this object; naming a file again
    // starts it over. `expectedBytes` is a hint (0: unknown): output held in memory reserves
    // it, so a large text grows in one piece.
    virtual QIODevice &create(const QString &name, qint64 expectedBytes) = 0;
    // The whole file at once.
    void add(const QString &name, const QByteArray &bytes);
    // Ends an export whose write into `device` (one `create` returned) failed: throws
    // writeFailure. Exporters that stop at a refused write (a stream, a page written piece by
    // piece) end through here.
    [[noreturn]] void writeFailed(QIODevice &device);
    // Until these files are in place or given up, no other export that holds the target's
    // folder writes there: one that asks meanwhile waits, in this process or another. A
    // SideFileChooser asks before it reads the folder, so the names it finds free stay free
    // until its files take them. Output held in memory has no folder and holds nothing.
    virtual void holdFolder();
    // The error of a failed write into `device`, as a failure found when the files are
    // completed gives it: the file and the system's reason (see saveError). The file is given
    // up.
    virtual Exception writeFailure(QIODevice &device) = 0;

protected:
    // The error of a file that could not be saved: the write error's message, which names the
    // file and the system's reason in the user's language.
    static Exception saveError(const toolbox::qt::files::WriteError &error);
};

} // namespace app::exporter
