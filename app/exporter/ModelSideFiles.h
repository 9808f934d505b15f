#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace app::exporter {

// The side files a model file on disk names, as the loaders of its format find them: an OBJ's
// material libraries ("mtllib", read before its first vertex) and the pictures they name
// ("map_..." and the other picture statements); a COLLADA file's pictures (the "init_from" of
// its images, percent-decoded). Names are as written, relative to the model's folder. Other
// formats, and files that cannot be read, name none. Any thread.
QStringList sideFilesNamedBy(const QString &modelPath);

// True for the suffixes of model files that name side files ("obj", "dae"; any letter case).
bool namesSideFiles(const QString &path);

// The side files of a model that its model file does not name, whatever its format, name it
// instead: the size file of a fold (a JSON object) holds, beside the size, the name of the model
// file it was written with ("model") and that of the dieline written with it ("dieline"). The
// two entries of such a record, to be merged into the size file's object.
QVariantMap foldSideFilesRecord(const QString &modelName, const QString &dielineName);

// The model a recorded side file belongs to, and the side files it records: itself and the
// dieline. Names as written, relative to the folder.
struct sRecordedSideFiles
{
    QString model;
    QStringList files;
};
// The record of the file at `path`; nothing for a file that is no fold's size file (other
// suffixes, other texts, a file larger than a size file ever is, one that cannot be read).
// Any thread.
std::optional<sRecordedSideFiles> sideFilesRecordedIn(const QString &path);

} // namespace app::exporter
