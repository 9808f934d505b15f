/*
 * Builds the steps shared by all outputs on the two virtual calls create and writeFailure:
 * whole-file writes and the throwing end of an export.
 */
#include "app/exporter/IOutputFiles.h"

#include <QIODevice>

namespace app::exporter {

IOutputFiles::~IOutputFiles() = default;

void IOutputFiles::add(const QString &name, const QByteArray &bytes)
{
    create(name, bytes.size()).write(bytes);
}

void IOutputFiles::writeFailed(QIODevice &device) { throw writeFailure(device); }

void IOutputFiles::holdFolder() { }

Exception IOutputFiles::saveError(const toolbox::qt::files::WriteError &error)
{
    return Exception(error.message());
}

} // namespace app::exporter
