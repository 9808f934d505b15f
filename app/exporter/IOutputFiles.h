#pragma once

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
};

} // namespace app::exporter
