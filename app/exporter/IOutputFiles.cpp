#include "app/exporter/IOutputFiles.h"

#include <QIODevice>

namespace app::exporter {

IOutputFiles::~IOutputFiles() = default;

void IOutputFiles::add(const QString &name, const QByteArray &bytes)
{
    create(name, bytes.size()).write(bytes);
}

} // namespace app::exporter
