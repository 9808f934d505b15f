#pragma once

#include "app/exporter/IExporter.h"
#include "app/exporter/IOutputFiles.h"

#include <QBuffer>

#include <map>
#include <memory>

namespace app::exporter {

// Output files kept in memory, for exporters asked for a FileMap. One thread at a time.
class MemoryFiles : public IOutputFiles
{
public:
    ~MemoryFiles() override;
    QIODevice &create(const QString &name, qint64 expectedBytes) override;
    Exception writeFailure(QIODevice &device) override;
    // Everything written so far.
    FileMap files() const;

private:
    std::map<QString, std::unique_ptr<QBuffer>> m_devices;
};

} // namespace app::exporter
