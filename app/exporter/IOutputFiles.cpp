#include "app/exporter/IOutputFiles.h"

#include "translation/translate.h"

#include <QIODevice>

namespace app::exporter {

IOutputFiles::~IOutputFiles() = default;

void IOutputFiles::add(const QString &name, const QByteArray &bytes)
{
    create(name, bytes.size()).write(bytes);
}

void IOutputFiles::writeFailed(QIODevice &device) { throw writeFailure(device); }

Exception IOutputFiles::saveError(const QString &path, const QString &cause)
{
    return Exception(translate("Export", "Error saving file '%1': %2").arg(path, cause));
}

} // namespace app::exporter
