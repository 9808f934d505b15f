/*
 * Keeps each output file in a buffer of its own, keyed by name, until files() collects them.
 */
#include "app/exporter/MemoryFiles.h"

#include "toolbox/qt/files/WriteError.h"

#include <algorithm>
#include <stdexcept>

namespace app::exporter {

namespace {

constexpr qint64 kMostReserved = 1 << 30;

} // namespace

MemoryFiles::~MemoryFiles() = default;

QIODevice &MemoryFiles::create(const QString &name, qint64 expectedBytes)
{
    auto &device = m_devices[name];
    // Naming a file again destroys its earlier buffer, so a reference returned for it before must
    // no longer be used.
    device = std::make_unique<QBuffer>();
    // The cap comes before the cast to int: a hint of 3000000000 would not fit and becomes
    // 1073741824.
    device->buffer().reserve(int(std::min<qint64>(expectedBytes, kMostReserved)));
    device->open(QIODevice::WriteOnly);
    return *device;
}

Exception MemoryFiles::writeFailure(QIODevice &device)
{
    for (const auto &[name, buffer] : m_devices) {
        if (buffer.get() == &device)
            return saveError(toolbox::qt::files::WriteError(
                toolbox::qt::files::WriteError::Write, name, device.errorString()));
    }
    throw std::invalid_argument("MemoryFiles::writeFailed: not a device of these files");
}

FileMap MemoryFiles::files() const
{
    FileMap files;
    for (const auto &[name, device] : m_devices)
        files.insert(name, device->data());
    return files;
}

} // namespace app::exporter
