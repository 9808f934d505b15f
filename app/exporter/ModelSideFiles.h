#pragma once

#include <QString>
#include <QStringList>

namespace app::exporter {

// The side files a model file on disk names, as the loaders of its format find them: an OBJ's
// material libraries ("mtllib", read before its first vertex) and the pictures they name
// ("map_..." and the other picture statements); a COLLADA file's pictures (the "init_from" of
// its images, percent-decoded). Names are as written, relative to the model's folder. Other
// formats, and files that cannot be read, name none. Any thread.
QStringList sideFilesNamedBy(const QString &modelPath);

// True for the suffixes of model files that name side files ("obj", "dae"; any letter case).
bool namesSideFiles(const QString &path);

} // namespace app::exporter
