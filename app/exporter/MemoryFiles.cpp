#include "app/exporter/MemoryFiles.h"

namespace app::exporter {

MemoryFiles::~MemoryFiles() = default;

QIODevice &MemoryFiles::create(const QString &name)
{
    auto &device = m_devices[name];
    device = std::make_unique<QBuffer>();
    device->open(QIODevice::WriteOnly);
    return *device;
}

FileMap MemoryFiles::files() const
{
    FileMap files;
    for (const auto &[name, device] : m_devices)
        files.insert(name, device->data());
    return files;
}

} // namespace app::exporter
